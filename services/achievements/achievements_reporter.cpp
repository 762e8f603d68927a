// AchievementsReporter stand-in: records its calls, main thread only.
#include "services/achievements/achievements_reporter.h"

namespace quorvel {

namespace {
std::vector<bool>& Reports() {
    static std::vector<bool> reports;
    return reports;
}
}  // namespace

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
