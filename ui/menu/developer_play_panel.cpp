/*
 * Shows where the play is and offers shortcuts that change it, working on the current game
 * director. The director is looked up anew on each update or action, so nothing is kept across its
 * replacement and a missing one means no work. In a generated run the ball's column is matched to
 * a chunk; otherwise the panel shows the level's numbers. The last value shown is remembered so
 * that labels are rewritten only on a change. Each shortcut asks for the developer flag itself,
 * besides the panel hiding itself on awake.
 */
#include "ui/menu/developer_play_panel.h"

#include "core/ball/ball_mover.h"
#include "core/ball/ball_view.h"
#include "core/director/game_director.h"
#include "core/run/run_generator.h"
#include "engine/object/game_object.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"
#include "ui/menu/developer_actions.h"

namespace quorvel {

namespace {

// Prefers the cell of the ball's view and falls back to the mover's landing cell when there is no
// view; without a mover there is no column.
std::optional<int> BallColumn(const GameDirector& director) {
    if (!director.ballMover) return std::nullopt;
    if (director.ballMover->view) return director.ballMover->view->GetCell().x;
    return director.ballMover->GetLandingCell().x;
}

}  // namespace

std::optional<int> FindRunChunk(const std::vector<ChunkUse>& chunks, int column) {
    // The end column belongs to the next chunk: with chunks [0, 10) and [10, 20), column 10 gives
    // index 1. If ranges overlap, the lowest index wins.
    for (std::size_t i = 0; i < chunks.size(); ++i)
        if (chunks[i].startColumn <= column && column < chunks[i].endColumn) return static_cast<int>(i);
    return std::nullopt;
}

// --- DeveloperPlayPanel ----------------------------------------------------------------------------

void DeveloperPlayPanel::Awake() {
    if (!DebugSwitches::IsDeveloperFlag()) gameObject().SetActive(false);
}

void DeveloperPlayPanel::Start() {
    ShowSwitch(false);
}

void DeveloperPlayPanel::ShowSwitch(bool on) {
    if (switchLabel) switchLabel->SetText(LanguageManager::Instance().GetTextValue(on ? kNoFallOnKey : kNoFallOffKey));
}

void DeveloperPlayPanel::Update() {
    Ref<GameDirector> director = GameDirector::Instance();
    if (!director || !infoLabel) return;
    if (director->IsRunMode()) {
        const std::optional<int> column = BallColumn(*director);
        if (!column || !director->runGenerator) return;
        const std::optional<int> chunk = FindRunChunk(director->runGenerator->chunkUses, *column);
        // A column outside every chunk keeps the last name on show instead of blanking the label.
        if (!chunk || *chunk == shownChunk_) return;
        shownChunk_ = *chunk;
        infoLabel->SetText(director->runGenerator->chunkUses[*chunk].name);
    } else if (const std::optional<LevelParams>& level = director->GetLevelParams()) {
        // The flag makes sure the first level is written even if its numbers equal the -1 both
        // fields start with. Numbers are stored from 0 and shown from 1, so world 0, level 4 reads
        // "1 - 5".
        if (levelShown_ && level->world == shownWorld_ && level->level == shownLevel_) return;
        levelShown_ = true;
        shownWorld_ = level->world;
        shownLevel_ = level->level;
        infoLabel->SetText(std::to_string(level->world + 1) + kSeparator + std::to_string(level->level + 1));
    }
}

void DeveloperPlayPanel::ToggleNoFall() {
    if (!DeveloperFlagAllows("no fall")) return;
    Ref<GameDirector> director = GameDirector::Instance();
    if (!director || !director->ballMover) return;
    // The present state is read from the mover, not from a copy in the panel, so the switch flips
    // what is really in force and the label follows it.
    const bool on = !director->ballMover->Invulnerable();
    director->ballMover->SetInvulnerable(on);
    ShowSwitch(on);
}

void DeveloperPlayPanel::WinLevel() {
    if (!DeveloperFlagAllows("win level")) return;
    if (Ref<GameDirector> director = GameDirector::Instance()) director->CompleteLevel();
}

void DeveloperPlayPanel::CollectAndWin(int count) {
    if (!DeveloperFlagAllows("collect and win")) return;
    Ref<GameDirector> director = GameDirector::Instance();
    if (!director) return;
    // Adds one pickup at cell (0, 0) per count before completing, so they are in the statistics
    // when the level ends. With a count of zero or less, or without statistics, the level is
    // completed with nothing added.
    if (PlayStats* stats = director->GetPlayStats())
        for (int i = 0; i < count; ++i)
            stats->scorePickups.push_back(GridPoint{0, 0});
    director->CompleteLevel();
}

void DeveloperPlayPanel::AddCoins() {
    if (!DeveloperFlagAllows("add coins")) return;
    // The first facade serves the process even once its scene is gone: a plain reference test.
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    if (!progress.IsNull()) progress->AddCoins(kCoinsAdded);
}

// --- RunChunkLabel ---------------------------------------------------------------------------------

void RunChunkLabel::Update() {
    Ref<GameDirector> director = GameDirector::Instance();
    // Waits until the play has left its starting state, and does nothing outside a generated run.
    if (!director || !label || director->State == PlayState::kStarting || !director->IsRunMode()) return;
    if (!director->runGenerator) return;
    const std::optional<int> column = BallColumn(*director);
    if (!column) return;
    const std::optional<int> chunk = FindRunChunk(director->runGenerator->chunkUses, *column);
    if (!chunk || *chunk == shownChunk_) return;
    shownChunk_ = *chunk;
    // The index is shown as it is, from 0, so the third chunk's text starts with "2: ".
    label->SetText(std::to_string(*chunk) + kSeparator + director->runGenerator->chunkUses[*chunk].name);
}

}  // namespace quorvel
