// CharacterSpriteAnimator: shows a character skin (a folder of sprite frames) on a UI image, a sprite
// renderer or both, and plays its three short frame sequences: the blink, the looping cycle and the pose.
//
// Frames of a skin, by index in the set (sorted by path, so "frame_0" ... "frame_7"):
//   0 rest (every sequence ends on it), 1 blink, 2 and 3 the two poses, kCycleTable the looping cycle.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"
#include "engine/render/sprite.h"

namespace quorvel {

class Image;
class SpriteRenderer;

class CharacterSpriteAnimator : public Behaviour {
  public:
    static constexpr int kRestFrame = 0;
    static constexpr int kBlinkFrame = 1;
    static constexpr std::array<int, 2> kPoseFrames = {2, 3};
    // The cycle shows entries 1 to 6 and then entry 0, round and round: a bob that passes through rest.
    static constexpr std::array<int, 7> kCycleTable = {0, 4, 5, 6, 7, 6, 5};
    // The frames a complete skin holds.
    static constexpr int kSkinFrameCount = 8;

    static constexpr float kBlinkSeconds = 0.1f;
    static constexpr float kCycleStepSeconds = 0.1f;
    static constexpr float kPoseSeconds = 0.25f;

    // Every sprite under the resources folder becomes the set; the first is shown in opaque white on the
    // image and the sprite renderer, and the cycle is told to stop. A folder without sprites keeps the
    // (empty) set it got, logs two errors and leaves the displays and the cycle as they were.
    void LoadSkin(const std::string& skinPath);
    // The skin's frames as LoadSkin reads them, sorted by path; none, with the two errors logged, when
    // the loader throws.
    static std::optional<std::vector<Ref<Sprite>>> ReadSkin(const std::string& skinPath);
    // Shows frames read earlier by ReadSkin exactly as LoadSkin would, without listing the folder again:
    // a parade that comes back to a character allocates nothing.
    void ShowSkin(const std::string& skinPath, const std::vector<Ref<Sprite>>& frames);
    // The image's colour; the sprite renderer keeps its own.
    void SetTint(float r, float g, float b, float a);
    // The image becomes transparent and shows no sprite; the sprite renderer is left alone.
    void Clear();

    // A blink, when the object is active and no cycle runs. Also the engine's enable message, which
    // blinks whatever skin is loaded (none at first: then it ends at once).
    void OnEnable() override;
    // Starts the cycle unless it already runs; it runs until StopCycle or a new skin.
    void StartCycle();
    // The running cycle ends at its next step, back on the rest frame.
    void StopCycle() { cycling_ = false; }
    // One of the two pose frames for a quarter second, on the sprite renderer only.
    void PlayPose();

    bool cycling() const { return cycling_; }
    const std::vector<Strong<Sprite>>& sprites() const { return sprites_; }
    // The folder the set came from.
    const std::string& skinPath() const { return skinPath_; }
    const Ref<Image>& image() const { return image_; }
    const Ref<SpriteRenderer>& spriteRenderer() const { return spriteRenderer_; }

  protected:
    // The displays are looked up once, here: this object first, then its active children.
    void Awake() override;

  private:
    Coroutine BlinkRoutine();
    Coroutine CycleRoutine();
    Coroutine PoseRoutine();

    // The frame of that index; frame 0 (logged once per skin) when the set is shorter; none when empty.
    const Strong<Sprite>* Frame(int index);
    void ShowOnImage(int index);
    void ShowOnRenderer(int index);

    Ref<Image> image_;
    Ref<SpriteRenderer> spriteRenderer_;
    std::vector<Strong<Sprite>> sprites_;  // the animator keeps its skin's pictures serving
    std::string skinPath_;
    bool cycling_ = false;
    bool shortSetReported_ = false;
};

// Lets prefab files carry the animator and their events call its sequences.
void RegisterCharacterPrefabTypes();

}  // namespace quorvel
