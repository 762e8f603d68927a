// PlaySceneLink: the two things the progress rules read from the running play scene (the play mode
// and the board), installed by the play scene's director while it exists.
#pragma once

#include <functional>
#include <memory>

#include "model/board/board_grid.h"

namespace quorvel {

struct PlaySceneLink {
    // Empty while no director exists; the director sets both and clears them when it goes.
    static inline std::function<bool()> isRunMode;
    static inline std::function<std::shared_ptr<const BoardGrid>()> currentBoard;

    // False without a director.
    static bool IsRunMode() { return isRunMode && isRunMode(); }
    // None outside play.
    static std::shared_ptr<const BoardGrid> CurrentBoard() { return currentBoard ? currentBoard() : nullptr; }

    static void Clear() {
        isRunMode = nullptr;
        currentBoard = nullptr;
    }
};

}  // namespace quorvel
