// HTTP GET for the few things the game downloads. Every request is checked and bounded: only https
// addresses (plain http to the loopback address only, for local test servers), TLS peers verified,
// connect and total timeouts, a cap on the body. HttpClient runs requests on a thread of its own and
// hands each answer to the main thread; the blocking HttpGet is the transfer itself.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quorvel {

class World;

struct HttpRequest {
    std::string url;
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{30000};
    std::size_t maxBodyBytes = std::size_t{1} << 20;
};

struct HttpResponse {
    bool ok = false;    // a 2xx answer whose whole body fit under the cap
    long status = 0;    // the HTTP status; 0 when no answer came
    std::string body;   // empty unless ok
    std::string error;  // why not ok, for the log
};

// True for https with a host, and for http to 127.0.0.1 or [::1]. Anything else (other schemes,
// plain http elsewhere, text that is not an address) is false with the reason in *why.
bool IsAllowedHttpAddress(std::string_view url, std::string* why = nullptr);

// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX, so a text is safe inside a path or a query.
std::string PercentEncode(std::string_view text);

// One GET on the calling thread. A refused address fails before anything is sent. The transfer stops
// early when *cancel becomes true.
HttpResponse HttpGet(const HttpRequest& request, const std::atomic<bool>* cancel = nullptr);

// Made, used and destroyed on the main thread; only its worker thread does the transfers.
class HttpClient {
  public:
    using Done = std::function<void(HttpResponse)>;

    // Answers go to this world's main-thread queue; the client must not outlive the world.
    explicit HttpClient(World& world);
    // Stops the running transfer, drops the queued ones and waits for the thread. Answers already
    // handed over are dropped too: no done runs once the client is gone.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the GET; requests run one at a time in the order queued. done runs on the main thread at
    // the start of a later frame.
    void Get(HttpRequest request, Done done);

    // Waits until no request is queued or running (the last answer is then handed over and runs next
    // frame). False when the timeout passed first. Lets tests step frames deterministically.
    bool WaitIdle(std::chrono::milliseconds timeout);

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<bool> alive_;  // main thread only: read by the handed-over answers
};

}  // namespace quorvel
