// The promotion catalogue against a real HTTP server on 127.0.0.1: its address, the five tries on the
// game clock, parsing into entries, the icon chain with its fallbacks, and answers that must end as
// none. Every frame waits until the catalogue's requests are answered, so runs are deterministic.
#include "services/promo/promo_catalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/io/resources.h"
#include "save/cipher/base64.h"
#include "services/promo/promo_settings.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/local_http_server.h"
#include "tests/support/test_images.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::EncodeJpeg;
using testing::EncodePng;
using testing::GradientImage;
using testing::LocalHttpServer;
using Route = LocalHttpServer::Route;

// The popup's item views as far as icons go: how many there are, and what each was shown.
class RecordedIcons : public PromoIconViews {
  public:
    // One call of ShowIcon. The size is copied out, so the record does not keep the image alive.
    struct Shown {
        int index;
        int width;
        int height;
        float aspectRatio;
    };
    explicit RecordedIcons(int count) : count_(count) {}
    int IconViewCount() const override { return count_; }
    // The index is not checked against count_, so an icon sent past the last view stands in the
    // record and fails the test.
    void ShowIcon(int index, const PromoTexture& texture, float aspectRatio) override {
        shown.push_back({index, texture->width, texture->height, aspectRatio});
    }
    // Keeps the order of the calls, so a test sees both the order of the icons and which ones were
    // left out.
    std::vector<int> Indices() const {
        std::vector<int> out;
        for (const Shown& s : shown)
            out.push_back(s.index);
        return out;
    }
    std::vector<Shown> shown;

  private:
    int count_;
};

// An answer the catalogue must turn down, and the log line that says so.
struct RefusedAnswer {
    const char* name;
    Route route;
    // A part of the expected warning, not the whole line.
    const char* logged;
    // The second limit given to SetTimeouts. The slow cases lower it to 300 ms against an answer
    // delayed by 10 s, so they end quickly.
    std::chrono::milliseconds timeout = 3s;
};

// Gives each test a running server, a temporary resource folder whose settings point at that
// server, and a frame step that waits for the network. A test that needs other settings writes
// them again before it calls StartCatalog.
class PromoCatalogTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The settings are held statically, so those of an earlier test would otherwise still be
        // there.
        PromoSettings::ResetForTests();
        Resources::SetRoot(assets_.str());
        WriteSettings(server_.Url(""));
    }
    void TearDown() override {
        // Lets go of the component before the base fixture takes the engine down.
        catalog_ = {};
        EngineTest::TearDown();
        PromoSettings::ResetForTests();
    }

    // The two switches are written as the texts "true" and "false", not as JSON booleans.
    void WriteSettings(const std::string& base, const std::string& id = "menu", bool autoDownload = false) {
        json settings = {{"Settings",
                          {{"BaseAddress", base},
                           {"CatalogueId", id},
                           {"AutoDownload", autoDownload ? "true" : "false"},
                           {"DebugLog", "true"}}}};
        // The stream on the next line can create a file but not the folder it lies in.
        std::filesystem::create_directories(assets_.path() / "promo");
        std::ofstream(assets_.path() / "promo" / "promo_settings.json") << settings.dump();
    }

    // A catalogue whose Start has run.
    Ref<PromoCatalog> StartCatalog() {
        catalog_ = GameObject::Create("Promo")->AddComponent<PromoCatalog>();
        // The limits and the handler are in place before the first frame, so a download that Start
        // begins by itself already uses and reaches them.
        catalog_->SetTimeouts(2s, 3s);
        catalog_->Ready.Add([this] { ++ready_; });
        Step();
        return catalog_;
    }

    void WaitForRequests() {
        if (catalog_ && catalog_->http()) {
            // Gives up after ten seconds. The ASSERT leaves only this function, so the test is
            // marked as failed but goes on.
            ASSERT_TRUE(catalog_->http()->WaitIdle(10s));
        }
    }
    // Requests made before the frame are answered before it, those made in it before it returns.
    void Step() {
        WaitForRequests();
        // Answers that were waited for before the frame are handled in it. That is why a Download
        // followed by one Step is seen through to its events.
        Engine::RunFrame();
        WaitForRequests();
    }
    void StepSeconds(double seconds) {
        // Counts 60 frames to the second and rounds a part of a frame up, so half a second is 30
        // steps.
        for (int i = 0; i < static_cast<int>(std::ceil(seconds * 60)); ++i)
            Step();
    }

    void ServeCatalog(const json& catalog) { server_.Serve(PromoCatalog::kCataloguePath, catalog.dump()); }
    static json Item(const std::string& title) { return {{"title", title}}; }
    static json Catalog(std::vector<json> items) {
        // An empty vector becomes an empty array and not null, which matters because a catalogue
        // without an items array is refused.
        return {{"header", {{"title", "More games"}}}, {"items", json(std::move(items))}};
    }

    LocalHttpServer server_;
    testing::TempFolder assets_;
    Ref<PromoCatalog> catalog_;
    // Raised by the handler added in StartCatalog, once for each catalogue that was accepted.
    int ready_ = 0;
};

