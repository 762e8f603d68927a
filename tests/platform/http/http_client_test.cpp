// HTTP GET: which addresses are fetched, the bounds of one transfer against a real local server, and
// the client's thread handing answers to the main thread.
#include "platform/http/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/engine_fixture.h"
#include "tests/support/local_http_server.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::LocalHttpServer;

// Covers HTTP fetching from the address check, through a single blocking transfer, to the client
// that runs transfers on its own thread. Transfers go to a local server whose hit counts show
// whether a request was really sent, not just how it was reported. HttpGet returns its result
// directly, while HttpClient holds answers back until the main thread runs a frame. Time limits in
// the tests are set well below the server's delays, so that waiting for the full answer would
// fail.
TEST(HttpAddress, OnlyHttpsOrLoopbackHttpIsFetched) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://games.example/promo?id=1", true},
        {"HTTPS://games.example/", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://[::1]:8080/x", true},
        {"http://localhost/x", false},  // a name can be pointed anywhere
        {"http://games.example/", false},
        {"http://127.0.0.2/", false},
        {"file:///etc/passwd", false},
        {"ftp://games.example/x", false},
        {"javascript:alert(1)", false},
        {"data:image/png;base64,AAAA", false},
        {"games.example/promo", false},
        {"https://", false},
        {"https://games example/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(IsAllowedHttpAddress(c.url, &why), c.allowed) << c.url << ": " << why;
        if (!c.allowed) {
            EXPECT_FALSE(why.empty()) << c.url;
        }
    }
    // The length of 27 covers the 22 characters of the address, the zero byte and ".png". Without
    // it the string would end at the zero byte and be an allowed address.
    EXPECT_FALSE(IsAllowedHttpAddress(std::string("https://games.example/\0.png", 27)));
}

TEST(HttpAddress, PercentEncodeKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(PercentEncode("Az09-._~"), "Az09-._~");
    EXPECT_EQ(PercentEncode("a b&c=d/e?f#g%"), "a%20b%26c%3Dd%2Fe%3Ff%23g%25");
    // Encoding works on bytes, not characters: the two UTF-8 bytes of one accented letter give two
    // escapes, in upper-case hex.
    EXPECT_EQ(PercentEncode("\xC3\xA9\n"), "%C3%A9%0A");
    EXPECT_EQ(PercentEncode(std::string_view("\0", 1)), "%00");
}

class HttpGetTest : public ::testing::Test {
  protected:
    // The short timeouts keep a hung transfer from stalling the run, and the small default cap
    // lets tests go over it with little data.
    HttpRequest Request(std::string_view path, std::size_t cap = 1024) {
        HttpRequest request;
        request.url = server_.Url(path);
        request.connectTimeout = 2s;
        request.totalTimeout = 3s;
        request.maxBodyBytes = cap;
        return request;
    }
    LocalHttpServer server_;
};

TEST_F(HttpGetTest, AnAnswerUnderTheCapArrivesWhole) {
    // The body is exactly as long as the default cap, so the limit is inclusive; the next test
    // shows 1025 bytes being refused.
    server_.Serve("/ok", std::string(1024, 'x'));
    const HttpResponse response = HttpGet(Request("/ok"));
    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, std::string(1024, 'x'));
}

TEST_F(HttpGetTest, FailuresCarryNoBodyAndSayWhy) {
    server_.Serve("/big", std::string(1025, 'x'));
    // Far larger than the cap and sent without a declared length, so the limit has to be applied
    // to the bytes as they arrive.
    server_.Serve("/big-chunked", LocalHttpServer::Route().Body(std::string(300 * 1024, 'x')).Chunked());
    server_.Serve("/error", LocalHttpServer::Route().Status(500).Body("oops"));
    struct Case {
        const char* path;
        std::size_t cap;
        const char* why;
    };
    const Case cases[] = {
        {"/big", 1024, "larger than 1024 bytes"},          // refused on its declared length
        {"/big-chunked", 1024, "larger than 1024 bytes"},  // no length: stopped while it streams
        {"/error", 1024, "HTTP status 500"},
        {"/missing", 1024, "HTTP status 404"},
    };
    for (const Case& c : cases) {
        const HttpResponse response = HttpGet(Request(c.path, c.cap));
        EXPECT_FALSE(response.ok) << c.path;
        // Even the 500 answer, which does have a body, must not hand it on, so a caller cannot
        // mistake an error page for content.
        EXPECT_TRUE(response.body.empty()) << c.path;
        EXPECT_NE(response.error.find(c.why), std::string::npos) << c.path << ": " << response.error;
    }
}

