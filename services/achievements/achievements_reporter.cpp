// AchievementsReporter stand-in: records its calls, main thread only.
#include "services/achievements/achievements_reporter.h"

#include "core/director/game_director.h"
#include "save/facade/progress_facade.h"

namespace quorvel {

namespace {
std::vector<bool>& Reports() {
    static std::vector<bool> reports;
    return reports;
}
}  // namespace

void AchievementsReporter::Awake() {
    ProgressFacade::CharacterAdded.Add(this, &AchievementsReporter::OnCharacterAdded);
}

void AchievementsReporter::Subscribe(GameDirector&) {
    ++subscriptions_;
}

void AchievementsReporter::ReportCharacterAchievements(bool reportAllReached) {
    Reports().push_back(reportAllReached);
}

const std::vector<bool>& AchievementsReporter::RecordedCharacterReports() {
    return Reports();
}

void AchievementsReporter::ClearRecording() {
    Reports().clear();
}

}  // namespace quorvel
