// The timed progress bar.
#include "ui/widgets/timed_progress_bar.h"

#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace quorvel {

void TimedProgressBar::OnEnable() {
    StopAllCoroutines();
    if (progressBar) progressBar->SetValue(1.0f);
}

void TimedProgressBar::Play(float startTime, float duration) {
    StartCoroutine(Fill(startTime, duration));
}

Coroutine TimedProgressBar::Fill(float startTime, float duration) {
    float t = 0.0f;
    if (progressBar) progressBar->SetValue(0.1f);
    while (t < 1.0f) {
        // Play(10, 4) at time 11 gives 0.25. A duration of zero or less goes straight to 1, which
        // keeps InverseLerp away from an empty span.
        t = duration > 0.0f ? Mathf::Clamp01(Mathf::InverseLerp(startTime, startTime + duration, Time::time()))
                            : 1.0f;
        if (progressBar) progressBar->SetValue(t);
        // Leaves before the yield, so a finished fill does not wait another frame.
        if (t >= 1.0f) break;
        co_yield nullptr;
    }
}

}  // namespace quorvel