TEST_F(PromoCatalogTest, TheAddressCarriesThePercentEncodedIdAndMustBeHttps) {
    WriteSettings(server_.Url(""), "menu a/b&c=d");
    ServeCatalog(Catalog({}));
    StartCatalog()->Download();
    Step();
    // The space, slash, ampersand and equals sign of the id come out as %20, %2F, %26 and %3D.
    // Left bare, the ampersand would end the id and begin another parameter.
    EXPECT_EQ(server_.Targets(), std::vector<std::string>{"/promo/catalogue?id=menu%20a%2Fb%26c%3Dd"});

    // No address: the promotion is off. Any other address that is not https: refused. Neither asks.
    for (const char* base : {"", "http://games.example", "ftp://127.0.0.1", "127.0.0.1"}) {
        // Changes the settings while the same catalogue lives on, so Download has to work out its
        // address anew each time.
        PromoSettings::Parse(json{{"Settings", {{"BaseAddress", base}}}}.dump());
        EXPECT_FALSE(PromoCatalog::CatalogueAddress()) << base;
        log_->Clear();
        catalog_->Download();
        StepSeconds(0.1);
        EXPECT_EQ(*base ? log_->Count(LogType::Error) : log_->Count(LogType::Info), 1u) << base;
    }
    // Still the one request from the start of the test, so none of the four addresses was asked.
    EXPECT_EQ(server_.Targets().size(), 1u);
    EXPECT_EQ(catalog_->retryCount, 0) << "a refused address is not a failed download";
}

TEST_F(PromoCatalogTest, AFailingEndpointIsTriedFiveTimesTenSecondsApart) {
    server_.Serve(PromoCatalog::kCataloguePath, Route().Status(500));
    StartCatalog();
    std::vector<double> failedAt;
    catalog_->Downloaded.Add([&](bool ok, const std::string&) {
        if (!ok) failedAt.push_back(Time::timeAsDouble());
    });
    // The first try is entered by hand at the time of the call, and the loop notes only the second
    // to the fifth.
    std::vector<double> askedAt{Time::timeAsDouble()};
    catalog_->Download();
    // 70 seconds of game time. Five tries with four waits of ten seconds take about 40, which
    // leaves some 30 seconds in which a sixth would show.
    for (int frame = 0; frame < 70 * 60; ++frame) {
        Step();
        // Notes at most one new try per frame, which is enough with ten seconds between them.
        if (server_.Hits(PromoCatalog::kCataloguePath) > static_cast<int>(askedAt.size()))
            askedAt.push_back(Time::timeAsDouble());
    }
    EXPECT_EQ(server_.Hits(PromoCatalog::kCataloguePath), 5);
    ASSERT_EQ(askedAt.size(), 5u);
    ASSERT_EQ(failedAt.size(), 5u);
    for (std::size_t k = 1; k < askedAt.size(); ++k) {
        // Measured from the failure before it, not from the try before it. Game time moves in
        // whole frames, so the wait may run over by up to two of them but must not fall short;
        // 1e-6 allows for rounding.
        const double wait = askedAt[k] - failedAt[k - 1];
        EXPECT_GE(wait, 10.0 - 1e-6) << "try " << k + 1;
        EXPECT_LE(wait, 10.0 + 2.0 / 60) << "try " << k + 1;
    }
    // The fifth failure is counted like the others but leads to no further try.
    EXPECT_EQ(catalog_->retryCount, 5);
    EXPECT_EQ(ready_, 0);
    EXPECT_TRUE(log_->Contains(LogType::Warning, "HTTP status 500"));
}

