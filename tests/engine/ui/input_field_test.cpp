// The input field: clicking starts editing, typed text is filtered and cut to the limit by characters,
// delete takes one character back, submit ends the edit, and the placeholder shows while it is empty.
#include "engine/ui/input_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace quorvel {
namespace {

class InputFieldTest : public testing::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        system_ = MakeEventSystem();
        Ref<Canvas> canvas = MakeCanvas();
        Ref<GameObject> o = Box(canvas->gameObject(), "Name", Rect(100, 100, 400, 60));
        o->AddComponent<Image>();
        field_ = o->AddComponent<InputField>();
        field_->SetTextComponent(Box(*o, "Text", Rect(0, 0, 400, 60))->AddComponent<TextLabel>());
        placeholder_ = Box(*o, "Hint", Rect(0, 0, 400, 60))->AddComponent<TextLabel>("Level name");
        field_->SetPlaceholder(placeholder_);
        field_->onEndEdit.Add([this](const std::string& t) { ended_.push_back(t); });
    }

    Ref<EventSystem> system_;
    Ref<InputField> field_;
    Ref<TextLabel> placeholder_;
    std::vector<std::string> ended_;
};

TEST_F(InputFieldTest, TypingFiltersCutsAndDeletesByCharacters) {
    EXPECT_TRUE(placeholder_->enabled());
    UiInput::Text("ignored before focus");
    UiInput::Click({300, 130});
    Engine::RunFrame();
    EXPECT_TRUE(field_->isFocused());
    EXPECT_TRUE(UiInput::textInputWanted());  // the window keeps editing keys for the field now

    field_->SetCharacterLimit(6);
    UiInput::Text("Größe\t!!");  // the tab is a control character and never goes in
    Engine::RunFrame();
    EXPECT_EQ(field_->text(), "Größe!");
    EXPECT_EQ(field_->textComponent()->text(), "Größe!");
    EXPECT_FALSE(placeholder_->enabled());
    UiInput::DeleteBackward();
    UiInput::DeleteBackward();
    Engine::RunFrame();
    EXPECT_EQ(field_->text(), "Größ");
    UiInput::DeleteBackward();  // the two bytes of "ß" go together
    Engine::RunFrame();
    EXPECT_EQ(field_->text(), "Grö");

    field_->SetContentType(InputContentType::IntegerNumber);
    field_->SetTextWithoutNotify("");
    UiInput::Text("-4a2.5");
    Engine::RunFrame();
    EXPECT_EQ(field_->text(), "-425");

    UiInput::Submit();
    Engine::RunFrame();
    EXPECT_FALSE(field_->isFocused());
    EXPECT_EQ(ended_, (std::vector<std::string>{"-425"}));
    EXPECT_FALSE(UiInput::textInputWanted());
}

TEST_F(InputFieldTest, MovingTheSelectionAwayEndsTheEdit) {
    system_->SetSelectedGameObject(Ref<GameObject>::FromThis(&field_->gameObject()));
    EXPECT_TRUE(field_->isFocused());
    UiInput::Text("w0_l3");
    Engine::RunFrame();
    system_->SetSelectedGameObject({});
    EXPECT_EQ(ended_, (std::vector<std::string>{"w0_l3"}));
}

}  // namespace
}  // namespace quorvel
