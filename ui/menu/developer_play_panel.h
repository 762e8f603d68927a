// The play scene's developer shortcuts (DeveloperPlayPanel: no-fall switch, win, collect and win, coins,
// and where the play is), shown only with the developer flag on, and RunChunkLabel, which names the
// generated run's chunk under the ball. Both write their labels only when what they show changes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/object/component.h"
#include "engine/ui/text_label.h"

namespace quorvel {

struct ChunkUse;
class GameDirector;

// The first chunk whose columns [start, end) hold the column; none when no chunk does.
std::optional<int> FindRunChunk(const std::vector<ChunkUse>& chunks, int column);

class DeveloperPlayPanel : public Behaviour {
  public:
    static constexpr const char* kNoFallOnKey = "developer.no_fall.on";
    static constexpr const char* kNoFallOffKey = "developer.no_fall.off";
    static constexpr const char* kSeparator = " - ";
    static constexpr int kCoinsAdded = 100;

    Ref<TextLabel> switchLabel;
    Ref<TextLabel> infoLabel;

    void ToggleNoFall();
    void WinLevel();
    void CollectAndWin(int count);
    void AddCoins();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void ShowSwitch(bool on);
    int shownChunk_ = -1;
    bool levelShown_ = false;
    int shownWorld_ = -1;
    int shownLevel_ = -1;
};

class RunChunkLabel : public Behaviour {
  public:
    static constexpr const char* kSeparator = ": ";

    Ref<TextLabel> label;

  protected:
    void Update() override;

  private:
    int shownChunk_ = -1;
};

}  // namespace quorvel
