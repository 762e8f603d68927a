// Character skin loading, tint and clear, and the blink, cycle and pose sequences.
#include "fx/character/character_sprite_animator.h"

#include <exception>
#include <string_view>

#include "engine/math/color.h"
#include "engine/object/game_object.h"
#include "engine/random/random.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/prefab_types.h"
#include "engine/ui/graphic.h"
#include "model/log/game_log.h"

namespace quorvel {

namespace {

// A complete skin holds every frame the sequences name.
constexpr bool NamesOnlyFramesOfACompleteSkin() {
    for (int f : CharacterSpriteAnimator::kCycleTable)
        if (f < 0 || f >= CharacterSpriteAnimator::kSkinFrameCount) return false;
    for (int f : CharacterSpriteAnimator::kPoseFrames)
        if (f < 0 || f >= CharacterSpriteAnimator::kSkinFrameCount) return false;
    return CharacterSpriteAnimator::kBlinkFrame < CharacterSpriteAnimator::kSkinFrameCount;
}
static_assert(NamesOnlyFramesOfACompleteSkin());

}  // namespace

void CharacterSpriteAnimator::Awake() {
    image_ = GetComponentInChildren<Image>();
    spriteRenderer_ = GetComponentInChildren<SpriteRenderer>();
}

namespace {

// Two errors, the fault and then the path, for a loader that throws and for an empty set alike.
void ReportUnshownSkin(std::string_view fault, const std::string& skinPath) {
    GameLog::Error(fault);
    GameLog::Error("character skin could not be shown: " + skinPath);
}

}  // namespace

void CharacterSpriteAnimator::LoadSkin(const std::string& skinPath) {
    if (std::optional<std::vector<Ref<Sprite>>> frames = ReadSkin(skinPath)) ShowSkin(skinPath, *frames);
}

std::optional<std::vector<Ref<Sprite>>> CharacterSpriteAnimator::ReadSkin(const std::string& skinPath) {
    try {
        return Sprites::LoadAll(skinPath);
    } catch (const std::exception& e) {
        ReportUnshownSkin(e.what(), skinPath);
        return std::nullopt;
    }
}

void CharacterSpriteAnimator::ShowSkin(const std::string& skinPath, const std::vector<Ref<Sprite>>& frames) {
    // Both keep their capacity from the last skin, so showing a skin again allocates nothing.
    sprites_.assign(frames.begin(), frames.end());
    skinPath_ = skinPath;
    shortSetReported_ = false;
    if (sprites_.empty()) {
        // Nothing to show: the displays keep their picture and the cycle its flag.
        ReportUnshownSkin("character skin has no frames", skinPath);
        return;
    }
    if (image_) {
        image_->SetSprite(sprites_[kRestFrame]);
        image_->SetColor(Color::white());
    }
    if (spriteRenderer_) {
        spriteRenderer_->SetSprite(sprites_[kRestFrame]);
        spriteRenderer_->SetColor(Color::white());
    }
    cycling_ = false;
}

void CharacterSpriteAnimator::SetTint(float r, float g, float b, float a) {
    if (image_) image_->SetColor(Color(r, g, b, a));
}

void CharacterSpriteAnimator::Clear() {
    if (!image_) return;
    image_->SetColor(Color(1.0f, 1.0f, 1.0f, 0.0f));
    image_->SetSprite(nullptr);
}

void CharacterSpriteAnimator::OnEnable() {
    if (IsDestroyed() || !gameObject().activeInHierarchy() || cycling_) return;
    StartCoroutine(BlinkRoutine());
}

void CharacterSpriteAnimator::StartCycle() {
    if (cycling_) return;
    cycling_ = true;
    StartCoroutine(CycleRoutine());
}

void CharacterSpriteAnimator::PlayPose() {
    StartCoroutine(PoseRoutine());
}

Coroutine CharacterSpriteAnimator::BlinkRoutine() {
    if (sprites_.empty() || cycling_) co_return;
    ShowOnImage(kBlinkFrame);
    ShowOnRenderer(kBlinkFrame);
    co_yield WaitForSeconds(kBlinkSeconds);
    ShowOnImage(kRestFrame);
    ShowOnRenderer(kRestFrame);
}

Coroutine CharacterSpriteAnimator::CycleRoutine() {
    if (sprites_.empty()) co_return;
    std::size_t step = 0;
    // A stop followed by a start within one step leaves this loop running: it only sees the flag.
    while (cycling_) {
        step = (step + 1) % kCycleTable.size();
        ShowOnRenderer(kCycleTable[step]);
        co_yield WaitForSeconds(kCycleStepSeconds);
    }
    ShowOnRenderer(kRestFrame);
}

Coroutine CharacterSpriteAnimator::PoseRoutine() {
    // Not in the cycle's way: a pose and a running cycle overwrite each other's frame until one ends.
    const int pose = Random::Range(0, 2) == 1 ? kPoseFrames[1] : kPoseFrames[0];
    ShowOnRenderer(pose);
    co_yield WaitForSeconds(kPoseSeconds);
    ShowOnRenderer(kRestFrame);
}

const Strong<Sprite>* CharacterSpriteAnimator::Frame(int index) {
    if (sprites_.empty()) return nullptr;
    if (index >= 0 && static_cast<std::size_t>(index) < sprites_.size()) return &sprites_[index];
    if (!shortSetReported_) {
        shortSetReported_ = true;
        GameLog::Warning("character skin " + skinPath_ + " has " + std::to_string(sprites_.size()) +
                         " frames, not frame " + std::to_string(index) + ": showing frame 0 instead");
    }
    return &sprites_[kRestFrame];
}

void CharacterSpriteAnimator::ShowOnImage(int index) {
    if (!image_) return;
    if (const Strong<Sprite>* sprite = Frame(index)) image_->SetSprite(*sprite);
}

void CharacterSpriteAnimator::ShowOnRenderer(int index) {
    if (!spriteRenderer_) return;
    if (const Strong<Sprite>* sprite = Frame(index)) spriteRenderer_->SetSprite(*sprite);
}

void RegisterCharacterPrefabTypes() {
    PrefabTypes::Register<CharacterSpriteAnimator>("CharacterSpriteAnimator")
        .Method("StartCycle", &CharacterSpriteAnimator::StartCycle)
        .Method("StopCycle", &CharacterSpriteAnimator::StopCycle)
        .Method("PlayPose", &CharacterSpriteAnimator::PlayPose)
        .Method("Clear", &CharacterSpriteAnimator::Clear);
}

}  // namespace quorvel