TEST_F(HttpGetTest, ASlowServerEndsAtTheTotalTimeout) {
    server_.Serve("/slow", LocalHttpServer::Route().Body("late").Delay(10s));
    HttpRequest request = Request("/slow");
    request.totalTimeout = 200ms;
    const auto start = std::chrono::steady_clock::now();
    const HttpResponse response = HttpGet(request);
    // Five seconds leaves a slow machine plenty of room over the 200 ms timeout, yet is still half
    // the server's delay.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_FALSE(response.ok);
    EXPECT_NE(response.error.find("timed out"), std::string::npos) << response.error;
}

TEST_F(HttpGetTest, ARefusedAddressSendsNothing) {
    server_.Serve("/ok", "hello");
    HttpRequest request = Request("/ok");
    // The same server by name instead of by number. The route exists, so the zero hit count means
    // the address was refused before anything was sent.
    request.url = "http://localhost:" + std::to_string(server_.port()) + "/ok";
    const HttpResponse response = HttpGet(request);
    EXPECT_FALSE(response.ok);
    EXPECT_NE(response.error.find("only https"), std::string::npos) << response.error;
    EXPECT_EQ(server_.Hits("/ok"), 0);
}

TEST_F(HttpGetTest, ARedirectMustBeHttps) {
    // The loopback exception covers the address asked for, not wherever the server sends us on.
    server_.Serve("/target", "hello");
    // The target would be accepted if asked for directly, so it is the redirect rule that stops
    // it. One hit on /hop shows that the first request did go out.
    server_.Serve("/hop", LocalHttpServer::Route().Status(302).Location(server_.Url("/target")));
    const HttpResponse response = HttpGet(Request("/hop"));
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(server_.Hits("/hop"), 1);
    EXPECT_EQ(server_.Hits("/target"), 0) << response.error;
}

TEST(HttpGetTls, APeerWithAnUntrustedCertificateIsRefused) {
    LocalHttpServer server(LocalHttpServer::Transport::SelfSignedHttps);
    server.Serve("/ok", "hello");
    HttpRequest request;
    request.url = server.Url("/ok");
    request.totalTimeout = 3s;
    const HttpResponse response = HttpGet(request);
    EXPECT_FALSE(response.ok);
    // Looking for the word "certificate" rules out a pass caused by some other failure, such as a
    // refused connection.
    EXPECT_NE(response.error.find("certificate"), std::string::npos) << response.error;
}

class HttpClientTest : public testing::EngineTest {
  protected:
    LocalHttpServer server_;
};

TEST_F(HttpClientTest, AnswersReachTheMainThreadInAFrameInTheOrderAsked) {
    server_.Serve("/a", "first");
    server_.Serve("/b", "second");
    HttpClient client(Engine::world());
    std::vector<std::string> bodies;
    for (const char* path : {"/a", "/b"}) {
        HttpRequest request;
        request.url = server_.Url(path);
        // The callback runs on the main thread during RunFrame, so it can append to a local vector
        // without a lock.
        client.Get(request, [&](HttpResponse response) { bodies.push_back(response.body); });
    }
    // Idle means the transfers are done, not that the callbacks have run, as the empty vector
    // below confirms.
    ASSERT_TRUE(client.WaitIdle(5s));
    EXPECT_TRUE(bodies.empty()) << "answers wait for the main thread's next frame";
    Engine::RunFrame();
    EXPECT_EQ(bodies, (std::vector<std::string>{"first", "second"}));
}

TEST_F(HttpClientTest, DestroyingTheClientStopsItsTransferAndDropsItsAnswers) {
    server_.Serve("/slow", LocalHttpServer::Route().Body("late").Delay(20s));
    server_.Serve("/fast", "quick");
    int answers = 0;
    const auto start = std::chrono::steady_clock::now();
    {
        // The inner scope destroys the client while it holds one answer waiting for a frame, one
        // running transfer and one queued request.
        HttpClient client(Engine::world());
        HttpRequest fast;
        fast.url = server_.Url("/fast");
        client.Get(fast, [&](HttpResponse) { ++answers; });
        ASSERT_TRUE(client.WaitIdle(5s));  // answered, waiting for a frame
        HttpRequest slow;
        slow.url = server_.Url("/slow");
        client.Get(slow, [&](HttpResponse) { ++answers; });
        client.Get(fast, [&](HttpResponse) { ++answers; });
        // Waits until the slow request has reached the server, so the destructor really does
        // interrupt a running transfer and the second fast request is still queued behind it.
        while (server_.Hits("/slow") == 0)
            std::this_thread::sleep_for(1ms);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "the running transfer is cut short";
    // Frames run after the client is gone, to prove that no callback was left behind with the
    // engine.
    Engine::RunFrames(2);
    EXPECT_EQ(answers, 0);
    // The single hit belongs to the first fast request, which finished before the slow one was
    // asked for.
    EXPECT_EQ(server_.Hits("/fast"), 1) << "the queued request never ran";
}

}  // namespace
}  // namespace quorvel
