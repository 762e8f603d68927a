/*
 * Fetches an image over HTTP and hands it to a callback as a texture. Download checks the address,
 * then passes the client that Awake creates a request carrying the component's timeouts and size
 * cap; the response handler sends the body through DecodeTexture. Refusals, failed transfers and
 * undecodable bodies reach the callback as an empty reference, with a warning in the log.
 */
#include "platform/web/web_downloader.h"

#include <span>
#include <vector>

#include "engine/core/world.h"
#include "engine/log/debug.h"

namespace quorvel {

Ref<WebDownloader> WebDownloader::Instance() {
    if (instance_) return instance_;
    // Without a world there is nothing to search; the cache stays as it was, so a later call tries
    // again.
    if (!World::HasCurrent()) return {};
    instance_ = FindObjectOfType<WebDownloader>();
    return instance_;
}

void WebDownloader::Awake() {
    http_ = std::make_unique<HttpClient>(World::Current());
}

void WebDownloader::OnDestroy() {
    // Stops the transfer; the answers not yet delivered are dropped with their callbacks.
    http_.reset();
}

Strong<Texture2D> WebDownloader::DecodeTexture(const std::string& bytes, const ImageLimits& limits,
                                               const std::string& name, std::string* error) {
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::optional<RgbaImage> image = ImageDecoder::Decode(data, limits, error);
    if (!image) return {};
    Strong<Texture2D> texture = Texture2D::Create(name, image->width, image->height);
    if (!texture) {
        if (error) *error = "no texture of that size";
        return {};
    }
    // Image rows run from the top; texture rows from the bottom.
    std::vector<Color> colours;
    // The cast widens before the multiplication, so the product is computed in size_t rather than
    // int.
    colours.reserve(static_cast<std::size_t>(image->width) * image->height);
    // With a height of 3 the rows are appended in the order 2, 1, 0, so image pixel (x, y) lands
    // at index (height - 1 - y) * width + x.
    for (int y = image->height - 1; y >= 0; --y) {
        for (int x = 0; x < image->width; ++x) {
            const auto p = image->At(x, y);
            colours.push_back(Color(Color32(p[0], p[1], p[2], p[3])));
        }
    }
    texture->SetPixels(colours);
    texture->Apply();
    return texture;
}

void WebDownloader::Download(const std::string& address, Callback callback) {
    if (!callback) return;
    std::string why;
    if (!IsAllowedHttpAddress(address, &why)) {
        Debug::LogWarning("web downloader: refused an address: " + why);
        callback({});
        return;
    }
    // The client is null before Awake and after OnDestroy. As with a refused address, the callback
    // runs before Download returns.
    if (!http_) {
        Debug::LogWarning("web downloader: not awake; nothing downloaded");
        callback({});
        return;
    }
    Debug::Log("web downloader: downloading " + address);
    HttpRequest request;
    request.url = address;
    request.connectTimeout = connectTimeout;
    request.totalTimeout = totalTimeout;
    request.maxBodyBytes = maxBytes;
    // The handler holds copies of the address and limits instead of this: changing limits later
    // does not affect a transfer already started, and the static DecodeTexture needs no component.
    http_->Get(std::move(request), [address, limits = limits, callback = std::move(callback)](HttpResponse response) {
        if (!response.ok) {
            Debug::LogWarning("web downloader: " + address + " failed: " + response.error);
            callback({});
            return;
        }
        std::string error;
        Strong<Texture2D> texture = DecodeTexture(response.body, limits, address, &error);
        if (!texture)
            Debug::LogWarning("web downloader: " + address + " is no image within the limits: " + error);
        else
            Debug::Log("web downloader: " + address + " done");
        callback(std::move(texture));
    });
}

}  // namespace quorvel
