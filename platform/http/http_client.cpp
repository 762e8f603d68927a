// HTTP GET through libcurl: the address rule, the bounded transfer and the client's worker thread.
#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/world.h"

namespace quorvel {

namespace {

// Fetches addresses with libcurl, on the calling thread through HttpGet or on a worker thread
// through HttpClient. HttpGet first puts the address through the address rule, then drives a
// single transfer in short slices and turns its outcome into either a body or an error text. The
// client's first Get starts the worker, which takes jobs from a queue one by one and posts each
// answer to the world's main-thread queue. A mutex guards the queue, the running mark and every
// change of the stop flag; the alive flag is read and written on the main thread alone, without
// it.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// 'text', built by appending (GCC 12 warns falsely on "'" + a string).
std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    return out;
}

void SetWhy(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

// What OnData gathers. The cap must be set before the transfer starts; bytes never grows past it,
// so the subtraction in OnData cannot wrap below zero.
struct Body {
    std::string bytes;
    std::size_t cap = 0;
    bool overflow = false;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const std::size_t n = size * count;
    // Compared with the room left rather than by adding, which could overflow. With a cap of 100
    // and 90 bytes held, a piece of 20 is refused whole, not cut to 10.
    if (n > body->cap - body->bytes.size()) {
        // libcurl reports the stop only as a failed write, so this flag is how HttpGet can tell
        // that the cap was the cause.
        body->overflow = true;
        return 0;  // anything but n stops the transfer
    }
    body->bytes.append(data, n);
    return n;
}

// How often a waiting transfer looks at its cancel flag.
constexpr int kPollMilliseconds = 50;

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// One part of a parsed address, or empty.
std::string UrlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    // libcurl allocates the text for the caller, so it is copied out and given back with
    // curl_free.
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return {};
    std::string out(text);
    curl_free(text);
    return out;
}

}  // namespace

namespace {

// An exact comparison with the host as libcurl writes it, IPv6 in brackets. The name "localhost"
// does not match, so plain http to it is refused.
bool IsLoopbackHost(const std::string& host) {
    return host == "127.0.0.1" || host == "[::1]";
}

// The address's lower-case scheme and its host, or none with the reason.
struct ParsedAddress {
    std::string scheme;
    std::string host;
};

std::optional<ParsedAddress> ParseAddress(std::string_view url, std::string* why) {
    // HttpGet depends on this call too: it parses the address before it makes its handles, so
    // libcurl is set up by then.
    InitCurlOnce();
    const std::string text(url);
    // c_str() ends at the first NUL, so libcurl would see a shorter address than the one the
    // caller passed, and the rule would judge only that part.
    if (text.size() != std::char_traits<char>::length(text.c_str())) {
        SetWhy(why, "the address holds a NUL byte");
        return std::nullopt;
    }
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed) {
        SetWhy(why, "out of memory");
        return std::nullopt;
    }
    // With no flags set, libcurl does not guess a missing scheme; such a text fails here.
    if (CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0); rc != CURLUE_OK) {
        SetWhy(why, Quoted(text) + " is not an absolute address (" + curl_url_strerror(rc) + ")");
        return std::nullopt;
    }
    ParsedAddress address{UrlPart(parsed.get(), CURLUPART_SCHEME), UrlPart(parsed.get(), CURLUPART_HOST)};
    if (address.host.empty()) {
        SetWhy(why, Quoted(text) + " names no host");
        return std::nullopt;
    }
    return address;
}

}  // namespace

