// PromoCatalog: downloads the promotion catalogue (the settings name its address), keeps its header and
// entries, and loads the entries' icons one after another into the popup's item views, each from the
// image inlined in the catalogue or, failing that, downloaded from the entry's image address.
//
// Downloads run on the catalogue's own HTTP client (off the main thread, bounded, https only); their
// answers come back to the main thread, where the routines below wait for them. Everything here is on
// the main thread. A failing catalogue is tried five times in the catalogue's life, 10 s apart.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/png_image.h"
#include "engine/object/component.h"
#include "engine/object/event.h"
#include "platform/http/http_client.h"
#include "platform/image/image_decoder.h"
#include "services/promo/promo_catalog_parser.h"

namespace quorvel {

// A decoded image, or none. Shared: the popup keeps the pixels it shows.
using PromoTexture = std::shared_ptr<const RgbaImage>;

// The item views that show the icons, one per catalogue entry in entry order (the popup's list).
class PromoIconViews {
  public:
    virtual ~PromoIconViews() = default;
    virtual int IconViewCount() const = 0;
    // aspectRatio is the texture's width / height, for the view's aspect ratio fitter.
    virtual void ShowIcon(int index, const PromoTexture& texture, float aspectRatio) = 0;
};

class PromoCatalog : public Behaviour {
  public:
    // The catalogue address: base address + kCataloguePath + kCatalogueQuery + the encoded catalogue id.
    static constexpr const char* kCataloguePath = "/promo/catalogue";
    static constexpr const char* kCatalogueQuery = "?id=";
    static constexpr int kMaxRetries = 4;  // after the first request
    static constexpr float kRetryDelaySeconds = 10.0f;

    // What a server can make the game take in.
    static constexpr std::size_t kMaxCatalogueBytes = std::size_t{4} << 20;
    static constexpr std::size_t kMaxImageBytes = std::size_t{2} << 20;
    static constexpr std::size_t kMaxBase64Chars = (kMaxImageBytes + 2) / 3 * 4;
    static constexpr ImageLimits kImageLimits{2048, std::int64_t{2048} * 2048};

    std::vector<PromoCatalogEntry> entries;  // appended by every successful download, never cleared
    std::optional<std::string> headerTitle;
    std::optional<std::string> headerImageAddress;
    std::optional<std::string> headerImageData;

    // (success, the catalogue text or the reason it failed)
    Event<bool, const std::string&> Downloaded;
    Event<> Ready;
    // A catalogue that came but does not read whole (not JSON, fields missing or mistyped).
    Event<> Refused;
    Event<const PromoTexture&, int> IconLoaded;

    int retryCount = 0;
    int nextIndex = 0;

    // The address from the settings, or none (logged) when they give no usable one: no base address
    // (the promotion is off) or one that is not https.
    static std::optional<std::string> CatalogueAddress();

    // Asks for the catalogue; each call is one more request, even while one is pending.
    void Download();
    void OnCatalogueDownloaded(bool success, const std::string& text);
    // Loads the icons from this entry on, in order, into the icon views.
    void LoadIcon(int index);
    void ApplyIcon(const PromoTexture& texture, int index);

    // An inlined image: Base64 (white space allowed) of a PNG or JPEG within the caps. None, logged,
    // for anything else.
    static PromoTexture DecodeImage(std::string_view base64);
    // Downloads and decodes an image; callback gets it or none (logged).
    void DownloadTexture(const std::string& address, std::function<void(const PromoTexture&)> callback);

    // The views are held weakly: a view list that is gone takes no icons.
    void SetIconViews(std::weak_ptr<PromoIconViews> views) { iconViews_ = std::move(views); }
    void SetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total);
    // None before Awake and after destroy.
    HttpClient* http() { return http_.get(); }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    struct Reply;

    std::shared_ptr<Reply> Fetch(const std::string& address, std::size_t maxBytes);
    static WaitUntil AnswerOf(const std::shared_ptr<Reply>& reply);
    Coroutine TextDownloadRoutine(std::string address);
    Coroutine RetryRoutine();
    Coroutine TextureDownloadRoutine(std::string address, std::function<void(const PromoTexture&)> callback);
    void LoadOneIcon(int index);

    std::unique_ptr<HttpClient> http_;
    std::chrono::milliseconds connectTimeout_{10000};
    std::chrono::milliseconds totalTimeout_{30000};
    std::weak_ptr<PromoIconViews> iconViews_;
    std::optional<int> pendingIcon_;
    bool loadingIcons_ = false;
};

}  // namespace quorvel
