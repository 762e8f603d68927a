// Level buttons: number and progress, the lock, the staggered growth with one appear sound each at the
// master volume, the shorter shrink, a press reported to the owner, and the spawner's page.
#include "ui/widgets/level_button.h"

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "model/catalog/content_catalog.h"
#include "tests/save/facade/progress_test_support.h"

namespace quorvel {
namespace {

// Records what the buttons tell it.
class FakeOwner : public Behaviour, public LevelButtonOwner {
  public:
    int selectedWorld = -1;
    // One entry per press that got through, written as name@world/level, so a single comparison
    // checks all three arguments: "w2_l0@1/0" is level 0 of world 1.
    std::vector<std::string> selected;
    std::vector<double> appearedAt;
    bool busy = false;
    // One source serves all the buttons, so its call list gathers every appear sound of the page.
    Ref<AudioSource> source;

    void SetSelectedWorld(int world) override { selectedWorld = world; }
    void SelectLevel(const std::string& name, int world, int level, Transform*) override {
        selected.push_back(name + "@" + std::to_string(world) + "/" + std::to_string(level));
    }
    void OnButtonAppeared() override { appearedAt.push_back(Time::timeAsDouble()); }
    bool IsBusy() const override { return busy; }
    Ref<AudioSource> appearSource() const override { return source; }
};

class LevelButtonTest : public testing::ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        owner_ = GameObject::Create("Owner")->AddComponent<FakeOwner>();
        owner_->source = owner_->gameObject().AddComponent<AudioSource>();
        owner_->source->SetClip(AudioClip::Create("appear", 480, 1, 48000));
        // The prefab is built in code with the parts the tests read: two labels, the content shown
        // while unlocked, and the Button that raises the clicks.
        prefab_ = Prefabs::Register("test/level_button", [] {
            Ref<GameObject> go = GameObject::Create("Level button");
            go->AddComponent<Button>();
            Ref<LevelButton> b = go->AddComponent<LevelButton>();
            b->numberLabel = GameObject::Create("Number")->AddComponent<TextLabel>();
            b->numberLabel->transform().SetParent(&go->transform(), false);
            b->progressLabel = GameObject::Create("Progress")->AddComponent<TextLabel>();
            b->progressLabel->transform().SetParent(&go->transform(), false);
            b->unlockedContent = GameObject::Create("Unlocked");
            b->unlockedContent->transform().SetParent(&go->transform(), false);
            return go;
        });
        spawner_ = GameObject::Create("Spawner")->AddComponent<LevelButtonSpawner>();
        spawner_->buttonPrefab = prefab_;
        // Each test spawns these levels under whichever world index it passes to SpawnWorld, so
        // the "w2_" names turn up in worlds 0 and 1 as well.
        world_.name = "Test";
        for (int i = 0; i < 9; ++i)
            world_.levels.push_back("w2_l" + std::to_string(i));
    }
    // Returns the volumes of the one-shot sounds in playing order, not their times: a PlayOneShot
    // call keeps its volume as the argument. Other kinds of call on the source are skipped.
    std::vector<double> SoundsAt() const {
        std::vector<double> at;
        for (const AudioSourceCall& c : owner_->source->calls())
            if (c.kind == AudioSourceCall::Kind::PlayOneShot) at.push_back(c.argument);
        return at;
    }

    Ref<FakeOwner> owner_;
    Ref<Prefab> prefab_;
    Ref<LevelButtonSpawner> spawner_;
    WorldEntry world_;
};

// The records are written before the page is spawned, and the labels are read straight after it
// with no frame run, so SpawnWorld itself must fill them in.
TEST_F(LevelButtonTest, ThePageShowsNumbersProgressAndLocksFromTheSavedProgress) {
    progress().GetLevelRecord(2, 0).progress = 1.0f;
    progress().GetLevelRecord(2, 0).completed = true;
    progress().GetLevelRecord(2, 1).progress = 0.125f;
    progress().GetLevelRecord(2, 4).progress = 0.5f;
    progress().UnlockAllLevels();
    Ref<GameObject> first = spawner_->SpawnWorld(owner_, 2, world_, false);
    std::vector<Ref<LevelButton>> buttons = spawner_->Buttons();
    ASSERT_EQ(buttons.size(), 9u);
    EXPECT_EQ(first, buttons[0]->gameObjectRef());
    struct Case {
        int level;
        const char* number;
        const char* progress;
    };
    // Numbers run on across worlds, nine to a world: world 2 level 0 gives 2 × 9 + 0 + 1 = 19 and
    // level 8 gives 27. The half percent of 0.125 is not rounded up, so 12.5 shows as 12%.
    for (const Case& c : {Case{0, "19", "100%"}, Case{1, "20", "12%"}, Case{4, "23", "50%"}, Case{8, "27", "0%"}}) {
        EXPECT_EQ(buttons[c.level]->numberLabel->text(), c.number) << c.level;
        EXPECT_EQ(buttons[c.level]->progressLabel->text(), c.progress) << c.level;
        EXPECT_EQ(buttons[c.level]->LevelName(), world_.levels[c.level]);
    }
    WorldEntry empty;
    EXPECT_FALSE(spawner_->SpawnWorld(owner_, 0, empty, false)) << "no levels, no first button";
}

