// TapTimingJudge: set-up, the per-tap judgement and the stage caption.
#include "core/judge/tap_timing_judge.h"

#include <cmath>

#include "core/ball/ball_mover.h"
#include "core/ball/ball_view.h"
#include "core/board/cell_label_spawner.h"
#include "core/board_view/board_setup.h"
#include "core/director/game_director.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

TapTimingJudge::StageScreenOpener& Opener() {
    static TapTimingJudge::StageScreenOpener opener;
    return opener;
}

TapTimingJudge::TextLookup& Lookup() {
    static TapTimingJudge::TextLookup lookup;
    return lookup;
}

int StageCount() {
    Ref<GameConfig> config = GameConfig::Instance();
    return config ? config->challengeSettings.stageCount : 5;
}

// "{0}", "{1}", "{2}" of the text replaced by the arguments.
std::string Format(std::string text, const int (&args)[3]) {
    for (int i = 0; i < 3; ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
            text.replace(at, mark.size(), std::to_string(args[i]));
    }
    return text;
}

// Built-in captions by stage; stage 1's takes target, hits and target.
std::string_view DefaultCaption(int stage) {
    switch (stage) {
        case 1:
            return "Tap on the beat {0} times: {1} / {2}";
        case 2:
            return "Jump the spikes on the beat";
        case 3:
            return "Climb the steps in time";
        case 4:
            return "Faster: keep the beat";
        default:
            return "Full speed";
    }
}

}  // namespace

void TapTimingJudge::SetStageScreenOpener(StageScreenOpener opener) {
    Opener() = std::move(opener);
}

void TapTimingJudge::SetTextLookup(TextLookup lookup) {
    Lookup() = std::move(lookup);
}

void TapTimingJudge::Setup(int stageNumber) {
    stage = stageNumber;
    if (!director) {
        GameLog::Error("tap timing judge: there is no game director to judge for");
        return;
    }
    // Each tap carries its own time, so the judge may listen before or after the ball mover.
    Listen();

    // The caption screen is the screen shown for the stage when it is the in-game HUD.
    captionScreen = Opener() ? Opener()(stage) : Ref<Behaviour>();
    auto* caption = captionScreen ? dynamic_cast<StageCaption*>(captionScreen.get()) : nullptr;
    if (!caption) {
        captionScreen.Reset();
        return;
    }
    caption->SetTitle(Text(kTitleKeyPrefix, stage, "Stage " + std::to_string(stage)));
    UpdateCaption();
}

void TapTimingJudge::Listen() {
    if (listening_) return;
    input_ = director ? director->inputController : Ref<InputController>();
    if (!input_) {
        GameLog::Error("tap timing judge: the director has no input controller; taps are not judged");
        return;
    }
    input_->AddListener(this);
    listening_ = true;
}

void TapTimingJudge::OnInput(const InputEvent& input) {
    if (!director || director->State != PlayState::kPlaying) return;
    Ref<BallMover> mover = director->ballMover;
    if (input.code != InputCode::kTap || !mover || !mover->view || mover->IsOnStartCell()) return;
    // The last stage is played without labels.
    if (stage >= StageCount()) return;

    const GridPoint cell = mover->view->GetCell();
    Ref<CellLabelSpawner> labels = CellLabelSpawner::Instance();
    // The tap's own time on the beat clock, as the mover reads it.
    const float tapTime = director->beatClock ? director->beatClock->TimeAt(input.time) : 0.0f;
    if (std::fabs(mover->GetBeatTime() - tapTime) < mover->GetStepWindow()) {
        // One hit per column, and none for a column behind an earlier hit.
        if (cell.x <= lastJudgedColumn) return;
        std::shared_ptr<BoardGrid> grid = director->boardSetup ? director->boardSetup->Grid() : nullptr;
        if (grid && grid->GetCellAt(cell)->value == CellValue::Hazard) return;
        lastJudgedColumn = cell.x;
        if (labels) labels->Spawn(cell, true);
        if (stage == 1) {
            ++hits;
            UpdateCaption();
            if (hits >= target) director->CompleteLevel();
        }
    } else if (labels) {
        labels->Spawn(cell, false);
    }
}

void TapTimingJudge::UpdateCaption() {
    auto* caption = captionScreen ? dynamic_cast<StageCaption*>(captionScreen.get()) : nullptr;
    if (!caption) return;
    std::string text = Text(kCaptionKeyPrefix, stage, DefaultCaption(stage));
    if (stage == 1) text = Format(std::move(text), {target, hits, target});
    caption->SetCaption(text);
}

std::string TapTimingJudge::Text(std::string_view prefix, int number, std::string_view fallback) const {
    const std::string key = std::string(prefix) + std::to_string(number);
    if (const TextLookup& lookup = Lookup()) {
        if (std::optional<std::string> text = lookup(key)) return *text;
    }
    return std::string(fallback);
}

}  // namespace quorvel
