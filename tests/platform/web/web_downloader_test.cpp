// The web downloader against a real local server: an image arrives as a texture the right way up;
// refused addresses send nothing; an answer over the cap, a server past the timeout, data that is no
// image and an image larger than the limits all call back with none, once.
#include "platform/web/web_downloader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "engine/object/game_object.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_images.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::LocalHttpServer;

// Sends downloads from one WebDownloader component to a local HTTP server owned by the fixture,
// and checks what the callback receives. A test registers routes on the server, adjusts the
// downloader's public limits, then requests a URL. Fetch waits for the transfer and runs frames
// before handing back the answers, so a missing or repeated callback shows in the vector's size.
// Tests about refusal or destruction call Download directly, because they check when the callback
// runs, or that it does not. The server's hit counts show whether a request was really sent.
class WebDownloaderTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        downloader_ = GameObject::Create("Web Downloader")->AddComponent<WebDownloader>();
        // Both timeouts are shorter than the 10 s wait in Fetch, so a stuck transfer ends by its
        // own limit before the wait gives up.
        downloader_->connectTimeout = 2s;
        downloader_->totalTimeout = 3s;
    }

    // Every callback's texture (or none), in order, once the transfers are over.
    std::vector<Strong<Texture2D>> Fetch(const std::string& address) {
        std::vector<Strong<Texture2D>> answers;
        downloader_->Download(address, [&answers](Strong<Texture2D> t) { answers.push_back(std::move(t)); });
        EXPECT_TRUE(downloader_->WaitIdle(10s));
        // Frames run after the wait so that an answer delivered by the main loop, or a second one,
        // is in the vector before it is counted.
        Engine::RunFrames(2);
        return answers;
    }

    LocalHttpServer server_;
    Ref<WebDownloader> downloader_;
};

TEST_F(WebDownloaderTest, AnImageArrivesAsATextureTheRightWayUp) {
    const RgbaImage image = testing::GradientImage(32, 16);
    server_.Serve("/icon.png", testing::EncodePng(image));
    server_.Serve("/photo.jpg", testing::EncodeJpeg(image));
    EXPECT_EQ(WebDownloader::Instance(), downloader_);

    for (const char* path : {"/icon.png", "/photo.jpg"}) {
        const std::vector<Strong<Texture2D>> answers = Fetch(server_.Url(path));
        ASSERT_EQ(answers.size(), 1u) << path;
        ASSERT_TRUE(answers[0]) << path;
        EXPECT_EQ(answers[0]->width(), 32) << path;
        EXPECT_EQ(answers[0]->height(), 16) << path;
        // The image's top row is the texture's last: green grows downwards in the picture.
        EXPECT_LT(answers[0]->GetPixel(0, 15).g, 0.2f) << path;
        // Row 0 is the bottom of the texture. Bounds instead of exact values let the lossy JPEG
        // pass the same checks as the PNG.
        EXPECT_GT(answers[0]->GetPixel(0, 0).g, 0.8f) << path;
        EXPECT_GT(answers[0]->GetPixel(31, 8).r, 0.8f) << path;
    }
}

TEST_F(WebDownloaderTest, ARefusedAddressCallsBackWithNoneAndSendsNothing) {
    server_.Serve("/icon.png", testing::EncodePng(testing::GradientImage(4, 4)));
    const std::string port = std::to_string(server_.port());
    // The localhost entry carries the server's real port, so a request that slipped through would
    // raise the hit count checked below.
    const std::vector<std::string> refused = {"http://games.example/icon.png", "http://localhost:" + port + "/icon.png",
                                              "file:///etc/passwd", "ftp://games.example/a.png", ""};
    for (const std::string& address : refused) {
        int calls = 0;
        bool none = false;
        downloader_->Download(address, [&](Strong<Texture2D> t) {
            ++calls;
            none = !t;
        });
        // No wait and no frame comes before this check: a refusal has to call back inside Download
        // itself.
        EXPECT_EQ(calls, 1) << address;
        EXPECT_TRUE(none) << address;
    }
    EXPECT_EQ(server_.Hits("/icon.png"), 0);
    downloader_->Download(server_.Url("/icon.png"), nullptr);
    EXPECT_TRUE(downloader_->WaitIdle(5s));
    EXPECT_EQ(server_.Hits("/icon.png"), 0) << "nothing is fetched for nobody";
}

TEST_F(WebDownloaderTest, WhatExceedsACapOrIsNoImageCallsBackWithNoneOnce) {
    downloader_->maxBytes = 64 * 1024;
    downloader_->limits = ImageLimits{256, 256 * 256};
    const std::string png = testing::EncodePng(testing::GradientImage(64, 64));
    // 64 * 1024 + 1 = 65537 bytes, one over the cap.
    server_.Serve("/huge", std::string(downloader_->maxBytes + 1, 'x'));
    // A chunked answer announces no total length, so its size shows only as the bytes arrive.
    server_.Serve("/huge-chunked", LocalHttpServer::Route().Body(std::string(300 * 1024, 'x')).Chunked());
    server_.Serve("/truncated.png", png.substr(0, png.size() / 2));
    server_.Serve("/text", "not an image at all");
    // 300 is over the limit of 256, while 300 x 4 = 1200 is far below 256 * 256 = 65536.
    server_.Serve("/wide.png", testing::EncodePng(testing::GradientImage(300, 4)));
    // The body is a valid image within the limits, so the 404 alone must turn it into none.
    server_.Serve("/missing-status", LocalHttpServer::Route().Status(404).Body(png));
    for (const char* path : {"/huge", "/huge-chunked", "/truncated.png", "/text", "/wide.png", "/missing-status"}) {
        const std::vector<Strong<Texture2D>> answers = Fetch(server_.Url(path));
        ASSERT_EQ(answers.size(), 1u) << path;
        EXPECT_FALSE(answers[0]) << path;
    }
}

TEST_F(WebDownloaderTest, ASlowServerEndsAtTheTimeoutAndADestroyedDownloaderCallsNobody) {
    server_.Serve("/slow.png", LocalHttpServer::Route().Body("late").Delay(20s));
    downloader_->totalTimeout = 200ms;
    const auto start = std::chrono::steady_clock::now();
    const std::vector<Strong<Texture2D>> answers = Fetch(server_.Url("/slow.png"));
    // 5 s lies between the 200 ms timeout and the server's 20 s delay, so passing means the
    // timeout ended the transfer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);

    downloader_->totalTimeout = 20s;
    int calls = 0;
    downloader_->Download(server_.Url("/slow.png"), [&](Strong<Texture2D>) { ++calls; });
    // The first Fetch already counted as one hit; the second shows that this request has reached
    // the server and is in flight when the downloader is destroyed.
    while (server_.Hits("/slow.png") < 2)
        std::this_thread::sleep_for(1ms);
    Destroy(downloader_->gameObjectRef());
    Engine::RunFrames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(WebDownloader::Instance());
}

}  // namespace
}  // namespace quorvel
