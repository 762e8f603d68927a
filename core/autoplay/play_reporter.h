// Reports a play as it goes (states, events, the ball's moves per beat, the final statistics and
// stars) to a line sink, and keeps a running hash of it so two plays can be compared.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object/component.h"

namespace quorvel {

class GameDirector;

class PlayReporter : public Behaviour {
  public:
    // The play to report. Attached from outside the scene (the executable, tests): when none is handed
    // over, the running play scene's, found at the start.
    Ref<GameDirector> director;
    using Sink = std::function<void(const std::string&)>;
    Sink sink;  // none: lines are only kept
    bool keepLines = true;

    const std::vector<std::string>& lines() const { return lines_; }
    std::uint64_t hash() const { return hash_; }
    bool finished() const { return finished_; }
    bool won() const { return won_; }
    // One per beat the ball moved on; a late tap's correction of a beat's move is not another move.
    int moves() const { return moves_; }

    void Report(const std::string& line);

  protected:
    void Start() override;

  private:
    void Subscribe();
    std::vector<std::string> lines_;
    std::uint64_t hash_ = 1469598103934665603ull;  // FNV-1a
    bool finished_ = false;
    bool won_ = false;
    bool subscribed_ = false;
    int moves_ = 0;
    std::int32_t lastBeat_ = 0;
};

}  // namespace quorvel
