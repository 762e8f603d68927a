// A game-services plug-in for tests: every call is written down as a line of text, and the test raises
// the plug-in's answers itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gameservices/game_services_plugin.h"

namespace quorvel::testing {

// Turns what a service asks of the platform into lines that a test compares in order: the request
// methods format their arguments and hand the line to Call. Events are left to the test, so an
// answer can come late, twice or without a request. The queries for the sign-in state, the local
// player and a profile image return at once and leave no line.
class ScriptedGameServicesPlugin : public GameServicesPlugin {
  public:
    std::vector<std::string> calls;
    // Returned as it is by IsAuthenticated; no method here changes it.
    bool authenticated = false;

    void AuthenticateLocalPlayer(bool show) override { Call("authenticate " + Flag(show)); }
    bool IsAuthenticated() override { return authenticated; }
    std::string LocalPlayerId() override { return "local-id"; }
    void LoadPlayerData(const std::string& ids, bool images, bool large) override {
        Call("players " + ids + " " + Flag(images) + " " + Flag(large));
    }
    void LoadLeaderboardTitles() override { Call("titles"); }
    void ShowView(int state, int scope, const std::optional<std::string>& id) override {
        Call("view " + std::to_string(state) + " " + std::to_string(scope) + " " + id.value_or("<none>"));
    }
    void ShowAchievements() override { Call("achievements view"); }
    void RetrieveScores(bool friends, int scope, int start, int length,
                        const std::optional<std::string>& id) override {
        Call("scores " + Flag(friends) + " " + std::to_string(scope) + " " + std::to_string(start) + " " +
             std::to_string(length) + " " + id.value_or("<none>"));
    }
    void ReportScore(std::int64_t score, const std::optional<std::string>& id) override {
        Call("score " + std::to_string(score) + " " + id.value_or("<none>"));
    }
    void GetAchievements() override { Call("get achievements"); }
    void ReportAchievement(const std::string& id, float percent) override {
        // std::to_string writes six decimals, so 70 percent reads 70.000000. The brackets make an
        // empty identifier visible.
        Call("achievement [" + id + "] " + std::to_string(percent));
    }
    void ShowCompletionBanner() override { Call("banner"); }
    std::optional<std::string> ProfileImage(const std::string& id) override { return "photos/" + id + ".png"; }

    // The calls other than the completion banner.
    std::vector<std::string> Requests() const {
        // A filtered copy in the same order; calls itself keeps its banner lines.
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c != "banner") out.push_back(c);
        return out;
    }

  private:
    void Call(std::string text) { calls.push_back(std::move(text)); }
    static std::string Flag(bool b) { return b ? "true" : "false"; }
};

}  // namespace quorvel::testing
