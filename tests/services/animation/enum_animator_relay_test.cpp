// Animator relay: each enumeration value reaches the animator as its state or trigger name; a value
// without a name, or a relay without an animator, is logged and does nothing.
#include "services/animation/enum_animator_relay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/scene/prefab_file.h"
#include "engine/ui/selectable.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

// Builds one object with an animator that keeps a list of its calls and a relay wired to it,
// drives the relay by integer values, and compares the names that arrive. Calls filters the list
// by kind, so plays and triggers are checked apart from each other. The last test leaves the
// fixture's pair aside and makes its own from prefab text, which also covers the way from a
// button's click to the relay.
class EnumAnimatorRelayTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Ref<GameObject> object = GameObject::Create("Card");
        animator_ = object->AddComponent<Animator>();
        relay_ = object->AddComponent<EnumAnimatorRelay>();
        relay_->animator = animator_;
    }

    std::vector<std::string> Calls(AnimatorCall::Kind kind) const {
        std::vector<std::string> out;
        for (const AnimatorCall& call : animator_->calls())
            if (call.kind == kind) out.push_back(call.name);
        return out;
    }

    Ref<Animator> animator_;
    Ref<EnumAnimatorRelay> relay_;
};

TEST_F(EnumAnimatorRelayTest, ValuesReachTheAnimatorAsTheirNames) {
    // Only calls made from here on are compared, whatever was recorded during set-up.
    animator_->ClearCalls();
    for (int v = 0; v < 5; ++v)
        relay_->PlayState(v);
    for (int v = 0; v < 4; ++v)
        relay_->FireTrigger(v);
    // This entry takes no value and must end as the same name as value 3, so Pulse stands twice in
    // the expected triggers.
    relay_->FireTriggerThree();
    EXPECT_EQ(Calls(AnimatorCall::Kind::Play),
              (std::vector<std::string>{"Idle", "Shown", "Hidden", "Selected", "Unselected"}));
    EXPECT_EQ(Calls(AnimatorCall::Kind::SetTrigger),
              (std::vector<std::string>{"Open", "Close", "Press", "Pulse", "Pulse"}));
}

TEST_F(EnumAnimatorRelayTest, AValueWithoutANameOrARelayWithoutAnAnimatorDoesNothing) {
    animator_->ClearCalls();
    // The states run from 0 to 4 and the triggers from 0 to 3, so -1, 5 and 4 are the nearest
    // values outside.
    relay_->PlayState(-1);
    relay_->PlayState(5);
    relay_->FireTrigger(4);
    EXPECT_TRUE(animator_->calls().empty());
    EXPECT_TRUE(log_->Contains(LogType::Warning, "no state of value 5"));
    EXPECT_TRUE(log_->Contains(LogType::Warning, "no trigger of value 4"));

    // The fixture's animator_ still refers to the old animator, so its list can show that nothing
    // reached it.
    relay_->animator = Ref<Animator>();
    relay_->FireTriggerThree();
    relay_->PlayState(1);
    EXPECT_TRUE(animator_->calls().empty());
    EXPECT_TRUE(log_->Contains(LogType::Warning, "no animator for trigger Pulse"));
}

// What the relay is for: a prefab's button drives the animator by values, without a name in the file.
TEST_F(EnumAnimatorRelayTest, APrefabsButtonFiresTheTriggerAndPlaysTheStateOfItsValues) {
    // Done before the parse, because the text names its component types and methods by string.
    RegisterAnimatorRelayPrefabTypes();
    Strong<Prefab> prefab = PrefabFiles::Parse(R"({
        "name": "Card",
        "components": [{"type": "Animator"}, {"type": "EnumAnimatorRelay", "animator": ""}],
        "children": [{"name": "Press", "components": [{"type": "Button", "onClick": [
            {"target": "", "component": "EnumAnimatorRelay", "method": "FireTriggerThree"},
            {"target": "", "component": "EnumAnimatorRelay", "method": "PlayState", "argument": 3}]}]}]
    })",
                                               "test/card", "card test");
    ASSERT_TRUE(prefab);
    Ref<GameObject> card = Instantiate(Ref<Prefab>(prefab));
    ASSERT_TRUE(card);
    Ref<Animator> animator = card->GetComponent<Animator>();
    // Checked before the click; a relay without this link would otherwise show up only as missing
    // calls below.
    ASSERT_EQ(card->GetComponent<EnumAnimatorRelay>()->animator, animator);
    card->transform().Find("Press")->gameObject().GetComponent<Button>()->onClick.Raise();
    EXPECT_EQ(animator->CountCalls(AnimatorCall::Kind::SetTrigger, "Pulse"), 1);
    // The argument 3 counts from Idle at 0, which makes it Selected.
    EXPECT_EQ(animator->CountCalls(AnimatorCall::Kind::Play, "Selected"), 1);
}

}  // namespace
}  // namespace quorvel