// On success *why is left untouched, which lets HttpGet pass its response's error field directly
// and still return it empty.
bool IsAllowedHttpAddress(std::string_view url, std::string* why) {
    std::optional<ParsedAddress> address = ParseAddress(url, why);
    if (!address) return false;
    if (address->scheme == "https") return true;
    if (address->scheme == "http") {
        if (IsLoopbackHost(address->host)) return true;
        SetWhy(why, Quoted(url) + " is plain http; only https is fetched");
        return false;
    }
    SetWhy(why, Quoted(url) + " is not an https address");
    return false;
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // char may be signed; without this step a byte above 0x7F could give a negative index into
        // kHex. The slash, 0x2F, picks entries 2 and 15 and becomes %2F.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

HttpResponse HttpGet(const HttpRequest& request, const std::atomic<bool>* cancel) {
    HttpResponse response;
    if (!IsAllowedHttpAddress(request.url, &response.error)) return response;
    const bool loopback = IsLoopbackHost(ParseAddress(request.url, nullptr)->host);
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi) {
        response.error = "cannot start a transfer";
        return response;
    }
    Body body;
    body.cap = request.maxBodyBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    // The address rule let plain http through only for the loopback address; a redirect must be https.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    // A longer chain of redirects ends as an error instead of going round until the total timeout.
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // This machine's own servers are never reached through a proxy from the environment.
    if (loopback) curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count()));
    // This refuses an answer whose announced length is over the cap before its body is read. An
    // answer that announces no length is still held to the cap by OnData.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    // Keeps libcurl from using signals for timeouts; they act on the whole process, and transfers
    // run on a worker thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "quorvel");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);

    // The multi interface waits in short slices, so a cancel (shutdown) is seen within one slice.
    curl_multi_add_handle(multi.get(), e);
    int running = 1;
    bool cancelled = false;
    // Completion is tested before the cancel flag, so a transfer that has just finished keeps its
    // result even if stop was set meanwhile. The poll returns early when the socket has something
    // to do.
    while (true) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
        if (running == 0) break;
        if (cancel && cancel->load()) {
            cancelled = true;
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, kPollMilliseconds, nullptr);
    }
    // Starts as a failure: if the loop broke off before libcurl reported completion, no message
    // replaces this value and the answer cannot pass as good.
    CURLcode result = CURLE_FAILED_INIT;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == e) result = message->data.result;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &response.status);
    curl_multi_remove_handle(multi.get(), e);

    const std::string& url = request.url;
    // The order matters. A cancelled transfer has no result of its own, and an overflow would
    // otherwise show up as a plain write error, so both are named before the libcurl code is
    // looked at.
    if (cancelled) {
        response.error = Quoted(url) + ": cancelled";
    } else if (body.overflow || result == CURLE_FILESIZE_EXCEEDED) {
        response.error =
            Quoted(url) + ": the answer is larger than " + std::to_string(request.maxBodyBytes) + " bytes";
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        response.error =
            Quoted(url) + ": timed out (" + (errorText[0] ? errorText : "no answer in time") + ")";
    } else if (result != CURLE_OK) {
        response.error = Quoted(url) + ": " + (errorText[0] ? errorText : curl_easy_strerror(result));
    } else if (response.status < 200 || response.status > 299) {
        response.error = Quoted(url) + ": HTTP status " + std::to_string(response.status);
    } else {
        response.ok = true;
        response.body = std::move(body.bytes);
    }
    return response;
}

// --- the client -----------------------------------------------------------------------------------

struct HttpClient::Shared {
    struct Job {
        HttpRequest request;
        Done done;
        std::shared_ptr<bool> alive;
    };

    World* world = nullptr;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> queue;
    // Covers the time between taking a job and handing over its answer, when the queue may be
    // empty though work is still going on.
    bool running = false;
    // Atomic because HttpGet polls it during a transfer without holding the mutex.
    std::atomic<bool> stop{false};
    std::thread worker;

    void Run() {
        while (true) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stop.load() || !queue.empty(); });
                if (stop.load()) return;
                job = std::move(queue.front());
                queue.pop_front();
                running = true;
            }
            // The mutex is free during the transfer, so Get on the main thread does not wait for
            // the network.
            HttpResponse response = HttpGet(job.request, &stop);
            {
                std::lock_guard lock(mutex);
                // Handed over under the lock: the destructor sets stop under it too, so the world is
                // still there whenever stop is false.
                if (!stop.load()) {
                    world->PostToMainThread([alive = std::move(job.alive), done = std::move(job.done),
                                             response = std::move(response)]() mutable {
                        if (*alive) done(std::move(response));
                    });
                }
                // Cleared only after the answer is posted and under the same lock, so when
                // WaitIdle returns true the last answer is already in the world's queue.
                running = false;
            }
            idle.notify_all();
        }
    }
};

HttpClient::HttpClient(World& world)
    : shared_(std::make_shared<Shared>()), alive_(std::make_shared<bool>(true)) {
    shared_->world = &world;
}

HttpClient::~HttpClient() {
    *alive_ = false;
    {
        // Setting stop under the lock means the worker cannot test its condition, miss the notice
        // and then sleep for good.
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
        shared_->queue.clear();
    }
    shared_->wake.notify_all();
    if (shared_->worker.joinable()) shared_->worker.join();
}

void HttpClient::Get(HttpRequest request, Done done) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->queue.push_back({std::move(request), std::move(done), alive_});
        // Started on the first request, so a client that is never used has no thread. The raw
        // pointer holds because the destructor joins the worker before shared_ is released.
        if (!shared_->worker.joinable()) shared_->worker = std::thread([s = shared_.get()] { s->Run(); });
    }
    shared_->wake.notify_one();
}

bool HttpClient::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(shared_->mutex);
    return shared_->idle.wait_for(lock, timeout, [&] { return shared_->queue.empty() && !shared_->running; });
}

}  // namespace quorvel
