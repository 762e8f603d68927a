// Character showcase: who is eligible and who gets picked, the pass's pop-in (per frame), blinks and
// pop-out (per fixed step) on the fixed frame clock, stopping and disabling, and an empty parade.
#include "services/showcase/character_showcase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/object/game_object.h"
#include "engine/random/random.h"
#include "engine/render/sprite.h"
#include "engine/scene/prefab_file.h"
#include "engine/ui/graphic.h"
#include "model/catalog/content_catalog.h"
#include "model/log/game_log.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kFixedStep = 0.02;
constexpr const char* kSkinFolder = "test/showcase/";

struct Sample {
    double time;
    bool fixed;  // taken in a fixed step, else at the end of a frame
    float scale;
    std::string skin;
    int frame;  // the image's frame, -1 for none
};

// Records the view's scale, skin and frame in every fixed step and at the end of every frame.
class ShowcaseProbe : public Behaviour {
  public:
    Ref<CharacterSpriteAnimator> view;
    std::vector<Sample> samples;

  protected:
    void FixedUpdate() override { Record(true); }
    void LateUpdate() override { Record(false); }

  private:
    void Record(bool fixed) {
        const Strong<Sprite>& sprite = view->image()->sprite();
        samples.push_back({Time::time(), fixed, view->transform().localScale().x,
                           sprite ? sprite->texture() : std::string(),
                           sprite ? std::stoi(sprite->name().substr(1)) : -1});
    }
};

CharacterEntry Character(int id, const std::string& skin, bool advertUnlock = false, bool music = false) {
    CharacterEntry e;
    e.id = id;
    e.character.skinPath = kSkinFolder + skin;
    e.character.advertUnlock = advertUnlock;
    e.character.music = music;
    return e;
}

class CharacterShowcaseTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlatformInfo::SetForTests(PlatformInfo::kPhone);
        RegisterSkins("");
        catalog_ = GameObject::Create("Catalog")->AddComponent<ContentCatalog>();
        // Six characters: one unlocked by adverts, one with its own music, one hidden on this platform.
        catalog_->characters = {Character(0, "pip"),         Character(1, "bramble"),
                                Character(2, "ember", true), Character(3, "tide", false, true),
                                Character(4, "glimmer"),     Character(5, "nimbus")};
        catalog_->phoneExclusions = {4};
        catalog_->Build();

        Ref<GameObject> home = GameObject::Create("Home");
        showcase_ = home->AddComponent<CharacterShowcase>();
        Ref<GameObject> view = GameObject::Create("View");
        view->transform().SetParent(&home->transform(), false);
        view->AddComponent<Image>();
        showcase_->animator = view->AddComponent<CharacterSpriteAnimator>();
        probe_ = GameObject::Create("Probe")->AddComponent<ShowcaseProbe>();
        probe_->view = showcase_->animator;
        Engine::RunFrame();
    }
    void TearDown() override {
        PlatformInfo::SetForTests(std::nullopt);
        EngineTest::TearDown();
    }

    // Every skin's frames, their texture named after the skin folder and the tag.
    static void RegisterSkins(const std::string& tag) {
        for (const char* skin : {"pip", "bramble", "ember", "tide", "glimmer", "nimbus"})
            for (int f = 0; f < CharacterSpriteAnimator::kSkinFrameCount; ++f) {
                std::string name = "f";
                name += std::to_string(f);
                Sprites::Register(
                    kSkinFolder + std::string(skin) + "/" + name,
                    Sprite::Create(name, kSkinFolder + std::string(skin) + tag, Rect{0, 0, 8, 8}));
            }
    }

    float Scale() const { return showcase_->animator->transform().localScale().x; }
    std::string Skin() const { return showcase_->animator->skinPath(); }

    Ref<ContentCatalog> catalog_;
    Ref<CharacterShowcase> showcase_;
    Ref<ShowcaseProbe> probe_;
};