TEST_F(PromoCatalogTest, AServedCatalogueIsReadyWithOneEntryPerItemAndEachDownloadAppends) {
    WriteSettings(server_.Url(""), "menu", /*autoDownload=*/true);
    json catalog = Catalog({Item("Alpha"), Item("Beta"), Item("Gamma")});
    // Only the middle item gets a link, so a link stored with the wrong entry would be noticed.
    catalog["items"][1]["store_url"] = "https://store.example/beta";
    ServeCatalog(catalog);
    StartCatalog();  // downloads by itself
    // The first frame made the request, and this one handles its answer.
    Step();
    ASSERT_EQ(ready_, 1);
    EXPECT_EQ(catalog_->headerTitle, "More games");
    ASSERT_EQ(catalog_->entries.size(), 3u);
    EXPECT_EQ(catalog_->entries[1].title, "Beta");
    EXPECT_EQ(catalog_->entries[1].storeLink, "https://store.example/beta");

    catalog_->Download();
    Step();
    EXPECT_EQ(ready_, 2);
    ASSERT_EQ(catalog_->entries.size(), 6u);
    // The same three items come again and are added as entries 3 to 5, with indexes that go on
    // counting. The remainder leads back to the source: entry 4 is item 1, Beta.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(catalog_->entries[i].index, i);
        EXPECT_EQ(catalog_->entries[i].title, catalog["items"][i % 3]["title"].get<std::string>());
    }
}

TEST_F(PromoCatalogTest, ARefusedCatalogueIsLoggedAndLeavesNothingBehind) {
    json wrongType = Catalog({Item("Alpha"), Item("Beta")});
    // A number where text is expected spoils the second item, and the good first one must then not
    // appear either.
    wrongType["items"][1]["title"] = 2;
    // The oversized text comes twice, one byte over the cap each time: once with its length
    // announced, and once in chunks, where the size shows only as the data comes in.
    const RefusedAnswer cases[] = {
        {"not JSON", Route().Body("<html>Service Unavailable</html>"), "not JSON"},
        {"no header", Route().Body(R"({"items": []})"), "no header"},
        {"a field of the wrong type", Route().Body(wrongType.dump()), "items[1].title is number"},
        {"oversized", Route().Body(std::string(PromoCatalog::kMaxCatalogueBytes + 1, ' ')), "larger than"},
        {"oversized without a length",
         Route().Body(std::string(PromoCatalog::kMaxCatalogueBytes + 1, ' ')).Chunked(), "larger than"},
        {"slow", Route().Body(Catalog({Item("Alpha")}).dump()).Delay(10s), "timed out", 300ms},
    };
    StartCatalog();
    for (const RefusedAnswer& c : cases) {
        // Set anew for each case, so the short limit of the slow case applies to that case alone.
        catalog_->SetTimeouts(2s, c.timeout);
        server_.Serve(PromoCatalog::kCataloguePath, c.route);
        log_->Clear();
        catalog_->Download();
        // One frame takes a case from its request to the refusal. The whole loop lasts a few
        // frames, far less than the ten seconds between tries, so no retry mixes with the next
        // case.
        Step();
        EXPECT_EQ(ready_, 0) << c.name;
        EXPECT_TRUE(catalog_->entries.empty()) << c.name;
        EXPECT_FALSE(catalog_->headerTitle) << c.name;
        EXPECT_TRUE(log_->Contains(LogType::Warning, c.logged)) << c.name;
    }
}

