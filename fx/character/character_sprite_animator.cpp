// Character skin loading and frame flips.
#include "fx/character/character_sprite_animator.h"

#include <exception>

#include "engine/math/color.h"
#include "engine/object/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "model/log/game_log.h"

namespace quorvel {

void CharacterSpriteAnimator::LoadSkin(const std::string& skinPath) {
    std::vector<Ref<Sprite>> loaded;
    try {
        loaded = Sprites::LoadAll(skinPath);
    } catch (const std::exception& e) {
        GameLog::Exception(e);
        GameLog::Error("character skin could not be loaded: " + skinPath);
        return;
    }
    if (loaded.empty()) {
        GameLog::Warning("character skin has no sprites: " + skinPath);
        return;
    }
    frames_ = std::move(loaded);
    skinPath_ = skinPath;
    ShowFrame(0);
    if (Ref<Image> image = GetComponent<Image>()) image->SetColor(Color::white());
    if (Ref<SpriteRenderer> renderer = GetComponent<SpriteRenderer>()) renderer->SetColor(Color::white());
    busy = false;
}

void CharacterSpriteAnimator::OnEnable() {
    if (IsDestroyed() || !gameObject().activeInHierarchy() || busy) return;
    // A restart replaces the running idle flip instead of stacking another one.
    if (idle_) StopCoroutine(idle_);
    idle_ = StartCoroutine(CreateIdleRoutine());
}

void CharacterSpriteAnimator::StartMoveRoutine() {
    if (busy) return;
    busy = true;
    StartCoroutine(CreateMoveRoutine());
}

Coroutine CharacterSpriteAnimator::CreateIdleRoutine() {
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        if (busy) co_return;  // the move flip owns the frames
        ShowFrame(static_cast<int>(i));
        co_yield WaitForSeconds(idleFrameSeconds);
    }
    if (!busy) ShowFrame(0);
}

Coroutine CharacterSpriteAnimator::CreateMoveRoutine() {
    int i = 0;
    while (busy && !frames_.empty()) {
        ShowFrame(i);
        i = (i + 1) % static_cast<int>(frames_.size());
        co_yield WaitForSeconds(moveFrameSeconds);
    }
    ShowFrame(0);
}

Coroutine CharacterSpriteAnimator::CreateEventRoutine() {
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        ShowFrame(static_cast<int>(i));
        co_yield WaitForSeconds(eventFrameSeconds);
    }
    ShowFrame(0);
}

void CharacterSpriteAnimator::ShowFrame(int index) {
    if (index < 0 || index >= static_cast<int>(frames_.size())) return;
    shownFrame_ = index;
    // The interface image (shop and menu cards) and the sprite renderer (the board), whichever is there.
    if (Ref<Image> image = GetComponent<Image>()) image->SetSprite(frames_[index]);
    if (Ref<SpriteRenderer> renderer = GetComponent<SpriteRenderer>()) renderer->SetSprite(frames_[index]);
}

}  // namespace quorvel