TEST_F(CharacterShowcaseTest, PicksAmongThePlatformsCharactersWithoutAdvertUnlocksNeverTheLast) {
    struct Case {
        std::vector<CharacterEntry> characters;
        std::vector<std::string> list;  // skin names, in catalogue order
        std::set<std::string> picked;   // what a few hundred passes show
    };
    const Case cases[] = {
        {catalog_->characters, {"pip", "bramble", "tide", "nimbus"}, {"pip", "bramble", "tide"}},
        {{Character(0, "pip"), Character(2, "ember", true)}, {"pip"}, {"pip"}},
        {{Character(0, "pip"), Character(1, "bramble")}, {"pip", "bramble"}, {"pip"}},
    };
    for (const Case& c : cases) {
        catalog_->characters = c.characters;
        catalog_->Build();
        std::vector<std::string> expected;
        for (const std::string& skin : c.list)
            expected.push_back(kSkinFolder + skin);
        std::set<std::string> picked;
        for (std::uint32_t seed = 1; seed <= 300; ++seed) {
            Random::InitState(seed);
            showcase_->Show();  // picks and loads at once, before its first wait
            ASSERT_EQ(showcase_->skinPaths, expected);
            picked.insert(Skin().substr(std::string(kSkinFolder).size()));
            showcase_->StopAnimation();
        }
        EXPECT_EQ(picked, c.picked) << c.list.size() << " eligible";
    }
}

TEST_F(CharacterShowcaseTest, APassPopsInOverFramesBlinksAndPopsOutOverFixedSteps) {
    std::set<int> blinkCounts;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        showcase_->StopAnimation();
        probe_->samples.clear();
        showcase_->Show();
        const std::string first = Skin();
        EXPECT_EQ(Scale(), 0.0f);
        // Until the next character's pop-in has begun: full size, back to nothing, growing again.
        bool grown = false, gone = false;
        ASSERT_TRUE(Engine::RunUntil(
            [&] {
                grown = grown || Scale() == 1.0f;
                gone = gone || (grown && Scale() == 0.0f);
                return gone && Scale() > 0.0f;
            },
            60 * 12));

        std::vector<Sample> frames, fixedSteps;
        for (const Sample& s : probe_->samples)
            (s.fixed ? fixedSteps : frames).push_back(s);

        // Pop-in: 0 when shown, then 0.05 more each frame up to 0.80, then 1 on the 17th frame.
        ASSERT_GT(frames.size(), 17u);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(frames[i].scale, 0.05f * static_cast<float>(i + 1), 1e-5f) << "frame " << i + 1;
        EXPECT_EQ(frames[16].scale, 1.0f);
        EXPECT_EQ(frames[16].skin, first);

        // Blinks while at full size, each followed by a wait of 0.5 to 2 s before the next or the pop-out.
        std::vector<double> blinkStarts;
        int previous = 0;
        for (const Sample& s : frames) {
            if (s.scale == 1.0f && s.frame == CharacterSpriteAnimator::kBlinkFrame && previous != s.frame)
                blinkStarts.push_back(s.time);
            previous = s.frame;
        }
        blinkCounts.insert(static_cast<int>(blinkStarts.size()));
        EXPECT_GE(blinkStarts.size(), 1u);
        EXPECT_LE(blinkStarts.size(), 4u);

        // Pop-out: from the last fixed step that saw full size, 0.05 less on each of 20 fixed steps.
        std::size_t last = 0;
        for (std::size_t i = 0; i < fixedSteps.size(); ++i)
            if (fixedSteps[i].scale == 1.0f) last = i;
        ASSERT_LT(last + 19, fixedSteps.size());
        for (int k = 0; k < 20; ++k)
            EXPECT_NEAR(fixedSteps[last + k].scale, 1.0f - 0.05f * static_cast<float>(k), 1e-5f)
                << "step " << k;
        const double popOut = fixedSteps[last].time;
        blinkStarts.push_back(popOut);
        for (std::size_t i = 1; i < blinkStarts.size(); ++i) {
            const double wait = blinkStarts[i] - blinkStarts[i - 1];
            // A frame's and a fixed step's worth of slack: blinks start on frames, the pop-out on a step.
            EXPECT_GE(wait, CharacterShowcase::kMinBlinkWait - kFixedStep) << "after blink " << i;
            EXPECT_LE(wait, CharacterShowcase::kMaxBlinkWait + kFrame + kFixedStep + 1e-6)
                << "after blink " << i;
        }
    }
    EXPECT_GT(blinkCounts.size(), 1u) << "the blink count is drawn anew for every character";
}

