// Editing an input field: typed characters filtered by content type, the limit, and the shown text.
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cctype>

#include "engine/object/game_object.h"

namespace quorvel {

namespace {

// Length in bytes of the UTF-8 character that starts with this byte (1 for a stray byte).
std::size_t CharLength(unsigned char lead) {
    // The tests run from the highest lead byte down because the ranges nest: 0xE2 also passes the
    // 0xC0 test, but is caught first as a 3-byte character.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Counts by skipping continuation bytes (10xxxxxx), so a two-byte letter adds one.
std::size_t CountChars(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The first `limit` characters.
std::string Cut(std::string s, int limit) {
    if (limit <= 0) return s;
    std::size_t chars = 0, i = 0;
    while (i < s.size() && chars < static_cast<std::size_t>(limit)) {
        i += CharLength(static_cast<unsigned char>(s[i]));
        ++chars;
    }
    // The last step can pass the end when the final character is incomplete; without the min,
    // resize would pad the string with zero bytes.
    s.resize(std::min(i, s.size()));
    return s;
}

}  // namespace

// A negative limit becomes 0, no limit. Going through Set cuts the present text at once and raises
// onValueChanged if that shortened it.
void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    Set(text_, true);
}

void InputField::SetTextComponent(Ref<TextLabel> label) {
    textComponent_ = std::move(label);
    Show();
}

void InputField::SetPlaceholder(Ref<Graphic> graphic) {
    placeholder_ = std::move(graphic);
    Show();
}

// Every change of the text ends here. It is cut before the comparison, so typing past the limit
// counts as no change, and it is stored and shown before the event, so handlers already read the
// new value.
void InputField::Set(std::string text, bool notify) {
    text = Cut(std::move(text), characterLimit_);
    if (text == text_) return;
    text_ = std::move(text);
    Show();
    if (notify) onValueChanged.Raise(text_);
}

void InputField::Show() {
    if (textComponent_) textComponent_->SetText(text_);
    if (placeholder_) placeholder_->SetEnabled(text_.empty());
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Show();
}

void InputField::OnDisable() {
    if (focused_) DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a handler that calls this again returns at the guard and
    // onEndEdit is raised once.
    focused_ = false;
    onEndEdit.Raise(text_);
}

bool InputField::Accepts(std::string_view c) const {
    if (c.size() != 1) return contentType_ == InputContentType::Standard;  // letters beyond ASCII
    const unsigned char ch = static_cast<unsigned char>(c[0]);
    if (ch < 0x20 || ch == 0x7F) return false;  // control characters never go in
    switch (contentType_) {
        case InputContentType::Standard:
            return true;
        case InputContentType::IntegerNumber:
            return std::isdigit(ch) || (ch == '-' && text_.empty());
        case InputContentType::DecimalNumber:
            return std::isdigit(ch) || (ch == '-' && text_.empty()) ||
                   (ch == '.' && text_.find('.') == std::string::npos);
        case InputContentType::Alphanumeric:
            return std::isalnum(ch);
    }
    return false;
}

// Builds the result in a copy and hands it to Set once, so a batch of several characters raises at
// most one onValueChanged.
void InputField::OnTextInput(std::string_view utf8) {
    if (!focused_) return;
    std::string next = text_;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = std::min(CharLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::string_view c = utf8.substr(i, n);
        if (Accepts(c) &&
            (characterLimit_ == 0 || CountChars(next) < static_cast<std::size_t>(characterLimit_)))
            next.append(c);
        // A refused character is stepped over and the rest still goes in: "a1b2" into an empty
        // integer field gives "12".
        i += n;
    }
    Set(std::move(next), true);
}

// Removes one whole character: for bytes 61 C3 A9, end moves from A9 back to C3, and the resize to
// 1 leaves "a".
void InputField::OnDeleteBackward() {
    if (!focused_ || text_.empty()) return;
    std::string next = text_;
    std::size_t end = next.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(next[end]) & 0xC0) == 0x80)
        --end;
    next.resize(end);
    Set(std::move(next), true);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
    if (focused_)
        DeactivateInputField();
    else
        ActivateInputField();
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

}  // namespace quorvel
