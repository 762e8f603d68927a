// The character card on the fixed-step clock: its colours for selected, owned and neither, the preview's
// tint and visibility, the selection marker, the delayed trigger and its handlers across an enable, and
// the idle blinks every one to three seconds.
#include "ui/widgets/character_card.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/runtime_animator_controller.h"
#include "engine/core/time.h"
#include "engine/object/game_object.h"
#include "engine/render/sprite.h"
#include "model/catalog/content_catalog.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Builds one card per test from a palette, a set of skin frames and an object whose parts are
// wired by hand, then calls the card's methods or steps frames and reads the result. Colours,
// active flags and animator states are read straight from the parts, while ids sent by the card's
// events are gathered in vectors. The vector fired_ fills through a handler added in SetUp, so it
// stops filling once a test calls OnEnable, which drops that handler. Blinks are recognised by the
// name of the sprite the preview is showing.
const Color kOwned{0.0f, 1.0f, 0.0f, 1.0f};
const Color kSelected{0.0f, 0.0f, 1.0f, 1.0f};
const Color kNeither{1.0f, 0.0f, 0.0f, 1.0f};
constexpr const char* kSkin = "test/card/skin";

class CharacterCardTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The expected colours above depend on this JSON: #00FF00 is kOwned (0, 1, 0), #0000FF is
        // kSelected and #FF0000 is kNeither. Change one side and the other must follow.
        ContentCatalog* catalog = GameObject::Create("Catalog")->AddComponent<ContentCatalog>().get();
        // Only the palette: the members left out keep their defaults.
        catalog->LoadFrom(R"({"palette": [{"id": 2, "color": "#00FF00"},
                                          {"id": 3, "color": "#0000FF"},
                                          {"id": 5, "color": "#FF0000"}]})");
        // The frames are registered before SetCharacter names the skin. Blinking relies on the
        // sprite names given here, "f0", "f1" and so on, not on the registered paths.
        for (int i = 0; i < CharacterSpriteAnimator::kSkinFrameCount; ++i) {
            std::string name = "f";  // in steps: GCC 12 warns falsely on "f" + std::to_string(i)
            name += std::to_string(i);
            Sprites::Register(std::string(kSkin) + "/frame_" + std::to_string(i),
                              Sprite::Create(name, kSkin, Rect{0, 0, 8, 8}));
        }

        Ref<GameObject> object = GameObject::Create("Card");
        object->AddComponent<Animator>(Strong<RuntimeAnimatorController>(AnimatorControllers::Load("character_card")));
        previewImage_ = Child(*object, "Preview")->AddComponent<Image>();
        Ref<GameObject> marker = Child(*object, "Marker");
        card_ = object->AddComponent<CharacterCard>();
        // The root is the preview's object and not the card's own, so hiding it leaves the card
        // active, as the visibility test expects.
        card_->root = previewImage_->gameObjectRef();
        card_->preview = previewImage_->gameObject().AddComponent<CharacterSpriteAnimator>();
        card_->background = Child(*object, "Background")->AddComponent<Image>();
        card_->secondGraphic = Child(*object, "Band")->AddComponent<Image>();
        card_->selectedMarker = marker;
        card_->animator = object->GetComponent<Animator>();
        // The id is recorded rather than a count, so a test sees both how often the trigger fired
        // and for which character.
        card_->TriggerFired.Add([this](int id) { fired_.push_back(id); });
        card_->SetCharacter(kSkin, 7);
        Engine::RunFrame();
    }

    static Ref<GameObject> Child(GameObject& parent, const std::string& name) {
        Ref<GameObject> child = GameObject::Create(name);
        child->transform().SetParent(&parent.transform(), false);
        return child;
    }

    // The sprite is tested first because the image may have none, and its name could not be read
    // then.
    bool Blinking() const { return previewImage_->sprite() && previewImage_->sprite()->name() == "f1"; }

    Ref<CharacterCard> card_;
    Ref<Image> previewImage_;
    std::vector<int> fired_;
};

TEST_F(CharacterCardTest, TheBackgroundTakesTheColourOfTheStateAndTheSecondGraphicFollows) {
    struct Case {
        bool owned;
        bool selected;
        Color colour;
    };
    // All four combinations are covered. Selection wins over ownership: both selected rows expect
    // kSelected, and owned matters only in the two rows that are not selected.
    const Case cases[] = {
        {true, true, kSelected},
        {true, false, kOwned},
        {false, false, kNeither},
        {false, true, kSelected},
    };
    for (const Case& c : cases) {
        card_->SetState(c.owned, c.selected);
        EXPECT_EQ(card_->background->color(), c.colour) << c.owned << c.selected;
        EXPECT_EQ(card_->secondGraphic->color(), c.colour) << c.owned << c.selected;
    }
}

