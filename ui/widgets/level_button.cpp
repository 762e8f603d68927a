// Level buttons and their spawner.
#include "ui/widgets/level_button.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/object/transform.h"
#include "model/catalog/content_catalog.h"
#include "model/config/game_config.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"
#include "save/facade/progress_facade.h"

namespace quorvel {

// World and level both count from 0, and the numbering runs on across worlds: with 9 levels per
// world, world 2, level 3 shows 2 * 9 + 3 + 1 = 22.
int LevelButton::DisplayNumber(int world, int level, int levelsPerWorld) {
    return world * levelsPerWorld + level + 1;
}

void LevelButton::Awake() {
    button_ = GetComponent<Button>();
    if (button_) button_->onClick.Add(this, &LevelButton::OnClick);
    transform().SetLocalScale(Vector3(0, 0, 0));
}

// The owner is stored as a plain behaviour, so this casts across to the interface. The result is
// null when no owner is set or when the behaviour does not implement LevelButtonOwner, and callers
// must check for that.
LevelButtonOwner* LevelButton::Owner() const {
    return owner_ ? dynamic_cast<LevelButtonOwner*>(owner_.get()) : nullptr;
}

// The fields are stored before the routine starts because AppearRoutine takes its stagger from
// level_ and its callbacks from owner_. Without a config the numbering falls back to 9 levels per
// world.
void LevelButton::Setup(Ref<Behaviour> owner, std::string levelName, int world, int level, bool locked,
                        int percent, bool held) {
    owner_ = std::move(owner);
    levelName_ = std::move(levelName);
    world_ = world;
    level_ = level;
    Ref<GameConfig> config = GameConfig::Instance();
    const int perWorld = config ? config->levelsPerWorld : 9;
    if (numberLabel) numberLabel->SetText(std::to_string(DisplayNumber(world, level, perWorld)));
    if (progressLabel)
        progressLabel->SetText(
            FormatText(LanguageManager::Instance().GetTextValue(kProgressFormatKey), {std::to_string(percent)}));
    SetLocked(locked);
    StartCoroutine(AppearRoutine(held));
}

void LevelButton::SetLocked(bool locked) {
    locked_ = locked;
    if (unlockedContent) unlockedContent->SetActive(!locked);
    if (button_) button_->SetEnabled(!locked);
}

void LevelButton::Hide(bool hold) {
    // Both routines write the local scale every frame, so a running appearance has to stop before
    // the shrink starts or the two would fight over it.
    StopAllCoroutines();
    StartCoroutine(ShrinkRoutine(hold));
}

// A press is dropped while the owner is busy or absent. locked_ is not tested here: what holds
// back a locked level is SetLocked disabling the button. The world is selected before the level,
// so the owner already has it when SelectLevel runs.
void LevelButton::OnClick() {
    LevelButtonOwner* owner = Owner();
    if (!owner || owner->IsBusy()) return;
    owner->SetSelectedWorld(world_);
    owner->SelectLevel(levelName_, world_, level_, &transform());
}

Coroutine LevelButton::AppearRoutine(bool held) {
    transform().SetLocalScale(Vector3(0, 0, 0));
    if (held) co_yield WaitForSeconds(kHoldSeconds);
    // Buttons grow in one after another: level 0 waits 0 s, level 5 waits 5 * 0.12 = 0.6 s, on top
    // of the hold.
    co_yield WaitForSeconds(static_cast<float>(level_) * kAppearStagger);
    Vector3 value(0, 0, 0);
    // The three components stay equal, so a squared length below 3 means a scale below 1. At 6 per
    // second the growth takes about a sixth of a second.
    while (value.sqrMagnitude() < 3.0f && value.x >= 0.0f) {
        const float grow = Time::deltaTime() * kScaleRate;
        value = value + Vector3(grow, grow, grow);
        transform().SetLocalScale(value);
        co_yield nullptr;
    }
    // The last step usually overshoots 1, so the exact size is set here.
    transform().SetLocalScale(Vector3(1, 1, 1));
    LevelButtonOwner* owner = Owner();
    if (!owner) {
        GameLog::Error("LevelButton: '" + gameObject().name() + "' has no owner to report its appearance to");
        co_return;
    }
    // The owner is told before the sound is looked up, so a page without an appear source still
    // counts its buttons.
    owner->OnButtonAppeared();
    if (Ref<AudioSource> source = owner->appearSource()) {
        Ref<ProgressFacade> progress = ProgressFacade::Instance();
        source->PlayOneShot(source->clip(), progress.IsNull() ? 1.0f : progress->GetMasterVolume());
    }
}

Coroutine LevelButton::ShrinkRoutine(bool hold) {
    if (hold) co_yield WaitForSeconds(kHoldSeconds);
    co_yield WaitForSeconds(static_cast<float>(level_) * kShrinkStagger);
    // Starting from the present scale lets a button that was hidden half grown shrink from where
    // it stands.
    Vector3 value = transform().localScale();
    // The length test ends the loop at a scale of about 0.06. The test on x catches a long frame
    // that steps past zero: 0.5 less 0.6 gives -0.1, whose squared length of 0.03 would otherwise
    // keep the loop running with an ever larger negative scale.
    while (value.sqrMagnitude() > 0.01f && value.x > 0.0f) {
        const float shrink = Time::deltaTime() * kScaleRate;
        value = value - Vector3(shrink, shrink, shrink);
        transform().SetLocalScale(value);
        co_yield nullptr;
    }
    transform().SetLocalScale(Vector3(0, 0, 0));
}

std::vector<Ref<LevelButton>> LevelButtonSpawner::Buttons() const {
    std::vector<Ref<LevelButton>> found;
    for (Transform* child : container().children())
        if (Ref<LevelButton> b = child->gameObject().GetComponent<LevelButton>()) found.push_back(b);
    return found;
}

void LevelButtonSpawner::ClearButtons() {
    // Buttons returns its own list, so destroying objects does not disturb the walk over the
    // container's children.
    for (const Ref<LevelButton>& b : Buttons())
        Destroy(b->gameObjectRef());
}

Ref<GameObject> LevelButtonSpawner::SpawnWorld(Ref<Behaviour> owner, int world, const WorldEntry& worldEntry,
                                               bool held) {
    ClearButtons();
    if (!buttonPrefab) {
        GameLog::Error("LevelButtonSpawner: no button prefab; the page stays empty");
        return {};
    }
    Ref<ProgressFacade> progress = ProgressFacade::Instance();
    Ref<GameObject> first;
    for (int i = 0; i < static_cast<int>(worldEntry.levels.size()); ++i) {
        // Saved progress is a fraction, shown as a whole percentage: 0.456 becomes 46.
        const int percent =
            progress.IsNull() ? 0 : Mathf::RoundToInt(progress->GetLevelRecord(world, i).progress * 100.0f);
        // Without saved progress only the first level is open.
        const bool locked = progress.IsNull() ? i > 0 : !progress->IsLevelUnlocked(world, i);
        Ref<LevelButton> button = InstantiateAs<LevelButton>(buttonPrefab, nullptr);
        if (!button) {
            GameLog::Error("LevelButtonSpawner: the button prefab has no level button");
            // Every level uses the same prefab, so the next copy would fail in the same way.
            break;
        }
        button->transform().SetParent(&container(), true);
        button->transform().SetLocalScale(Vector3(1, 1, 1));
        button->Setup(owner, worldEntry.levels[static_cast<std::size_t>(i)], world, i, locked, percent, held);
        if (!first) first = button->gameObjectRef();
    }
    return first;
}

}  // namespace quorvel
