// The local test server on cpp-httplib; the https variant signs its own certificate with libcrypto.
#include "tests/support/local_http_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <stdexcept>

namespace quorvel::testing {

namespace {

// Runs a real HTTP or HTTPS server on a free loopback port for tests to send requests to. One
// catch-all GET handler, run on the server's threads, records each request and answers from the
// routes the test gave to Serve(). The mutex guards the routes, hits, targets and stopping flag
// that those threads share with the test. The destructor first wakes delayed answers, then stops
// the server and joins its thread.
std::unique_ptr<httplib::Server> MakeSelfSignedServer() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert) throw std::runtime_error("cannot make a test certificate");
    // The field counts from zero, so 2 means X.509 version 3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer and subject being the same name makes it self-signed. Signing comes last because the
    // signature covers the fields set above.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    auto server = std::make_unique<httplib::SSLServer>(cert, key);  // takes its own references
    X509_free(cert);
    EVP_PKEY_free(key);
    return server;
}

}  // namespace

LocalHttpServer::LocalHttpServer(Transport transport) {
    if (transport == Transport::SelfSignedHttps) {
        server_ = MakeSelfSignedServer();
        scheme_ = "https";
    } else {
        server_ = std::make_unique<httplib::Server>();
        scheme_ = "http";
    }
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        // A copy taken under the lock, so the answer can be built after the lock is released even
        // if Serve() replaces the route meanwhile.
        Route route;
        bool found = false;
        {
            std::unique_lock lock(mutex_);
            // The target keeps the query and the path does not: "/a?x=1" is stored whole but
            // counted under "/a". Both are noted before the route lookup, so requests answered
            // with 404 count too.
            targets_.push_back(request.target);
            ++hits_[request.path];
            if (auto it = routes_.find(request.path); it != routes_.end()) {
                route = it->second;
                found = true;
            }
            // The wait gives up the mutex, so other requests and Serve() go on during a delay; it
            // ends early once stopping_ is set.
            if (found && route.delay.count() > 0)
                released_.wait_for(lock, route.delay, [this] { return stopping_; });
        }
        if (!found) {
            response.status = 404;
            return;
        }
        response.status = route.status;
        if (!route.location.empty()) response.set_header("Location", route.location);
        if (!route.chunked) {
            response.set_content(route.body, route.contentType.c_str());
            return;
        }
        response.set_chunked_content_provider(
            route.contentType, [body = std::move(route.body)](std::size_t offset, httplib::DataSink& sink) {
                constexpr std::size_t kPiece = 64 * 1024;
                // A body of 100000 bytes goes out as 65536 and then 34464; the next call, at
                // offset 100000, ends it. An empty body ends on the first call.
                if (offset < body.size()) {
                    sink.write(body.data() + offset, std::min(kPiece, body.size() - offset));
                } else {
                    sink.done();
                }
                return true;
            });
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server found no port");
    // The socket already listens: requests made before the loop runs wait in its backlog.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the loop runs would be lost and the join would hang; wait for the loop.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalHttpServer::~LocalHttpServer() {
    {
        // Changed under the lock, so a handler that has just tested the flag cannot miss the
        // notification before it sleeps.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    server_->stop();
    thread_.join();
}

std::string LocalHttpServer::Url(std::string_view path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LocalHttpServer::Serve(std::string path, Route route) {
    std::lock_guard lock(mutex_);
    // Serving a path again replaces its route; requests that already took their copy keep the old
    // one.
    routes_[std::move(path)] = std::move(route);
}

int LocalHttpServer::Hits(std::string_view path) const {
    std::lock_guard lock(mutex_);
    // Looks up without inserting, so a path never requested gives 0 and leaves no entry.
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

std::vector<std::string> LocalHttpServer::Targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
}

}  // namespace quorvel::testing
