// WebDownloader: downloads an image from an address and hands it to a callback as a texture. It goes
// through the bounded HTTP client (https only, plain http to the loopback address for local servers;
// timeouts; a cap on the body) and the bounded image decoder, so an address or a server can make it
// take in no more than its caps. Nothing in the game calls it yet.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/object/component.h"
#include "engine/render/texture2d.h"
#include "platform/http/http_client.h"
#include "platform/image/image_decoder.h"

namespace quorvel {

class WebDownloader : public Behaviour {
  public:
    // None when the address is refused, the download fails or the data is not an image within the caps.
    using Callback = std::function<void(Strong<Texture2D>)>;

    static constexpr std::size_t kMaxBytes = std::size_t{2} << 20;
    static constexpr int kMaxSide = 1024;

    std::size_t maxBytes = kMaxBytes;
    ImageLimits limits{kMaxSide, std::int64_t{kMaxSide} * kMaxSide};
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{30000};

    // The cached instance, else the first in the scene (then cached). A destroyed one counts as absent.
    static Ref<WebDownloader> Instance();

    // Nothing without a callback. Otherwise the callback runs once, on the main thread, at a later frame
    // (at once for a refused address), with the texture or none (logged).
    void Download(const std::string& address, Callback callback);

    // The texture of encoded PNG or JPEG bytes within the limits; none, with the reason in *error.
    static Strong<Texture2D> DecodeTexture(const std::string& bytes, const ImageLimits& limits,
                                           const std::string& name, std::string* error);

    // Lets tests step frames until the transfers are over.
    bool WaitIdle(std::chrono::milliseconds timeout) { return http_ ? http_->WaitIdle(timeout) : true; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static inline Ref<WebDownloader> instance_;
    std::unique_ptr<HttpClient> http_;
};

}  // namespace quorvel
