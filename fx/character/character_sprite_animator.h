// CharacterSpriteAnimator: the ball character's skin (a folder of sprite frames) and its idle, move and
// event frame flips.
#pragma once

#include <string>
#include <vector>

#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"
#include "engine/render/sprite.h"

namespace quorvel {

class CharacterSpriteAnimator : public Behaviour {
  public:
    // A move flip is running; StartMoveRoutine sets it, LoadSkin clears it, and the ball view clears it
    // when the music leaves a section and when the ball fails.
    bool busy = false;
    float idleFrameSeconds = 0.12f;
    float moveFrameSeconds = 0.08f;
    float eventFrameSeconds = 0.05f;

    // Every sprite in that resources folder becomes a frame and the first one is shown in white. A
    // folder without sprites, or a load that throws, is logged and changes nothing.
    void LoadSkin(const std::string& skinPath);

    // Engine enable message, also called to restart the idle flip: starts it unless busy or inactive.
    void OnEnable() override;

    // Starts the move flip once; it runs until busy is cleared.
    void StartMoveRoutine();

    // One quick pass through the frames; the caller runs it as a coroutine on this component.
    Coroutine CreateEventRoutine();
    Coroutine CreateIdleRoutine();
    Coroutine CreateMoveRoutine();

    const std::vector<Ref<Sprite>>& frames() const { return frames_; }
    const std::string& skinPath() const { return skinPath_; }
    // Index of the frame shown, -1 before a skin is loaded.
    int shownFrame() const { return shownFrame_; }

  private:
    void ShowFrame(int index);

    std::vector<Ref<Sprite>> frames_;
    std::string skinPath_;
    int shownFrame_ = -1;
    CoroutineHandle idle_;
};

}  // namespace quorvel
