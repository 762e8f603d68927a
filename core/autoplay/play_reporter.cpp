// Play reporter: one line per state change, event and move, hashed as it goes.
#include "core/autoplay/play_reporter.h"

#include "core/ball/ball_mover.h"
#include "core/ball/ball_view.h"
#include "core/director/game_director.h"
#include "core/session/play_session.h"

namespace quorvel {

namespace {
// These words go into the reported lines and so into the hash: rewording one changes the hash of
// every play that contains such a move.
const char* KindName(MoveKind kind) {
    switch (kind) {
        case MoveKind::Hop:
            return "hop";
        case MoveKind::Jump:
            return "jump";
        case MoveKind::Climb:
            return "climb";
        case MoveKind::ToLauncher:
            return "to launcher";
        case MoveKind::Launch:
            return "launch";
        case MoveKind::Slide:
            return "slide";
        case MoveKind::JumpDown:
            return "jump down";
        case MoveKind::HopDown:
            return "hop down";
        default:
            return "none";
    }
}
}  // namespace

// Feeds the line into a running FNV-1a hash, xor first and then multiply, so both the text and the
// order of the lines count. The hash is updated whether or not lines are kept or a sink is set.
void PlayReporter::Report(const std::string& line) {
    // Read as unsigned char so that bytes above 127 are not sign-extended in the xor.
    for (unsigned char c : line) {
        hash_ ^= c;
        hash_ *= 1099511628211ull;
    }
    // The line end is hashed too, so "ab" then "c" differs from "a" then "bc".
    hash_ ^= '\n';
    hash_ *= 1099511628211ull;
    if (keepLines) lines_.push_back(line);
    if (sink) sink(line);
}

void PlayReporter::Start() {
    if (!director) director = GameDirector::Instance();
    Subscribe();
}

// Without a director it returns before setting the flag, so a later call can still subscribe; once
// set, the flag keeps events from being reported twice.
void PlayReporter::Subscribe() {
    if (!director || subscribed_) return;
    GameDirector* d = director.get();
    subscribed_ = true;
    // Handlers capture this by value, since the local is gone when they run. A null cell reads
    // "-".
    auto cellText = [](const CellRef& c) {
        return c ? "(" + std::to_string(c->position.x) + "," + std::to_string(c->position.y) + ")"
                 : std::string("-");
    };
    d->LevelLoaded.AddOwned(this, [this] { Report("level loaded"); });
    d->BallReady.AddOwned(
        this, [this](int character) { Report("ball ready, character " + std::to_string(character)); });
    d->PlayStarted.AddOwned(this, [this] { Report("play started"); });
    d->PickupReached.AddOwned(this, [this, cellText](const CellRef& c) {
        // Kind -1 stands for a missing cell or a cell without a pickup.
        Report("pickup " + std::to_string(c && c->pickup ? c->pickup->kind : -1) + " at " + cellText(c));
    });
    d->CheckpointReached.AddOwned(
        this, [this, cellText](const CellRef& c) { Report("checkpoint at " + cellText(c)); });
    d->LevelFailed.AddOwned(this, [this] { Report("level failed"); });
    d->LevelCompleted.AddOwned(this, [this] { Report("level completed"); });
    d->LifeUsed.AddOwned(this, [this] { Report("life used"); });
    d->PlayFinished.AddOwned(this, [this](bool won) {
        // Set before the report, so a sink called with the final line already sees the result.
        finished_ = true;
        won_ = won;
        std::string line = won ? "finished: won" : "finished: lost";
        if (director) {
            // The state is written as its number, so reordering PlayState changes the hash.
            line += ", state " + std::to_string(static_cast<int>(director->State));
            if (PlayStats* s = director->GetPlayStats()) {
                // Adding 0.5 before the cast rounds to the nearest percent: 0.426 becomes 43.1 and
                // then 43.
                line += ", progress " + std::to_string(static_cast<int>(s->progress * 100.0f + 0.5f)) + "%";
                line += ", pickups " + std::to_string(s->GetCollectedCount()) + "+" +
                        std::to_string(s->GetSecondCount());
                line += ", stars " + std::to_string(PlaySession::StarsFor(s->GetCollectedCount()));
            }
            line += ", moves " + std::to_string(moves_);
        }
        Report(line);
    });
    // The mover must exist by now: the flag is already set, so a later call would not add this
    // handler.
    if (d->ballMover) {
        d->ballMover->Stepped.AddOwned(this, [this](StepInfo step) {
            // A late tap corrects the beat's move: one move, reported as corrected.
            const bool corrected = moves_ > 0 && step.beatIndex == lastBeat_;
            // Beats 4, 5, 5 count as two moves, the third step being a correction. The test for
            // moves_ > 0 keeps the first step from ever passing as one.
            if (!corrected) ++moves_;
            lastBeat_ = step.beatIndex;
            // Where the ball goes; the view still shows where it comes from.
            GridPoint cell;
            if (director && director->ballMover) cell = director->ballMover->GetLandingCell();
            // A corrected jump on beat 5 reads "beat 5: corrected to jump to (6,1)".
            Report("beat " + std::to_string(step.beatIndex) + ": " + (corrected ? "corrected to " : "") +
                   std::string(KindName(step.kind)) + " to (" + std::to_string(cell.x) + "," +
                   std::to_string(cell.y) + ")");
        });
    }
}

}  // namespace quorvel
