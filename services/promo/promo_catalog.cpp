// PromoCatalog: the catalogue download with its retries, the strict parse, and the icon chain.
#include "services/promo/promo_catalog.h"

#include <span>

#include "engine/core/world.h"
#include "save/cipher/base64.h"
#include "services/promo/promo_log.h"
#include "services/promo/promo_settings.h"

namespace quorvel {

namespace {

// Fetches the promotion catalogue, parses it and feeds its icons to the popup's views one at a
// time. Each request yields a shared reply that a coroutine polls until the HTTP callback has
// filled it. The outcome goes out through Downloaded, whose own listener here either schedules a
// retry or parses the text and raises Ready or Refused. Icons form a chain: applying one asks for
// the next, whether it came from inline data or a download. Awake must run before any request,
// since it creates the client that Fetch uses.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Turns a decoding failure into a null texture plus a warning that names the source, so callers
// have a single failure case to handle.
PromoTexture DecodeBytes(std::string_view bytes, std::string_view source) {
    std::string error;
    std::optional<RgbaImage> image = ImageDecoder::Decode(Bytes(bytes), PromoCatalog::kImageLimits, &error);
    if (!image) {
        PromoLog::Warning(std::string(source) + ": " + error);
        return nullptr;
    }
    return std::make_shared<const RgbaImage>(std::move(*image));
}

}  // namespace

// An answer on its way: the HTTP client fills it on the main thread, a routine waits for done.
struct PromoCatalog::Reply {
    // Set after the response is stored, so a routine that sees it true can read the response.
    bool done = false;
    HttpResponse response;
};

// The wait for a reply. A named function rather than a lambda in the co_yield itself: GCC 12 destroys
// the captures of a temporary inside a co_yield expression twice, and this one holds a shared_ptr.
WaitUntil PromoCatalog::AnswerOf(const std::shared_ptr<Reply>& reply) {
    // The lambda holds its own shared_ptr, which keeps the reply alive for as long as the wait
    // does.
    return WaitUntil([reply] { return reply->done; });
}

void PromoCatalog::Awake() {
    http_ = std::make_unique<HttpClient>(World::Current());
}

void PromoCatalog::Start() {
    PromoSettings::Load();
    // Both listeners are added before the automatic download starts, so its result finds them in
    // place.
    Downloaded.Add(this, &PromoCatalog::OnCatalogueDownloaded);
    IconLoaded.Add(this, &PromoCatalog::ApplyIcon);
    if (PromoSettings::Current().autoDownload) Download();
}

void PromoCatalog::OnDestroy() {
    // Stops the transfer and drops the answers not yet delivered.
    http_.reset();
}

// Fetch copies these values into each request, so a change affects later requests and not one
// already on its way.
void PromoCatalog::SetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total) {
    connectTimeout_ = connect;
    totalTimeout_ = total;
}

std::optional<std::string> PromoCatalog::CatalogueAddress() {
    const PromoSettings::Values& settings = PromoSettings::Current();
    // An empty base address is the off switch, so it is logged as information, while a refused
    // address below is an error.
    if (settings.baseAddress.empty()) {
        PromoLog::Info("no catalogue address is set: the promotion is off");
        return std::nullopt;
    }
    std::string address = settings.baseAddress + kCataloguePath + kCatalogueQuery;
    // The id is percent-encoded so that a character such as & or # stays part of the id and does
    // not start another parameter or a fragment.
    address += PercentEncode(settings.catalogueId);
    std::string why;
    if (!IsAllowedHttpAddress(address, &why)) {
        PromoLog::Error("the catalogue address is refused: " + why);
        return std::nullopt;
    }
    return address;
}

std::shared_ptr<PromoCatalog::Reply> PromoCatalog::Fetch(const std::string& address, std::size_t maxBytes) {
    auto reply = std::make_shared<Reply>();
    // Once OnDestroy has released the client, the caller gets a reply that is already done, so its
    // routine does not wait for an answer that cannot come.
    if (!http_) {
        reply->done = true;
        reply->response.error = "the catalogue is gone";
        return reply;
    }
    HttpRequest request;
    request.url = address;
    request.connectTimeout = connectTimeout_;
    request.totalTimeout = totalTimeout_;
    request.maxBodyBytes = maxBytes;
    // The callback shares ownership of the reply, so it has somewhere to write even if the waiting
    // routine has been dropped.
    http_->Get(std::move(request), [reply](HttpResponse response) {
        reply->response = std::move(response);
        reply->done = true;
    });
    return reply;
}

void PromoCatalog::Download() {
    if (std::optional<std::string> address = CatalogueAddress())
        StartCoroutine(TextDownloadRoutine(*address));
}

// The address is taken by value because the coroutine outlives the call in Download, and a
// reference to that local would dangle after the first suspension.
Coroutine PromoCatalog::TextDownloadRoutine(std::string address) {
    std::shared_ptr<Reply> reply = Fetch(address, kMaxCatalogueBytes);
    co_yield AnswerOf(reply);
    if (reply->response.ok)
        Downloaded.Raise(true, reply->response.body);
    else
        Downloaded.Raise(false, reply->response.error);
}

Coroutine PromoCatalog::RetryRoutine() {
    co_yield WaitForSeconds(kRetryDelaySeconds);
    Download();
}