TEST_F(CharacterCardTest, ThePreviewIsTintedAndShownOrHiddenWhileTheCardRunsOn) {
    EXPECT_EQ(card_->preview->skinPath(), kSkin);
    EXPECT_EQ(card_->characterId, 7);
    card_->SetPreviewAlpha(0.5f);
    // White with alpha 0.5 shows that the tint changes the opacity and leaves the colour alone.
    EXPECT_EQ(previewImage_->color(), Color(1.0f, 1.0f, 1.0f, 0.5f));
    card_->SetVisible(false);
    EXPECT_FALSE(previewImage_->gameObject().activeSelf());
    EXPECT_TRUE(card_->gameObject().activeSelf());
    card_->SetVisible(true);
    EXPECT_TRUE(previewImage_->gameObject().activeSelf());

    std::vector<int> clicked;
    card_->Clicked.Add([&clicked](int id) { clicked.push_back(id); });
    // The press comes after a hide and a show, and must still report the id 7 given in SetUp,
    // exactly once.
    card_->OnPressed();
    EXPECT_EQ(clicked, std::vector<int>{7});
}

TEST_F(CharacterCardTest, TheMarkerShowsOnSelectionAndStaysUntilTheNextEnable) {
    card_->SetSelected(true);
    // The marker is checked before a frame runs, so it has to appear within SetSelected itself.
    // The animator state is read one frame later.
    EXPECT_TRUE(card_->selectedMarker->activeSelf());
    Engine::RunFrame();
    EXPECT_TRUE(card_->animator->GetCurrentAnimatorStateInfo().IsName(CharacterCard::kSelectedState));
    card_->SetSelected(false);
    Engine::RunFrame();
    EXPECT_TRUE(card_->selectedMarker->activeSelf());
    EXPECT_TRUE(card_->animator->GetCurrentAnimatorStateInfo().IsName(CharacterCard::kUnselectedState));
    // Deselecting moves the animator on but leaves the marker; the enable is what hides it.
    card_->OnEnable();
    EXPECT_FALSE(card_->selectedMarker->activeSelf());
}

TEST_F(CharacterCardTest, TheDelayedTriggerTellsTheOwnerFirstAndAnEnableDropsTheOwnersHandler) {
    card_->PlayTriggerAfter(0.0f);
    EXPECT_TRUE(fired_.empty()) << "not before the next frame";
    Engine::RunFrame();
    EXPECT_EQ(fired_, std::vector<int>{7});
    // The handler has already run on the first frame, and the animator state is read after a
    // second one. This is the order in which the owner hears before the card pops.
    Engine::RunFrame();
    EXPECT_TRUE(card_->animator->GetCurrentAnimatorStateInfo().IsName("CardPop"));

    fired_.clear();
    card_->PlayTriggerAfter(0.5f);
    // At 60 frames a second the 0.5 s delay is 30 frames: 20 frames fall short of it and 35 are
    // past it.
    Engine::RunFrames(20);
    EXPECT_TRUE(fired_.empty());
    Engine::RunFrames(15);
    EXPECT_EQ(fired_, std::vector<int>{7});

    // An enable stops the pending trigger and lets go of the handler added before it.
    fired_.clear();
    card_->PlayTriggerAfter(0.2f);
    card_->OnEnable();
    std::vector<int> later;
    card_->TriggerFired.Add([&later](int id) { later.push_back(id); });
    // Thirty frames are 0.5 s, well past the 0.2 s delay, so a trigger that survived the enable
    // would have reached the new handler.
    Engine::RunFrames(30);
    EXPECT_TRUE(later.empty());
    card_->PlayTriggerAfter(0.0f);
    Engine::RunFrames(2);
    EXPECT_TRUE(fired_.empty());
    EXPECT_EQ(later, std::vector<int>{7});
}

TEST_F(CharacterCardTest, TheIdleRoutineBlinksThePreviewEveryOneToThreeSeconds) {
    card_->OnEnable();
    std::vector<float> starts;
    bool was = Blinking();
    while (Time::time() < 30.0f) {
        Engine::RunFrame();
        const bool now = Blinking();
        // Only the change from not blinking to blinking is recorded, so a blink lasting several
        // frames counts once.
        if (now && !was) starts.push_back(Time::time());
        was = now;
    }
    // Gaps of three seconds fit about ten times into 30 s and gaps of one second about thirty
    // times; the bounds leave one to spare at each end.
    ASSERT_GE(starts.size(), 9u);
    ASSERT_LE(starts.size(), 31u);
    for (std::size_t i = 1; i < starts.size(); ++i) {
        // The slack of 0.02 s is a little more than one frame of 1/60 s, since a blink can be seen
        // only on a frame boundary.
        EXPECT_GE(starts[i] - starts[i - 1], CharacterCard::kIdleMinSeconds - 0.02f);
        EXPECT_LE(starts[i] - starts[i - 1], CharacterCard::kIdleMaxSeconds + 0.02f);
    }

    // A running cycle is left alone.
    card_->preview->StartCycle();
    Engine::RunFrames(10);
    // Five seconds exceed the longest gap between blinks, so an idle routine that still touched
    // the preview would show "f1" somewhere in this span.
    int blinkFrames = 0;
    for (int i = 0; i < 5 * 60; ++i) {
        Engine::RunFrame();
        blinkFrames += Blinking() ? 1 : 0;
    }
    EXPECT_EQ(blinkFrames, 0);
}

}  // namespace
}  // namespace quorvel
