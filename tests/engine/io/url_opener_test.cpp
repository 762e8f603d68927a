// Opening links: web and mail links go to the installed opener (recorded either way), anything else is
// refused, and a failing opener is reported.
#include "engine/io/url_opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/application.h"
#include "engine/log/debug.h"

namespace quorvel {
namespace {

struct FakeOpener : UrlOpener {
    std::vector<std::string> got;
    bool answer = true;
    bool Open(const std::string& url) override {
        got.push_back(url);
        return answer;
    }
};

TEST(OpenUrl, WebAndMailLinksGoOutAndEverythingElseIsRefused) {
    LogCapture log;
    UrlOpeners::ClearOpened();
    EXPECT_TRUE(Application::OpenURL("https://example.org/quorvel"));  // headless: recorded only
    auto opener = std::make_shared<FakeOpener>();
    UrlOpeners::Set(opener);
    EXPECT_TRUE(Application::OpenURL("mailto:team@example.org"));
    for (const char* bad :
         {"file:///etc/passwd", "javascript:alert(1)", "https://", "http://a\nb", "/usr/bin/xterm"})
        EXPECT_FALSE(Application::OpenURL(bad)) << bad;
    opener->answer = false;
    EXPECT_FALSE(Application::OpenURL("http://example.org"));
    UrlOpeners::Set(nullptr);

    EXPECT_EQ(opener->got, (std::vector<std::string>{"mailto:team@example.org", "http://example.org"}));
    EXPECT_EQ(UrlOpeners::opened(),
              (std::vector<std::string>{"https://example.org/quorvel", "mailto:team@example.org",
                                        "http://example.org"}));
    EXPECT_EQ(log.Count(LogType::Warning), 6u);
    UrlOpeners::ClearOpened();
}

}  // namespace
}  // namespace quorvel
