// Shared by the capture tests: float clips from values and their values back.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "tools/capture/clip_io.h"

namespace quorvel::testing {

inline Strong<AudioClip> Clip(std::vector<float> values, int channels = 1, int frequency = 44100) {
    return AudioClip::FromFloat("test", channels, frequency, std::move(values));
}

inline std::vector<float> Values(const Strong<AudioClip>& clip) {
    EXPECT_TRUE(clip);
    return clip ? capture::ReadAllValues(*clip) : std::vector<float>{};
}

}  // namespace quorvel::testing