TEST_F(CharacterShowcaseTest, StoppingFreezesTheViewAndDisablingEndsAfterThePass) {
    Random::InitState(3);
    showcase_->Show();
    Engine::RunFrames(5);
    showcase_->StopAnimation();
    const float partial = Scale();
    EXPECT_GT(partial, 0.0f);
    EXPECT_LT(partial, 1.0f);
    Engine::RunSeconds(3.0);
    EXPECT_EQ(Scale(), partial);

    // Disabled in mid-pass: the pass plays to its end, then the parade stops with the view empty.
    showcase_->Show();
    const std::string skin = Skin();
    Engine::RunFrames(30);
    showcase_->SetEnabled(false);
    Engine::RunSeconds(10.0);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_EQ(Skin(), skin) << "no next character";
    probe_->samples.clear();
    Engine::RunSeconds(1.0);
    for (const Sample& s : probe_->samples)
        EXPECT_EQ(s.scale, 0.0f);
}

// The parade reads each folder once; a character whose frames are gone since (the library cleared) is
// read again when it comes round, never shown as nothing nor with its old frames kept alive.
TEST_F(CharacterShowcaseTest, ACharacterComingRoundAgainShowsTheLibrarysCurrentFrames) {
    Random::InitState(11);
    showcase_->Show();
    Engine::RunSeconds(30.0);  // every eligible character has been on by now
    const std::string onAtTheClear = Skin();
    Sprites::Clear();
    RegisterSkins("#renewed");
    probe_->samples.clear();
    Engine::RunSeconds(30.0);
    std::set<std::string> renewed;
    for (const Sample& s : probe_->samples) {
        ASSERT_NE(s.frame, -1) << "at " << s.time;
        // Only the character on at the clear still holds its old frames, until another one follows.
        if (s.skin.ends_with("#renewed"))
            renewed.insert(s.skin);
        else
            ASSERT_TRUE(renewed.empty() && s.skin == onAtTheClear) << s.skin << " at " << s.time;
    }
    EXPECT_GT(renewed.size(), 1u) << "characters shown before the clear came round again";
}

TEST_F(CharacterShowcaseTest, WithNobodyToShowTheViewStaysEmptyAndItIsLogged) {
    struct Case {
        const char* name;
        bool catalogue;
        LogType logged;
        const char* message;
    };
    for (const Case& c : {Case{"only advert unlocks", true, LogType::Warning, "no character to show"},
                          Case{"no catalogue", false, LogType::Error, "no content catalogue"}}) {
        SCOPED_TRACE(c.name);
        log_->Clear();
        showcase_->animator->transform().SetLocalScale(Vector3::one());
        if (c.catalogue) {
            catalog_->characters = {Character(2, "ember", true), Character(6, "glimmer", true)};
            catalog_->Build();
        } else {
            DestroyImmediate(catalog_->gameObjectRef());
        }
        showcase_->Show();
        EXPECT_TRUE(showcase_->skinPaths.empty());
        EXPECT_TRUE(log_->Contains(c.logged, c.message));
        Engine::RunSeconds(1.0);
        EXPECT_EQ(Scale(), 0.0f);
        EXPECT_TRUE(Skin().empty()) << "nothing was loaded";
    }
}

// The home screen's prefab carries the showcase with its view; its events show and stop it.
TEST_F(CharacterShowcaseTest, APrefabCarriesTheShowcaseAndItsView) {
    RegisterShowcasePrefabTypes();
    Strong<Prefab> prefab = PrefabFiles::Parse(R"({
        "name": "Home",
        "components": [{"type": "CharacterShowcase", "animator": "Showcase/View"}],
        "children": [{"name": "Showcase", "children": [{"name": "View",
            "components": [{"type": "Image"}, {"type": "CharacterSpriteAnimator"}]}]}]
    })",
                                               "test/home", "home test");
    ASSERT_TRUE(prefab);
    Ref<GameObject> home = Instantiate(Ref<Prefab>(prefab));
    ASSERT_TRUE(home);
    Ref<CharacterShowcase> showcase = home->GetComponent<CharacterShowcase>();
    ASSERT_TRUE(showcase && showcase->animator);
    EXPECT_TRUE(showcase->animator->image()) << "the view's image was there when the animator woke";
    Random::InitState(5);
    showcase->Show();
    EXPECT_FALSE(showcase->animator->skinPath().empty());
    EXPECT_TRUE(showcase->animator->image()->sprite());
}

}  // namespace
}  // namespace quorvel
