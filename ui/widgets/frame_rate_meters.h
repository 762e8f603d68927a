// On-screen frame-rate meters for checking a device: FpsMeter shows the average rate of a short interval,
// FpsDisplay the current rate and the lowest of the running window. Both colour by the same bands around
// 60 frames per second. FrameRateMeterGate keeps a meter's object only where the debug switch is on.
#pragma once

#include <string>

#include "engine/math/color.h"
#include "engine/object/component.h"
#include "engine/ui/text_label.h"

namespace quorvel {

// Red below 30, yellow below 60, green from 60 (of the rate to a tenth, as the meters show it).
Color FrameRateBand(float rate);

class FpsMeter : public Behaviour {
  public:
    static constexpr const char* kFormatKey = "debug.fps_meter";

    float interval = 0.5f;
    float accumulated = 0.0f;
    int frames = 0;
    float timeLeft = 0.0f;
    Ref<TextLabel> label;

  protected:
    void Start() override;
    // Measured on the unscaled frame time, so a paused game neither stalls the interval nor divides by
    // zero; the rate is scaled by the time scale (paused shows 0).
    void Update() override;

  private:
    std::string format_;
};

class FpsDisplay : public Behaviour {
  public:
    static constexpr const char* kFormatKey = "debug.fps_display";
    static constexpr const char* kCurrentCaptionKey = "debug.fps_current";
    static constexpr const char* kMinimumCaptionKey = "debug.fps_minimum";
    static constexpr float kStartMinimum = 120.0f;

    Ref<TextLabel> currentLabel;
    Ref<TextLabel> minimumLabel;
    float interval = 1.0f;
    float timer = 0.0f;
    float minimum = kStartMinimum;

    // The label shows the caption and the value in the format, coloured by the value's band.
    static void Show(std::string_view format, std::string_view caption, TextLabel& label, float value);

  protected:
    void Start() override;
    void Update() override;

  private:
    std::string format_;
    std::string currentCaption_;
    std::string minimumCaption_;
};

// Deactivates its object unless the text resource debug/frame_rate_meter reads "on".
class FrameRateMeterGate : public Behaviour {
  public:
    static constexpr const char* kResource = "debug/frame_rate_meter";
    static constexpr const char* kOnText = "on";

    static bool IsOn();

  protected:
    void Awake() override;
};

}  // namespace quorvel
