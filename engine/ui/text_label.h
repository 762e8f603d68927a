// TextLabel: a UI text: the string, its font and size, where it sits in the rectangle, and whether it
// wraps or runs over. State only: the window backend lays out and draws it (and caches the picture
// until one of these changes, which version() counts).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_types.h"

namespace quorvel {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class TextLabel : public Graphic {
  public:
    TextLabel() = default;
    explicit TextLabel(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    // None: the default font (Fonts::Default) is used.
    const Ref<Font>& font() const { return font_; }
    void SetFont(Ref<Font> font);
    // Canvas units; a size that is not positive and finite is refused with a warning.
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    // Line height as a multiple of the font's; a value that is not positive and finite is refused.
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);

    // Goes up whenever something that changes the text's picture changes (not the colour).
    std::uint64_t version() const { return version_; }

  private:
    void Touch() { ++version_; }

    std::string text_;
    Ref<Font> font_;
    float fontSize_ = 36.0f;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    float lineSpacing_ = 1.0f;
    std::uint64_t version_ = 1;
};

}  // namespace quorvel
