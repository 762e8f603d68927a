// InputField: a one-line text the player types into. Selecting it (or clicking it) starts editing;
// submit, or the selection moving away, ends it. The text is shown in its text component, the
// placeholder while it is empty.
#pragma once

#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"

namespace quorvel {

enum class InputContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public ITextInputHandler {
  public:
    const std::string& text() const { return text_; }
    // Cut to the character limit; raises onValueChanged when it changes.
    void SetText(std::string text) { Set(std::move(text), true); }
    void SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }
    // Characters (not bytes); 0: no limit.
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    InputContentType contentType() const { return contentType_; }
    void SetContentType(InputContentType type) { contentType_ = type; }
    const Ref<TextLabel>& textComponent() const { return textComponent_; }
    void SetTextComponent(Ref<TextLabel> label);
    // Shown while the text is empty.
    const Ref<Graphic>& placeholder() const { return placeholder_; }
    void SetPlaceholder(Ref<Graphic> graphic);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends editing: raises onEndEdit with the text.
    void DeactivateInputField();

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnTextInput(std::string_view utf8) override;
    void OnDeleteBackward() override;
    bool WantsTextInput() const override { return focused_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Set(std::string text, bool notify);
    bool Accepts(std::string_view character) const;
    void Show();

    std::string text_;
    int characterLimit_ = 0;
    InputContentType contentType_ = InputContentType::Standard;
    Ref<TextLabel> textComponent_;
    Ref<Graphic> placeholder_;
    bool focused_ = false;
};

}  // namespace quorvel
