// A real HTTP server for one test: on 127.0.0.1 at a port the system picks, answering from a table of
// routes on its own threads. Plain http, or https with a certificate made up on the spot (so no client
// that verifies its peers accepts it).
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace quorvel::testing {

class LocalHttpServer {
  public:
    // What a path answers; set up in a chain: Route().Status(500).Body("oops").
    struct Route {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
        std::chrono::milliseconds delay{0};  // held back this long (or until the server stops)
        bool chunked = false;                // sent without a length, in pieces
        std::string location;                // a Location header, for redirects

        Route& Status(int s) { return status = s, *this; }
        Route& Body(std::string b) { return body = std::move(b), *this; }
        Route& Delay(std::chrono::milliseconds d) { return delay = d, *this; }
        Route& Chunked() { return chunked = true, *this; }
        Route& Location(std::string l) { return location = std::move(l), *this; }
    };

    enum class Transport { Http, SelfSignedHttps };

    explicit LocalHttpServer(Transport transport = Transport::Http);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https) followed by the path.
    std::string Url(std::string_view path) const;
    // A path without a route answers 404.
    void Serve(std::string path, Route route);
    void Serve(std::string path, std::string body) { Serve(std::move(path), Route().Body(std::move(body))); }

    // Requests so far for the path, and every request target (path and query) in arrival order.
    int Hits(std::string_view path) const;
    std::vector<std::string> Targets() const;

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::string scheme_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::map<std::string, Route, std::less<>> routes_;
    std::vector<std::string> targets_;
    std::map<std::string, int, std::less<>> hits_;
};

}  // namespace quorvel::testing