TEST_F(LevelButtonTest, ButtonsGrowInTheirStaggerWithOneSoundEachAtTheMasterVolume) {
    progress().SetMasterVolume(0.4f);
    const double start = Time::timeAsDouble();
    spawner_->SpawnWorld(owner_, 0, world_, false);
    // At 60 frames a second this is 3.3 s, well past the last button, which is done at about 8 ×
    // 0.12 + 0.17 = 1.13 s.
    Engine::RunFrames(200);
    ASSERT_EQ(owner_->appearedAt.size(), 9u);
    // Level n starts after n × 0.12 s and takes about 1/6 s to grow.
    for (int level = 0; level < 9; ++level)
        EXPECT_NEAR(owner_->appearedAt[level] - start, level * 0.12 + 0.17, 0.03) << level;
    const std::vector<double> volumes = SoundsAt();
    ASSERT_EQ(volumes.size(), 9u);
    for (double v : volumes)
        EXPECT_NEAR(v, 0.4, 1e-6);
    for (const Ref<LevelButton>& b : spawner_->Buttons())
        EXPECT_EQ(b->transform().localScale(), Vector3(1, 1, 1));

    // A held page waits a second more.
    owner_->appearedAt.clear();
    const double again = Time::timeAsDouble();
    // The same spawner makes the page a second time. Exactly nine reports must follow, so the
    // buttons of the first page may not report again.
    spawner_->SpawnWorld(owner_, 0, world_, true);
    Engine::RunFrames(300);
    ASSERT_EQ(owner_->appearedAt.size(), 9u);
    // For the last button: 1 s of holding, 8 × 0.12 = 0.96 s of stagger and 0.17 s of growth make
    // 2.13 s.
    EXPECT_NEAR(owner_->appearedAt[8] - again, 1.0 + 0.96 + 0.17, 0.03);
}

TEST_F(LevelButtonTest, HideStopsTheGrowthAndShrinksInTheShorterStagger) {
    spawner_->SpawnWorld(owner_, 0, world_, false);
    // Five frames are 0.083 s: level 0 is still growing and level 1, due at 0.12 s, has not begun,
    // so Hide meets both a running growth and waiting ones.
    Engine::RunFrames(5);
    std::vector<Ref<LevelButton>> buttons = spawner_->Buttons();
    for (const Ref<LevelButton>& b : buttons)
        b->Hide(false);
    Engine::RunFrames(10);  // 1/6 s: the first has shrunk away, the last waited 0.16 s
    EXPECT_EQ(buttons[0]->transform().localScale(), Vector3(0, 0, 0));
    Engine::RunFrames(100);
    for (const Ref<LevelButton>& b : buttons)
        EXPECT_EQ(b->transform().localScale(), Vector3(0, 0, 0));
    EXPECT_TRUE(owner_->appearedAt.empty()) << "a button hidden before it appeared never reports";
    EXPECT_TRUE(SoundsAt().empty());
}

TEST_F(LevelButtonTest, APressSelectsThroughTheOwnerUnlessLockedOrBusy) {
    spawner_->SpawnWorld(owner_, 1, world_, false);  // world 1 without progress: all but level 0 locked
    Engine::RunFrames(200);
    std::vector<Ref<LevelButton>> buttons = spawner_->Buttons();
    ASSERT_TRUE(buttons[1]->locked());
    EXPECT_FALSE(buttons[1]->unlockedContent->activeSelf());
    EXPECT_FALSE(buttons[1]->GetComponent<Button>()->enabled()) << "a locked button takes no presses";
    EXPECT_EQ(buttons[1]->transform().localScale(), Vector3(1, 1, 1)) << "but animates like the others";

    // OnClick is called directly here, past the Button, so the LevelButton itself must ask the
    // owner whether it is busy.
    owner_->busy = true;
    buttons[0]->OnClick();
    EXPECT_TRUE(owner_->selected.empty());
    owner_->busy = false;
    // This press goes through the Button's event, which also shows that the LevelButton listens to
    // it.
    buttons[0]->GetComponent<Button>()->onClick.Raise();
    EXPECT_EQ(owner_->selectedWorld, 1);
    // A single entry: the press made while busy was dropped, not kept for later.
    EXPECT_EQ(owner_->selected, (std::vector<std::string>{"w2_l0@1/0"}));
}

}  // namespace
}  // namespace quorvel
