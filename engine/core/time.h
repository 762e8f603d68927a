// The engine's clocks as the game reads them. Scaled time stops at time scale 0; unscaled time does not.
#pragma once

namespace quorvel {

struct TimeState {
    double time = 0.0;       // scaled, seconds since start-up
    double deltaTime = 0.0;  // scaled
    double unscaledTime = 0.0;
    double unscaledDeltaTime = 0.0;
    double realtimeSinceStartup = 0.0;
    double timeScale = 1.0;
    double fixedDeltaTime = 0.02;
    double fixedTime = 0.0;
    double fixedAccumulator = 0.0;
    double dspTime = 0.0;  // the audio clock; the mixer drives it once there is one
    bool dspDrivenExternally = false;
    // Seconds from a sample's place on the audio clock to its sound leaving the device (the backend's
    // ring and buffer); 0 headless.
    double outputLatency = 0.0;
    long long frameCount = 0;
    bool inFixedStep = false;
};

class Time {
  public:
    // Scaled game time as a float, constant within a frame.
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static float fixedDeltaTime();
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static long long frameCount();
    // Double-precision reads for long-running bookkeeping.
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
};

class AudioSettings {
  public:
    // The audio clock in seconds: double precision, advanced by the mixer (or by frame time headless).
    static double dspTime();
    static int outputSampleRate() { return 48000; }
    // How long after its place on the audio clock a sample is heard (0 headless).
    static double outputLatency();
};

}  // namespace quorvel
