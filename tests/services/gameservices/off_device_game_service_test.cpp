// OffDeviceGameService: immediate answers, the last score in the preferences, and the store of
// achievements and best scores that a later process reads back.
#include "services/gameservices/off_device_game_service.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/player_prefs.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

using OffDeviceGameServiceTest = testing::EngineTest;

// Exercises a game service that answers inside the call itself and keeps its own record of
// achievements and best scores. After the answers come the rules of that record: the better value
// stays, the record outlives the process, and a file that cannot be read is moved aside. Each
// service is a local made while the fixture's engine is up, because the record lies in that
// engine's data folder.
TEST_F(OffDeviceGameServiceTest, EveryRequestIsAnsweredAtOnce) {
    OffDeviceGameService service;
    std::vector<std::string> answers;
    auto keep = [&](const std::string& tag) {
        // The tag is copied and answers is held by reference. That works because each callback
        // runs before the test ends.
        return [&answers, tag](const GameServiceResult& r) {
            answers.push_back(tag + (r.success ? " ok" : " failed: " + r.message));
        };
    };
    service.Authenticate(keep("sign-in"));
    service.ReportScore("games_played", 7, keep("score"));
    service.ReportAchievement("Level1", keep("achievement"));
    service.ReportAchievementProgress("Jumps100", 5, 10, keep("progress"));
    service.LoadLocalPlayer([&](std::shared_ptr<GameServicePlayer> p) { answers.push_back(p ? "player" : "no player"); });
    service.LoadPlayer("x", [&](std::shared_ptr<GameServicePlayer>, const std::string& m) { answers.push_back(m); });
    // A score load succeeds with an empty list of entries rather than failing, and the data still
    // has the usual type.
    service.LoadScores("games_played", 2, false, 0, [&](const GameServiceReply& r) {
        auto* scores = dynamic_cast<LeaderboardScores*>(r.data.get());
        answers.push_back(r.success && scores && scores->entries.empty() ? "no scores" : "?");
    });
    // Achievement reports are answered as failed with this text, although the service does keep
    // them, as the next test shows.
    const std::string noService = std::string(" failed: ") + OffDeviceGameService::kNoAchievementsText;
    EXPECT_EQ(answers, (std::vector<std::string>{"sign-in ok", "score ok", "achievement" + noService,
                                                 "progress" + noService, "no player",
                                                 OffDeviceGameService::kNoPlayerText, "no scores"}));
    EXPECT_TRUE(service.IsAuthenticated());
    // Callbacks may be empty.
    service.ReportScore("games_played", 3, nullptr);
    service.ReportAchievement("Level2", nullptr);
    // The last score, cut to 32 bits, stays in the preferences.
    service.ReportScore("daily_total", (std::int64_t{1} << 32) + 5, nullptr);
    // The score is 4294967301, and its low 32 bits are 5. The default of -1 would show a key that
    // was never written.
    EXPECT_EQ(PlayerPrefs::GetInt(OffDeviceGameService::kScoreKey, -1), 5);
}

TEST_F(OffDeviceGameServiceTest, TheStoreKeepsTheBestOfEach) {
    OffDeviceGameService service;
    service.ReportScore("games_played", 7, nullptr);
    // Lower than the 7 before it, so it must not replace that score.
    service.ReportScore("games_played", 3, nullptr);
    service.ReportAchievementProgress("Jumps100", 25, 100, nullptr);
    // 10 percent after 25 leaves 25 in place.
    service.ReportAchievementProgress("Jumps100", 10, 100, nullptr);
    service.ReportAchievementProgress("Jumps500", 3, 0, nullptr);  // no target: not kept
    service.ReportAchievement("Level1", nullptr);
    // This would be 10 percent, but Level1 already stands at 100 and must not fall back.
    service.ReportAchievementProgress("Level1", 1, 10, nullptr);
    EXPECT_EQ(service.BestScores(), (std::map<std::string, std::int64_t>{{"games_played", 7}}));
    EXPECT_EQ(service.Achievements(), (std::map<std::string, float>{{"Jumps100", 25.0f}, {"Level1", 100.0f}}));
}

TEST_F(OffDeviceGameServiceTest, AnotherProcessReadsWhatTheFirstKept) {
    // Taken before the fork, as the child closes the engine it inherited and boots its own on this
    // path.
    const std::string folder = data_->str();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The first run of the game: its own engine on the same data folder.
        Engine::Shutdown();
        EngineOptions options;
        options.persistentDataPath = folder;
        Engine::Boot(std::move(options));
        OffDeviceGameService service;
        service.ReportAchievement("Level3", nullptr);
        service.ReportScore("level_reached", 3, nullptr);
        // The engine is closed by hand because _exit skips destructors and exit handlers. It also
        // keeps the child from running the rest of the test program.
        Engine::Shutdown();
        ::_exit(service.Achievements().count("Level3") == 1 ? 0 : 1);
    }
    int status = 0;
    // Waits for the child to end, so its store is complete before it is read here. An exit code of
    // 1 means that the child did not hold Level3 itself, while a crash fails the WIFEXITED check.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // This process made none of these reports, so the values can only come from the file.
    OffDeviceGameService later;
    EXPECT_EQ(later.Achievements(), (std::map<std::string, float>{{"Level3", 100.0f}}));
    EXPECT_EQ(later.BestScores(), (std::map<std::string, std::int64_t>{{"level_reached", 3}}));
}

TEST_F(OffDeviceGameServiceTest, AStoreThatDoesNotReadIsKeptAsideAndStartsEmpty) {
    const std::string path = OffDeviceGameService::StorePath();
    // The first text is no JSON at all; the second is valid JSON but an array where an object is
    // needed.
    for (const char* text : {"{not json", "[1, 2]"}) {
        ASSERT_TRUE(Files::WriteAllText(path, text));
        OffDeviceGameService service;
        EXPECT_TRUE(service.Achievements().empty()) << text;
        // The copy must hold the exact text. In the second round it has to replace the copy left
        // by the first.
        EXPECT_EQ(Files::ReadAllText(path + ".bad").value_or(""), text);
    }
    // Values of the wrong kind are skipped, the rest read.
    ASSERT_TRUE(Files::WriteAllText(
        path, R"({"achievements": {"Level1": 100, "Level2": "x", "Jumps100": 250}, "leaderboards": {"a": 4, "b": 1.5}})"));
    OffDeviceGameService service;
    // Level2 is text and b has a fraction, so both are left out. Jumps100 is stored as 250 and
    // read as 100, the most an achievement can have.
    EXPECT_EQ(service.Achievements(), (std::map<std::string, float>{{"Jumps100", 100.0f}, {"Level1", 100.0f}}));
    EXPECT_EQ(service.BestScores(), (std::map<std::string, std::int64_t>{{"a", 4}}));
}

}  // namespace
}  // namespace quorvel