TEST_F(PromoCatalogTest, IconsLoadInOrderFromInlineDataOrFromTheirAddress) {
    const std::string wide = EncodePng(GradientImage(300, 250));
    json items = json::array();
    // 0: inlined; 1: no inline data; 2: inline text that is not Base64; 3: Base64 of something that is
    // not an image, and its download is broken too; 4: an inlined JPEG.
    items.push_back({{"image_data", Base64::Encode(wide)}, {"image_url", server_.Url("/icons/0.png")}});
    items.push_back({{"image_url", server_.Url("/icons/1.jpg")}});
    items.push_back({{"image_data", "@@ not base64 @@"}, {"image_url", server_.Url("/icons/2.png")}});
    items.push_back({{"image_data", Base64::Encode("hello")}, {"image_url", server_.Url("/icons/3.png")}});
    items.push_back({{"image_data", Base64::Encode(EncodeJpeg(GradientImage(20, 10)))}});
    ServeCatalog({{"header", json::object()}, {"items", items}});
    server_.Serve("/icons/1.jpg", EncodeJpeg(GradientImage(64, 32)));
    server_.Serve("/icons/2.png", EncodePng(GradientImage(10, 20)));
    const std::string broken = EncodePng(GradientImage(40, 40));
    // The first half still begins with the PNG signature, so it is taken for a PNG and fails
    // later, in decoding. The text "hello" lacks any such start, and the two therefore log
    // different warnings.
    server_.Serve("/icons/3.png", broken.substr(0, broken.size() / 2));

    StartCatalog()->Download();
    Step();
    ASSERT_EQ(ready_, 1);
    auto icons = std::make_shared<RecordedIcons>(5);
    catalog_->SetIconViews(icons);
    // Only the first icon is asked for. The catalogue goes on to the next by itself once an icon
    // has been shown or has failed.
    catalog_->LoadIcon(0);
    // The chain needs several frames, because three of its icons wait for a download.
    StepSeconds(0.5);

    // Index 3 is missing because both its inline data and its download fail, and index 4 still
    // follows.
    EXPECT_EQ(icons->Indices(), (std::vector<int>{0, 1, 2, 4}));
    ASSERT_EQ(icons->shown.size(), 4u);
    // The ratio is width over height: 300 by 250 gives 1.2, 64 by 32 gives 2, 10 by 20 gives 0.5
    // and 20 by 10 gives 2.
    EXPECT_FLOAT_EQ(icons->shown[0].aspectRatio, 1.2f);
    EXPECT_EQ(icons->shown[0].width, 300);
    EXPECT_FLOAT_EQ(icons->shown[1].aspectRatio, 2.0f);
    EXPECT_FLOAT_EQ(icons->shown[2].aspectRatio, 0.5f) << "the bad Base64 fell back to the download";
    EXPECT_FLOAT_EQ(icons->shown[3].aspectRatio, 2.0f) << "a failed icon does not stop the chain";
    // One download at a time, in list order; an inlined icon is never downloaded.
    EXPECT_EQ(server_.Targets(), (std::vector<std::string>{"/promo/catalogue?id=menu", "/icons/1.jpg",
                                                           "/icons/2.png", "/icons/3.png"}));
    EXPECT_TRUE(log_->Contains(LogType::Warning, "not Base64"));
    EXPECT_TRUE(log_->Contains(LogType::Warning, "neither a PNG nor a JPEG"));
    EXPECT_TRUE(log_->Contains(LogType::Warning, "broken PNG"));
}

TEST_F(PromoCatalogTest, OnlyTheViewsThereAreGetIcons) {
    json items = json::array();
    for (int i = 0; i < 3; ++i)
        items.push_back({{"image_data", Base64::Encode(EncodePng(GradientImage(4, 4)))}});
    ServeCatalog({{"header", json::object()}, {"items", items}});
    StartCatalog()->Download();
    Step();
    catalog_->LoadIcon(0);  // no views yet: nothing happens
    // Two views for three entries, so the last icon has nowhere to go although its image is good.
    auto icons = std::make_shared<RecordedIcons>(2);
    catalog_->SetIconViews(icons);
    catalog_->LoadIcon(0);
    // No frame has run since LoadIcon, so inlined icons are shown within the call itself.
    EXPECT_EQ(icons->Indices(), (std::vector<int>{0, 1}));
    icons.reset();
    catalog_->LoadIcon(0);  // the views are gone: still nothing happens
}

