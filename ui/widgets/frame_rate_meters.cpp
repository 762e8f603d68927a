// The frame-rate meters.
#include "ui/widgets/frame_rate_meters.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/time.h"
#include "engine/io/resources.h"
#include "engine/object/game_object.h"
#include "model/log/game_log.h"
#include "platform/localisation/language_manager.h"

namespace quorvel {
namespace {

// Fills {0} and {1} of the pattern into a fixed buffer (the meters write every frame).
struct MeterText {
    // Room for 63 characters and the terminator; Append drops whatever goes beyond that.
    char text[64];
    int length = 0;

    void Append(std::string_view s) {
        for (char c : s)
            if (length < static_cast<int>(sizeof(text)) - 1) text[length++] = c;
        text[length] = '\0';
    }
};

MeterText Fill(std::string_view pattern, std::string_view a, std::string_view b) {
    MeterText out;
    out.text[0] = '\0';
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only a complete {0} or {1} is replaced; any other brace is copied like plain text. The
        // pattern "{0}: {1}" with "Now" and "59.9" gives "Now: 59.9".
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            (pattern[i + 1] == '0' || pattern[i + 1] == '1')) {
            out.Append(pattern[i + 1] == '0' ? a : b);
            // Steps over the digit and the closing brace; the loop's own increment passes the
            // opening one.
            i += 2;
        } else {
            out.Append(pattern.substr(i, 1));
        }
    }
    return out;
}

struct Number {
    char text[16];
};

Number OneDecimal(float value) {
    Number n;
    std::snprintf(n.text, sizeof(n.text), "%.1f", static_cast<double>(value));
    return n;
}

std::string Text(const char* key) { return LanguageManager::Instance().GetTextValue(key); }

}  // namespace

Color FrameRateBand(float rate) {
    // Banded as shown, to a tenth: a steady 60 measured as 59.99997 is the green 60.0 it reads.
    rate = std::round(rate * 10.0f) / 10.0f;
    // The limits are tested on the rounded rate: 29.96 becomes 30.0 and is yellow, while 29.94
    // becomes 29.9 and is red.
    if (rate < 30.0f) return Color::red();
    if (rate < 60.0f) return Color::yellow();
    return Color::green();
}

void FpsMeter::Start() {
    if (!label) label = gameObject().GetComponent<TextLabel>();
    if (!label) {
        GameLog::Warning("FpsMeter: '" + gameObject().name() + "' has no text to show the frame rate in");
        SetEnabled(false);
        return;
    }
    format_ = Text(kFormatKey);
    timeLeft = interval;
}

void FpsMeter::Update() {
    const float dt = Time::unscaledDeltaTime();
    // Written as a negated test so that a NaN is turned away along with zero and negative times,
    // since dt is a divisor below.
    if (!(dt > 0.0f) || !label) return;
    timeLeft -= dt;
    // Adds up one rate per frame, so the result is the mean of the rates and not frames over
    // elapsed time. At time scale 1, frames of 0.01 s and 0.03 s give (100 + 33.3) / 2 = 66.7, not
    // 2 / 0.04 = 50.
    accumulated += Time::timeScale() / dt;
    frames += 1;
    if (timeLeft > 0.0f) return;
    const float rate = accumulated / static_cast<float>(frames);
    const Number value = OneDecimal(rate);
    label->SetText(Fill(format_, value.text, "").text);
    label->SetColor(FrameRateBand(rate));
    timeLeft = interval;
    accumulated = 0.0f;
    frames = 0;
}

void FpsDisplay::Show(std::string_view format, std::string_view caption, TextLabel& label, float value) {
    const Number n = OneDecimal(value);
    label.SetText(Fill(format, caption, n.text).text);
    label.SetColor(FrameRateBand(value));
}

void FpsDisplay::Start() {
    timer = interval;
    minimum = kStartMinimum;
    format_ = Text(kFormatKey);
    currentCaption_ = Text(kCurrentCaptionKey);
    minimumCaption_ = Text(kMinimumCaptionKey);
}

void FpsDisplay::Update() {
    const float dt = Time::unscaledDeltaTime();
    if (!(dt > 0.0f)) return;
    const float rate = 1.0f / dt;
    if (currentLabel) Show(format_, currentCaption_, *currentLabel, rate);
    // Lowered before the label is written, so the minimum shown already counts this frame.
    if (rate < minimum) minimum = rate;
    if (minimumLabel) Show(format_, minimumCaption_, *minimumLabel, minimum);
    timer -= dt;
    if (timer <= 0.0f) {
        // The next window opens with this frame's rate instead of kStartMinimum, so the 120 caps
        // only the first window: at a steady 144 the minimum reads 120 until the first reset, then
        // 144.
        minimum = rate;
        timer = interval;
    }
}

bool FrameRateMeterGate::IsOn() {
    std::optional<std::string> text = Resources::LoadText(kResource);
    if (!text) return false;
    // A view into text, which has to stay alive until the comparison is done.
    std::string_view t = *text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ')) t.remove_suffix(1);
    // Only trailing spaces and line ends were cut and case counts: "on\r\n" matches, " on" and
    // "On" do not.
    return t == kOnText;
}

void FrameRateMeterGate::Awake() {
    if (!IsOn()) gameObject().SetActive(false);
}

}  // namespace quorvel
