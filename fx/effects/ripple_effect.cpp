// RippleEffect: the ripple list, its packing into the shader's textures, and the spawn loop.
#include "fx/effects/ripple_effect.h"

#include <string>
#include <utility>

#include "engine/core/time.h"
#include "engine/random/random.h"
#include "engine/ui/rect_transform.h"
#include "fx/effects/settings_screen_events.h"
#include "model/log/game_log.h"
#include "save/facade/progress_facade.h"

namespace quorvel {

// The list is cleared and the textures exist before the spawn loop starts, since each spawn
// uploads into them.
void RippleEffect::OnEnable() {
    SettingsScreenEvents::SettingsChanged.Add(this, &RippleEffect::OnSettingsChanged);
    ripples.clear();
    Init();
    StartCoroutine(RandomRipplesRoutine());
}

// Undoes OnEnable: the handler is taken off the event, and the spawn loop is stopped so that the
// next enable does not run a second one beside it.
void RippleEffect::OnDisable() {
    SettingsScreenEvents::SettingsChanged.Remove(this, &RippleEffect::OnSettingsChanged);
    StopAllCoroutines();
}

void RippleEffect::Init() {
    // Every enable draws with new textures and a new material copy.
    if (material) {
        materialCopy_ = Material::Copy(*material);
    } else {
        GameLog::Warning("ripples '" + name() + "': no material; the ripples are kept but not drawn");
        materialCopy_ = {};
    }
    spawnTexture_ = Texture2D::Create("ripple spawn points", kMaxPacked, 1, TextureFormat::ARGB32, false);
    rippleTexture_ = Texture2D::Create("ripples", kMaxPacked, 1, TextureFormat::ARGB32, false);
    // Each pixel is a separate point, so filtering between neighbours would mix the data of
    // unrelated ripples.
    spawnTexture_->SetFilterMode(FilterMode::Point);
    rippleTexture_->SetFilterMode(FilterMode::Point);
    image_ = GetComponent<RawImage>();
    renderTexture_ = RenderTexture::Create("ripple picture", 10, 10, 0, TextureFormat::ARGB32, 1);
    renderTexture_->SetAutoGenerateMips(false);
    if (image_) {
        image_->SetTexture(renderTexture_);
        image_->SetMaterial(materialCopy_);
    } else {
        GameLog::Warning("ripples '" + name() + "': no raw image on the object; nothing shows them");
    }
    UploadSpawnPoints();
}

// Runs only from Init, so a spawn point changed later reaches the shader at the next enable,
// although SpawnAtPoint reads the current list at once.
void RippleEffect::UploadSpawnPoints() {
    PackPoints(spawnPoints, *spawnTexture_);
    spawnTexture_->Apply();
    if (!materialCopy_) return;
    materialCopy_->SetTexture(kSpawnTextureProperty, spawnTexture_);
    materialCopy_->SetInt(kSpawnCountProperty, static_cast<int>(spawnPoints.size()));
}

// Without a facade, a preset or an image the picture keeps its present state.
void RippleEffect::OnSettingsChanged() {
    Ref<ProgressFacade> facade = ProgressFacade::Instance();
    if (!facade) return;
    const std::shared_ptr<EffectsPreset> preset = facade->GetEffectsPreset();
    if (preset && image_) image_->SetEnabled(preset->flag7);
}

// While the image is missing or switched off the ripples neither move nor fade; they go on from
// where they stood once it is back.
void RippleEffect::Update() {
    if (!image_ || !image_->enabled()) return;
    StepRipples();
    UploadRipples();
}

void RippleEffect::StepRipples() {
    const float dt = Time::deltaTime();
    // Going from last to first keeps the indices still to be visited valid when an entry is
    // erased.
    for (std::size_t n = ripples.size(); n-- > 0;) {
        RipplePoint& r = ripples[n];
        // Gravity is scaled by the frame time, but the position then takes the whole velocity.
        // With the default gravity and a 0.02 s frame, a resting ripple at y 0.5 goes to 0.3038
        // and then to -0.0886, where it is dropped.
        r.velocity = Vector2(r.velocity.x + gravity.x * dt, r.velocity.y + gravity.y * dt);
        r.position = Vector2(r.position.x + r.velocity.x, r.position.y + r.velocity.y);  // per frame
        // The rise may pass the peak by less than one step: a peak of 0.01 gives 0.003, 0.006,
        // 0.009, 0.012. The reached flag then stops a decaying ripple, once more below its peak,
        // from rising again.
        if (r.strength < r.peak && !r.reached) {
            r.strength += kRise;
        } else {
            r.reached = true;
            if (r.position.y < decayHeight) r.strength *= decay;
        }
        // This test comes after the rise, so a new ripple of strength 0 with a positive peak is
        // already at 0.003 here and survives its first step.
        if (r.strength < kGone || r.position.y < 0.0f || r.position.x < 0.0f)
            ripples.erase(ripples.begin() + static_cast<std::ptrdiff_t>(n));
    }
}

void RippleEffect::UploadRipples() {
    // There is no texture before the first enable, and the public spawn calls may come earlier.
    if (!rippleTexture_) return;
    PackPoints(ripples, *rippleTexture_);
    rippleTexture_->Apply();
    if (!materialCopy_) return;
    materialCopy_->SetFloat(kFrequencyProperty, waveFrequency);
    materialCopy_->SetFloat(kSpeedProperty, waveSpeed);
    // The whole list counts, even past the ten the texture holds.
    materialCopy_->SetInt(kRippleCountProperty, static_cast<int>(ripples.size()));
    materialCopy_->SetTexture(kRippleTextureProperty, rippleTexture_);
}

// Every pixel is written on each call, so a ripple that is gone leaves nothing behind: with three
// points, pixels 0 to 2 hold them and the others are cleared.
void RippleEffect::PackPoints(std::span<const RipplePoint> points, Texture2D& texture) {
    for (int i = 0; i < texture.width(); ++i) {
        if (i < kMaxPacked && static_cast<std::size_t>(i) < points.size()) {
            const RipplePoint& p = points[static_cast<std::size_t>(i)];
            // Outside 0..1 the 8-bit channels clamp.
            texture.SetPixel(i, 0, Color(p.position.x, p.position.y, p.strength, 1.0f));
        } else {
            texture.SetPixel(i, 0, Color::clear());
        }
    }
}

// The ripple starts at rest with strength 0 and climbs in StepRipples. A strength of 0.04 with a
// multiplier of 0.5 gives a peak of 0.02.
void RippleEffect::SpawnAtPoint(int index) {
    if (spawnPoints.empty()) return;
    if (index < 0 || static_cast<std::size_t>(index) >= spawnPoints.size()) {
        GameLog::Warning("ripples '" + name() + "': no spawn point " + std::to_string(index));
        return;
    }
    const RipplePoint& point = spawnPoints[static_cast<std::size_t>(index)];
    ripples.emplace_back(point.position.x, point.position.y, 0.0f, 0.0f, point.strength * peakMultiplier);
    UploadRipples();
}

void RippleEffect::OnPointer(const PointerEventData& event) {
    const RectTransform* rect = RectTransform::Of(gameObject());
    if (!rect) {
        GameLog::Warning("ripples '" + name() + "': the image has no rectangle; the touch makes no ripple");
        return;
    }
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, event.position, local)) return;
    TouchAt(local, rect->rect().size());
}

