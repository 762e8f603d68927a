// Fades that begin on a beat: the target beat from the object's position, quarter-beat waits until the
// position reaches it, then the fade routine.
#include <cmath>

#include "audio/objects/audio_object.h"
#include "engine/math/mathf.h"
#include "model/log/game_log.h"

namespace quorvel {

void AudioObject::ScheduleFade(bool fadeIn, int beats, VolumeCategory category, float duration) {
    Ref<BeatClock> clock = BeatClock::Instance();
    if (!clock) {
        GameLog::Error("audio object: a fade on the beat needs a beat clock; the volume stays as it is");
        return;
    }
    const float beatLength = clock->GetTempo().GetBeatLength();
    if (!std::isfinite(beatLength) || beatLength <= 0.0f) {
        GameLog::Error("audio object: the beat clock's tempo gives no usable beat length; no fade");
        return;
    }
    const int nearest = Mathf::RoundToInt(GetTime() / beatLength);
    // Near the end of the clip the bare count is the target; the position has normally passed it.
    const int targetBeat =
        beatLength * static_cast<float>(beats + nearest) < GetLength() ? beats + nearest : beats;

    std::shared_ptr<AudioObject> self = weak_from_this().lock();
    if (!self) {
        GameLog::Error("audio object: a fade needs an object made by the sound manager; no fade");
        return;
    }
    (fadeIn ? currentFadeIn_ : currentFadeOut_) = self;
    // The ramp works on the SetVolume scale, the source volume without the base factor.
    const float startLevel = baseVolume_ > 0.0f ? GetVolume() / baseVolume_ : 0.0f;
    StartRoutine(FadeStartRoutine(self, targetBeat, beatLength, category, fadeIn, duration, startLevel));
}

Coroutine AudioObject::FadeStartRoutine(std::shared_ptr<AudioObject> self, int targetBeat, float beatLength,
                                        VolumeCategory category, bool fadeIn, float duration,
                                        float startLevel) {
    co_yield nullptr;
    for (;;) {
        // An object whose source went away (a replaced track) has nothing left to fade.
        if (!self->source()) co_return;
        if (targetBeat <= Mathf::RoundToInt(self->GetTime() / beatLength)) break;
        co_yield WaitForSeconds(beatLength * 0.25f);
    }
    const float targetLevel = category != VolumeCategory::Music ? EffectsVolume() : MusicVolume();
    self->StartRoutine(FadeRoutine(self, fadeIn, startLevel, targetLevel, category, duration));
}

}  // namespace quorvel