TEST_F(PromoCatalogTest, ImageAnswersThatCannotBeShownEndAsNoneWithALogLine) {
    const std::string png = EncodePng(GradientImage(8, 8));
    // The broken PNG lacks its last 20 bytes, which is more than the 12 bytes of its end chunk, so
    // image data is missing too. The 2049 x 2 image is few bytes long and is refused for its
    // dimensions.
    const RefusedAnswer cases[] = {
        {"oversized", Route().Body(std::string(PromoCatalog::kMaxImageBytes + 1, 'x')), "larger than"},
        {"slow", Route().Body(png).Delay(10s), "timed out", 300ms},
        {"broken", Route().Body(png.substr(0, png.size() - 20)), "broken PNG"},
        {"too large to decode", Route().Body(EncodePng(GradientImage(2049, 2))), "2049 x 2"},
        {"missing", Route().Status(404), "HTTP status 404"},
    };
    StartCatalog();
    for (const RefusedAnswer& c : cases) {
        catalog_->SetTimeouts(2s, c.timeout);
        server_.Serve("/image", c.route);
        log_->Clear();
        int calls = 0;
        // Starts as an image and not as null, so a null afterwards must have come from the
        // callback.
        PromoTexture got = std::make_shared<const RgbaImage>();
        catalog_->DownloadTexture(server_.Url("/image"), [&](const PromoTexture& texture) {
            ++calls;
            got = texture;
        });
        Step();
        // A refusal must still call back, and exactly once, or the caller would wait for ever or
        // act twice.
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_FALSE(got) << c.name;
        EXPECT_TRUE(log_->Contains(LogType::Warning, c.logged)) << c.name;
    }
    // The address that has just failed five times must now give an image, so a refusal leaves
    // nothing behind. The last case has also put the limit back to three seconds.
    server_.Serve("/image", png);
    PromoTexture got;
    catalog_->DownloadTexture(server_.Url("/image"), [&](const PromoTexture& texture) { got = texture; });
    Step();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->width, 8);
}

TEST_F(PromoCatalogTest, InlineImagesOverTheCapOrBrokenAreNone) {
    const std::string png = EncodePng(GradientImage(6, 3));
    std::string wrapped = Base64::Encode(png);
    wrapped.insert(8, "\r\n");  // line breaks, as a text editor leaves them, are allowed
    // DecodeImage is static and gives its result at once, so this test needs neither a catalogue
    // nor a frame.
    PromoTexture decoded = PromoCatalog::DecodeImage(wrapped);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 6);
    // The letter A is valid Base64, so it is the length that gets this text refused, which the log
    // line confirms.
    EXPECT_FALSE(PromoCatalog::DecodeImage(std::string(PromoCatalog::kMaxBase64Chars + 4, 'A')));
    EXPECT_TRUE(log_->Contains(LogType::Warning, "characters is refused"));
    // Sound Base64 around half a PNG: the text decodes but the image does not.
    EXPECT_FALSE(PromoCatalog::DecodeImage(Base64::Encode(png.substr(0, png.size() / 2))));
    EXPECT_FALSE(PromoCatalog::DecodeImage(""));
}

TEST_F(PromoCatalogTest, DestroyingTheCatalogueMidDownloadRaisesNothing) {
    server_.Serve(PromoCatalog::kCataloguePath, Route().Body(Catalog({}).dump()).Delay(20s));
    StartCatalog();
    int raised = 0;
    catalog_->Downloaded.Add([&](bool, const std::string&) { ++raised; });
    catalog_->Download();
    // Waits until the server has the request, so that the catalogue is destroyed with an answer
    // outstanding and not before anything was sent.
    while (server_.Hits(PromoCatalog::kCataloguePath) == 0)
        std::this_thread::sleep_for(1ms);
    const auto start = std::chrono::steady_clock::now();
    DestroyImmediate(Ref<Object>(catalog_.shared()));
    // The server holds its answer back for 20 seconds, so less than five shows that the
    // destruction does not wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    // Gives an event that was still queued the chance to come out before the count is checked.
    Engine::RunFrames(3);
    EXPECT_EQ(raised, 0);
}

}  // namespace
}  // namespace quorvel
