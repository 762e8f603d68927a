// The character showcase's list and its pop-in, blink and pop-out passes.
#include "services/showcase/character_showcase.h"

#include <algorithm>

#include "engine/math/vector.h"
#include "engine/object/game_object.h"
#include "engine/random/random.h"
#include "engine/scene/prefab_types.h"
#include "model/catalog/content_catalog.h"
#include "model/log/game_log.h"

namespace quorvel {

void CharacterShowcase::Show() {
    BuildList();
    StartCoroutine(ShowcaseRoutine());
}

void CharacterShowcase::BuildList() {
    skinPaths.clear();
    skinFrames_.clear();
    Ref<ContentCatalog> catalog = ContentCatalog::Instance();
    if (!catalog) {
        GameLog::Error("character showcase: no content catalogue in the scene");
        return;
    }
    for (const CharacterEntry& entry : catalog->GetPlatformCharacters())
        if (!entry.character.advertUnlock) skinPaths.push_back(entry.character.skinPath);
}

Coroutine CharacterShowcase::ShowcaseRoutine() {
    if (!animator) {
        GameLog::Error("character showcase: no sprite animator to show the characters on");
        co_return;
    }
    if (skinPaths.empty()) {
        // Nothing to pick: the view stays empty rather than showing a leftover character.
        GameLog::Warning("character showcase: no character to show");
        animator->transform().SetLocalScale(Vector3::zero());
        co_return;
    }
    while (enabled()) {
        // The upper bound leaves the last path out whenever there are two or more: kept as the game has it.
        const int index = Random::Range(0, static_cast<int>(skinPaths.size()) - 1);
        ShowPicked(static_cast<std::size_t>(index));

        Vector3 scale = Vector3::zero();
        const Vector3 step = Vector3::one() * kScaleStep;
        // Pop in, one step per rendered frame.
        while (scale.sqrMagnitude() < kPopInSquaredLength) {
            animator->transform().SetLocalScale(scale);
            co_yield nullptr;
            if (!animator) co_return;
            scale += step;
        }
        scale = Vector3::one();
        animator->transform().SetLocalScale(scale);

        for (int repeats = Random::Range(kMinBlinks, kBlinkLimit); repeats > 0; --repeats) {
            animator->OnEnable();
            co_yield WaitForSeconds(Random::Range(kMinBlinkWait, kMaxBlinkWait));
            if (!animator) co_return;
        }

        // Pop out, one step per fixed update.
        while (scale.x > 0.0f) {
            animator->transform().SetLocalScale(scale);
            co_yield WaitForFixedUpdate();
            if (!animator) co_return;
            scale -= step;
        }
        animator->transform().SetLocalScale(Vector3::zero());
    }
}

void CharacterShowcase::ShowPicked(std::size_t index) {
    // The list is public: a list changed from outside since the frames were read starts the table afresh.
    if (skinFrames_.size() != skinPaths.size()) skinFrames_.assign(skinPaths.size(), std::nullopt);
    const std::string& path = skinPaths[index];
    std::optional<std::vector<Ref<Sprite>>>& frames = skinFrames_[index];
    // A frame gone since (the sprite library cleared) reads the folder again, as does a loader that threw.
    const bool stale =
        frames && std::any_of(frames->begin(), frames->end(), [](const Ref<Sprite>& s) { return !s; });
    if (!frames || stale) frames = CharacterSpriteAnimator::ReadSkin(path);
    if (frames) animator->ShowSkin(path, *frames);
}

void RegisterShowcasePrefabTypes() {
    RegisterCharacterPrefabTypes();
    PrefabTypes::Register<CharacterShowcase>("CharacterShowcase")
        .Field("animator", &CharacterShowcase::animator)
        .Method("Show", &CharacterShowcase::Show)
        .Method("StopAnimation", &CharacterShowcase::StopAnimation);
}

}  // namespace quorvel
