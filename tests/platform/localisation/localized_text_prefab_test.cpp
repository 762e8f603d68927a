// The game's button prefab: it reads, its label takes the localised key an instance sets, and the label
// follows a change of language.
#include <gtest/gtest.h>

#include "engine/scene/prefab.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "fx/ui/ui_behaviour_prefab_types.h"
#include "platform/localisation/language_manager.h"
#include "platform/localisation/localized_text.h"
#include "tests/support/engine_fixture.h"

namespace quorvel {
namespace {

class ButtonPrefabTest : public testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterLocalisationPrefabTypes();
        RegisterUiBehaviourPrefabTypes();  // the button's press effect
        LanguageManager::DestroyInstance();
        Prefabs::Clear();
    }
    void TearDown() override {
        Prefabs::Clear();
        LanguageManager::DestroyInstance();
        EngineTest::TearDown();
    }
};

TEST_F(ButtonPrefabTest, TheButtonsLabelShowsItsKeyInTheCurrentLanguage) {
    Ref<Prefab> button = Prefabs::Get("ui/button");
    ASSERT_TRUE(button);
    Ref<GameObject> copy = Instantiate(button);
    ASSERT_TRUE(copy->GetComponent<Button>());
    Transform* label = copy->transform().Find("Label");
    ASSERT_NE(label, nullptr);
    Ref<TextLabel> text = label->gameObject().GetComponent<TextLabel>();
    EXPECT_EQ(text->text(), "OK");
    label->gameObject().GetComponent<LocalizedText>()->SetKey("common.cancel");
    EXPECT_EQ(text->text(), "Cancel");
    LanguageManager::Instance().ChangeLanguage("de");
    EXPECT_EQ(text->text(), "Abbrechen");
    EXPECT_EQ(log_->Count(LogType::Error), 0u);
}

}  // namespace
}  // namespace quorvel
