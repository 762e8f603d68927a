// The label widgets.
#include "ui/widgets/label_widgets.h"

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "platform/localisation/language_manager.h"

namespace quorvel {

std::string PercentLabel::Text(int percent) {
    return FormatText(LanguageManager::Instance().GetTextValue(kFormatKey), {std::to_string(percent)});
}

void PercentLabel::SetFraction(float fraction) {
    if (label) label->SetText(Text(Mathf::RoundToInt(fraction * 100.0f)));
}

void PercentLabel::SetRatio(int part, int total) {
    // A total of 0 is caught before the division, which would give infinity or NaN. A part of 1 in
    // 8 becomes 0.125.
    SetFraction(total == 0 ? 0.0f : static_cast<float>(part) / static_cast<float>(total));
}

void PercentLabel::SetColor(Color colour) {
    if (label) label->SetColor(colour);
}

void ColouredLabel::Set(const std::string& text, Color colour) {
    if (!label) return;
    label->SetText(text);
    label->SetColor(colour);
}

void AnnouncementLabel::Announce(std::string message, Color colour) {
    // The routine takes its message by value, so it still owns the text after its wait, when the
    // caller's string may be gone.
    StartCoroutine(AnnounceRoutine(std::move(message), colour));
}

Coroutine AnnouncementLabel::AnnounceRoutine(std::string message, Color colour) {
    if (Time::time() - lastShownTime < minInterval) {
        // The last one is still up: let it fade before the next shows.
        if (animator) animator->CrossFadeInFixedTime(kHiddenState, 0.1f, 0);
        co_yield WaitForSeconds(0.3f);
    } else {
        // Cuts to the hidden state without a blend and lets a frame pass before the shown state is
        // asked for again below.
        if (animator) animator->CrossFadeInFixedTime(kHiddenState, 0.0f, 0);
        co_yield nullptr;
    }
    // Stamped after the wait, so the interval counts from when a message appears: with minInterval
    // 1, one shown at 5.0 makes a call at 5.4 fade first and appear at about 5.7.
    lastShownTime = Time::time();
    if (messageText) {
        messageText->SetText(message);
        messageText->SetColor(colour);
    }
    for (const Ref<Graphic>& g : extraGraphics)
        if (g) g->SetColor(colour);
    if (animator) animator->CrossFadeInFixedTime(kShownState, 0.0f, 0);
}

}  // namespace quorvel
