// Level buttons of a world page: each shows its level's number and saved progress, is locked or not by
// the progress rules, grows in with a stagger and an appear sound, shrinks away when its page is left
// and reports a press to the screen that set it up. The spawner builds one page of them.
#pragma once

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/coroutine/coroutine.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"

namespace quorvel {

class Transform;
struct WorldEntry;

// What a button needs of the screen that owns it.
class LevelButtonOwner {
  public:
    virtual ~LevelButtonOwner() = default;
    virtual void SetSelectedWorld(int world) = 0;
    virtual void SelectLevel(const std::string& levelName, int world, int level, Transform* buttonTransform) = 0;
    virtual void OnButtonAppeared() = 0;
    virtual bool IsBusy() const = 0;
    // Plays the appear sound; none means a silent page.
    virtual Ref<AudioSource> appearSource() const = 0;
};

class LevelButton : public Behaviour {
  public:
    // The stagger of the appearance and of the shrink, per level, and the hold before a held page grows.
    static constexpr float kAppearStagger = 0.12f;
    static constexpr float kShrinkStagger = 0.02f;
    static constexpr float kHoldSeconds = 1.0f;
    // Scale per second while growing or shrinking.
    static constexpr float kScaleRate = 6.0f;

    Ref<TextLabel> numberLabel;
    Ref<TextLabel> progressLabel;
    Ref<GameObject> unlockedContent;

    int Level() const { return level_; }
    const std::string& LevelName() const { return levelName_; }
    int World() const { return world_; }
    bool locked() const { return locked_; }

    // owner: a behaviour that is a LevelButtonOwner.
    void Setup(Ref<Behaviour> owner, std::string levelName, int world, int level, bool locked, int percent,
               bool held);
    void SetLocked(bool locked);
    // Stops what the button was doing (an appearance never reports then) and shrinks it away.
    void Hide(bool hold);
    void OnClick();

    // The displayed number: world × levels per world + level + 1.
    static int DisplayNumber(int world, int level, int levelsPerWorld);
    static constexpr const char* kProgressFormatKey = "level.progress";

  protected:
    void Awake() override;

  private:
    LevelButtonOwner* Owner() const;
    Coroutine AppearRoutine(bool held);
    Coroutine ShrinkRoutine(bool hold);

    Ref<Behaviour> owner_;
    Ref<Button> button_;
    std::string levelName_;
    int world_ = -1;
    int level_ = 0;
    bool locked_ = false;
};

class LevelButtonSpawner : public Behaviour {
  public:
    Ref<Prefab> buttonPrefab;
    Ref<Transform> buttonContainer;

    // Clears the page and builds one button per level of the world; the first button's object, none
    // for a world without levels.
    Ref<GameObject> SpawnWorld(Ref<Behaviour> owner, int world, const WorldEntry& worldEntry, bool held);
    // Destroys every level button below the spawner (gone at the end of the frame).
    void ClearButtons();
    // The buttons below the spawner that are not being destroyed, in child order.
    std::vector<Ref<LevelButton>> Buttons() const;
    Transform& container() const { return buttonContainer ? *buttonContainer : transform(); }
};

}  // namespace quorvel