void PromoCatalog::OnCatalogueDownloaded(bool success, const std::string& text) {
    if (!success) {
        PromoLog::Warning("the catalogue download failed: " + text);
        // With failures only, the counter reads 0, 1, 2 and 3 on the first four and a retry is
        // scheduled each time; the fifth reads 4 and stops. A success does not reset it.
        if (retryCount++ < kMaxRetries) StartCoroutine(RetryRoutine());
        return;
    }
    PromoLog::Info("catalogue: " + text);
    std::string error;
    std::optional<PromoCatalogText> catalog = PromoCatalogText::Parse(text, &error);
    if (!catalog) {
        // Nothing of it is kept: a half-read catalogue would show half a popup.
        PromoLog::Warning("the catalogue is refused: " + error);
        // A catalogue that arrived but does not parse is not retried; listeners are told instead.
        Refused.Raise();
        return;
    }
    // The header fields are replaced by the newest catalogue, while the entries below are added to
    // those already held.
    headerTitle = std::move(catalog->headerTitle);
    headerImageAddress = std::move(catalog->headerImageAddress);
    headerImageData = std::move(catalog->headerImageData);
    for (PromoCatalogEntry& entry : catalog->entries) {
        // Replaces the parser's index, which restarts at 0 for each text. After a first catalogue
        // of 3 entries the next one starts at 3, matching the position in entries that item links
        // are looked up by.
        entry.index = nextIndex++;
        entries.push_back(std::move(entry));
    }
    Ready.Raise();
}

// --- icons -----------------------------------------------------------------------------------------

void PromoCatalog::LoadIcon(int index) {
    // An icon applied at once asks for the next one from inside this loop; the loop takes it, so a
    // long list of inlined icons does not nest one call per icon.
    pendingIcon_ = index;
    // A nested call only leaves its index in pendingIcon_ and returns; the outer loop picks it up.
    if (loadingIcons_) return;
    loadingIcons_ = true;
    while (pendingIcon_) {
        const int next = *pendingIcon_;
        // Cleared before loading, since LoadOneIcon may set the next index before it returns, and
        // a later reset would lose it.
        pendingIcon_.reset();
        LoadOneIcon(next);
    }
    loadingIcons_ = false;
}

// Ends the chain silently when the views are gone or the index is past the views or the entries;
// that is how a finished list stops.
void PromoCatalog::LoadOneIcon(int index) {
    std::shared_ptr<PromoIconViews> views = iconViews_.lock();
    if (!views || index < 0 || index >= views->IconViewCount() || index >= static_cast<int>(entries.size()))
        return;
    const PromoCatalogEntry& entry = entries[static_cast<std::size_t>(index)];
    if (entry.imageData) {
        // Inline data that does not decode falls through to the download. A good one is applied
        // directly, without raising IconLoaded.
        if (PromoTexture texture = DecodeImage(*entry.imageData)) {
            ApplyIcon(texture, index);
            return;
        }
    }
    DownloadTexture(entry.imageAddress.value_or(""),
                    [this, index](const PromoTexture& texture) { IconLoaded.Raise(texture, index); });
}

// A null texture leaves the view as it is but still moves on, so one broken image does not hold up
// the icons after it.
void PromoCatalog::ApplyIcon(const PromoTexture& texture, int index) {
    if (texture) {
        if (std::shared_ptr<PromoIconViews> views = iconViews_.lock())
            if (index >= 0 && index < views->IconViewCount())
                views->ShowIcon(index, texture,
                                static_cast<float>(texture->width) / static_cast<float>(texture->height));
    }
    LoadIcon(index + 1);
}

PromoTexture PromoCatalog::DecodeImage(std::string_view base64) {
    // A first bound before anything is copied, with an eighth of slack for white space: 2796204
    // characters for a 2 MiB image plus 349525 makes 3145729. The exact cap is applied again once
    // the blanks are removed.
    if (base64.size() > kMaxBase64Chars + kMaxBase64Chars / 8) {
        PromoLog::Warning("an inline image of " + std::to_string(base64.size()) + " characters is refused");
        return nullptr;
    }
    std::string packed;
    packed.reserve(base64.size());
    for (char c : base64)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') packed.push_back(c);
    if (packed.size() > kMaxBase64Chars) {
        PromoLog::Warning("an inline image of " + std::to_string(packed.size()) + " characters is refused");
        return nullptr;
    }
    std::optional<std::string> bytes = Base64::Decode(packed);
    if (!bytes) {
        PromoLog::Warning("an inline image is not Base64");
        return nullptr;
    }
    return DecodeBytes(*bytes, "an inline image");
}

void PromoCatalog::DownloadTexture(const std::string& address,
                                   std::function<void(const PromoTexture&)> callback) {
    StartCoroutine(TextureDownloadRoutine(address, std::move(callback)));
}

// Each path that runs to its end calls the callback once, with null on failure; the icon chain
// relies on that call to continue. The parameters are by value because they must survive the wait.
Coroutine PromoCatalog::TextureDownloadRoutine(std::string address,
                                               std::function<void(const PromoTexture&)> callback) {
    if (address.empty()) {
        PromoLog::Warning("an image without an address is skipped");
        callback(nullptr);
        co_return;
    }
    std::shared_ptr<Reply> reply = Fetch(address, kMaxImageBytes);
    co_yield AnswerOf(reply);
    if (!reply->response.ok) {
        PromoLog::Warning("an image download failed: " + reply->response.error);
        callback(nullptr);
        co_return;
    }
    callback(DecodeBytes(reply->response.body, "the image at '" + address + "'"));
}

}  // namespace quorvel