void RippleEffect::TouchAt(Vector2 local, Vector2 rectSize) {
    // The negated comparison also refuses a width that is not a number; the width divides both
    // coordinates below.
    if (!(rectSize.x > 0.0f)) {
        GameLog::Warning("ripples '" + name() + "': the image has no width; the touch makes no ripple");
        return;
    }
    // Shifts the origin from the centre to the lower-left corner. Both axes are then divided by
    // the width, so distances keep their proportions: in a 1000 x 2000 rectangle the centre
    // becomes (0.5, 1.0), and y can reach 2.
    const Vector2 centred(local.x + rectSize.x * 0.5f, local.y + rectSize.y * 0.5f);
    const Vector2 position(centred.x / rectSize.x, centred.y / rectSize.x);
    if (DebugSwitches::IsVerbose())
        GameLog::Info("ripples: touch at (" + std::to_string(position.x) + ", " + std::to_string(position.y) +
                      ")");
    RipplePoint touch(position.x, position.y, 0.0f, 0.0f, kTouchStrength);
    // The constructor sets only the peak. With the strength equal to it, the first step marks the
    // ripple as reached and it never rises. It is uploaded with the next Update.
    touch.strength = kTouchStrength;
    ripples.push_back(touch);
}

Vector2 RippleEffect::RandomJitter() {
    const Vector2 r = Random::insideUnitCircle();
    return Vector2(r.x * 0.01f, r.y * 0.01f);
}

// Both points are taken by value, so the coroutine keeps its own copies through the wait whatever
// happens to the lists. The new ripple's peak is the point's peak field, not its strength as in
// SpawnAtPoint.
Coroutine RippleEffect::DelayedSpawnRoutine(RipplePoint point, RipplePoint source) {
    if (spawnDelay > 0.0f) co_yield WaitForSeconds(spawnDelay);
    const Vector2 jitter = RandomJitter();
    RipplePoint ripple(point.position.x + jitter.x, point.position.y + jitter.y - 0.035f, source.velocity.x,
                       source.velocity.y, point.peak);
    ripples.push_back(ripple);
    UploadRipples();
}

Coroutine RippleEffect::RandomRipplesRoutine() {
    for (;;) {
        if (!isActiveAndEnabled()) co_return;
        const int n = static_cast<int>(spawnPoints.size());
        if (n == 0) {
            // Looks again each second, so points added later are picked up without a new enable.
            co_yield WaitForSeconds(1.0f);
            continue;
        }
        order_.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            order_[static_cast<std::size_t>(i)] = i;
        // The draws stop short of the last index: the last entry keeps its place.
        for (int s = 0; s < kShuffleSwaps; ++s) {
            // Equal draws swap an entry with itself, which changes nothing.
            const int a = Random::Range(0, n - 1);
            const int b = Random::Range(0, n - 1);
            std::swap(order_[static_cast<std::size_t>(a)], order_[static_cast<std::size_t>(b)]);
        }
        for (std::size_t i = 0; i < order_.size(); ++i) {
            // The wait comes before each spawn, so a round of four points takes about 6 to 10
            // seconds. The points are counted afresh and shuffled again for the next round.
            co_yield WaitForSeconds(Random::Range(1.5f, 2.5f));
            // The list may have changed meanwhile: the index is checked where it is used.
            if (i < order_.size()) SpawnAtPoint(order_[i]);
        }
    }
}

}  // namespace quorvel
