// ParticleSystem: play state, cycle emission (rate and bursts) and particle lifetimes over frame time.
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/log/debug.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/component_registry.h"

namespace quorvel {

namespace {

// Advances particle effects through time: each update moves and expires the living particles, then
// creates those born during the same time span. Play, Stop and Pause only change the state, the
// emitting flag and the elapsed clock, and Update hands scaled frame time to Advance, which calls
// EmitBetween and through it AddParticle. Emission is computed from the clock window rather than
// per frame, so a long frame yields particles with staggered ages instead of one clump. A system
// returns to Stopped by itself once emission is over and its last particle has gone.
constexpr float kMinDuration = 0.05f;
// A frame far longer than the effect: only the last cycles can still have live particles.
constexpr double kMaxCyclesPerStep = 1000.0;

}  // namespace

// --- settings ----------------------------------------------------------------------------------------

bool ParticleSystem::MainModule::Check(float value, const char* what) const {
    // Tested before the setters clamp, because std::max does not reliably filter out a NaN. A
    // refused value leaves the old setting in place.
    if (std::isfinite(value)) return true;
    Debug::LogWarning("ParticleSystem '" + owner_.name() + "': " + what + " must be a finite number");
    return false;
}

void ParticleSystem::MainModule::SetDuration(float seconds) {
    // The lower bound keeps the duration above zero, which time() and EmitBetween need because
    // they divide by it.
    if (Check(seconds, "duration")) duration_ = std::max(seconds, kMinDuration);
}
void ParticleSystem::MainModule::SetStartDelay(float seconds) {
    if (Check(seconds, "start delay")) startDelay_ = std::max(seconds, 0.0f);
}
void ParticleSystem::MainModule::SetStartLifetime(float seconds) {
    if (Check(seconds, "start lifetime")) startLifetime_ = std::max(seconds, 0.0f);
}
void ParticleSystem::MainModule::SetStartSpeed(float value) {
    if (Check(value, "start speed")) startSpeed_ = value;
}
void ParticleSystem::MainModule::SetStartSize(float value) {
    if (Check(value, "start size")) startSize_ = std::max(value, 0.0f);
}
void ParticleSystem::MainModule::SetSimulationSpeed(float value) {
    if (Check(value, "simulation speed")) simulationSpeed_ = std::max(value, 0.0f);
}
// Lowering the limit removes no particles that are already out; it only blocks new ones until
// enough have expired.
void ParticleSystem::MainModule::SetMaxParticles(int count) {
    maxParticles_ = std::max(count, 0);
}
void ParticleSystem::MainModule::SetGravityModifier(float value) {
    if (Check(value, "gravity modifier")) gravityModifier_ = value;
}

void ParticleSystem::ShapeModule::SetRadius(float radius) {
    if (!std::isfinite(radius)) {
        Debug::LogWarning("ParticleSystem '" + owner_.name() + "': the shape radius must be a finite number");
        return;
    }
    radius_ = std::max(radius, 0.0f);
}

void ParticleSystem::EmissionModule::SetRateOverTime(float rate) {
    if (!std::isfinite(rate)) {
        Debug::LogWarning("ParticleSystem '" + owner_.name() + "': emission rate must be a finite number");
        return;
    }
    rateOverTime_ = std::max(rate, 0.0f);
}

void ParticleSystem::EmissionModule::SetBursts(std::vector<ParticleBurst> bursts) {
    // Shared by the count and the removal, so the number in the warning matches what is dropped. A
    // time beyond the cycle's duration is accepted, but such a burst does not fire while the
    // duration stays shorter.
    const auto bad = [](const ParticleBurst& b) {
        return !std::isfinite(b.time) || b.time < 0.0f || b.count < 0;
    };
    const auto dropped = std::count_if(bursts.begin(), bursts.end(), bad);
    if (dropped > 0) {
        Debug::LogWarning("ParticleSystem '" + owner_.name() + "': " + std::to_string(dropped) +
                          " burst(s) with a negative or non-finite time or a negative count dropped");
        bursts.erase(std::remove_if(bursts.begin(), bursts.end(), bad), bursts.end());
    }
    bursts_ = std::move(bursts);
}

// --- play state --------------------------------------------------------------------------------------

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
    if (!withChildren) return {this};
    std::vector<ParticleSystem*> out{this};
    // Inactive children are left out: they neither play nor hold particles.
    for (const Ref<ParticleSystem>& s : gameObject().GetComponentsInChildren<ParticleSystem>(false))
        if (s.get() != this) out.push_back(s.get());
    return out;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* s : Targets(withChildren)) {
        if (!s->isActiveAndEnabled()) continue;
        // Resuming keeps the clock and the emitting flag. A system paused after its emission had
        // ended therefore only lets its remaining particles finish.
        if (s->state_ == State::Paused) {
            s->state_ = State::Playing;
        } else if (s->state_ == State::Stopped) {
            // A restart rewinds the clock but keeps particles left over from the previous run, and
            // they count towards maxParticles.
            s->state_ = State::Playing;
            s->emitting_ = true;
            s->elapsed_ = 0.0;
        }
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* s : Targets(withChildren)) {
        s->state_ = State::Stopped;
        s->emitting_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) s->particles_.clear();
    }
}

void ParticleSystem::Pause(bool withChildren) {
    // A stopped system that still has particles can be paused too, which freezes them in the air.
    // Without particles it stays stopped.
    for (ParticleSystem* s : Targets(withChildren))
        if (s->state_ == State::Playing || !s->particles_.empty()) s->state_ = State::Paused;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* s : Targets(withChildren))
        s->particles_.clear();
}

// Particles start at age 0 and the loop ends at the first refusal for lack of room. A count of
// zero or less does nothing.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        if (!AddParticle(0.0)) break;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    // A paused system whose emission is not over counts as alive, even with no particles out.
    if (isEmitting() || !particles_.empty()) return true;
    if (!withChildren) return false;
    for (const Ref<ParticleSystem>& s : gameObject().GetComponentsInChildren<ParticleSystem>(false))
        if (s.get() != this && s->IsAlive(false)) return true;
    return false;
}

void ParticleSystem::SetRandomSeed(std::uint32_t seed) {
    seed_ = seed;
    // Tells Awake to keep this seed instead of replacing it with the instance id.
    seedSet_ = true;
    random_ = SeededRandom(seed);
}

void ParticleSystem::SetTime(float seconds) {
    if (!std::isfinite(seconds)) return;
    const double t = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(main_.duration_));
    // The start delay is added because the clock includes it: a delay of 2 and a request for 3
    // seconds set it to 5. Existing particles are neither moved nor aged.
    elapsed_ = main_.startDelay_ + t;
    if (state_ != State::Stopped) emitting_ = main_.loop_ || t < main_.duration_;
}

Color ParticleSystem::ColorOf(const Particle& particle) const {
    // A zero lifetime is caught here, before the division below.
    if (!colorOverLifetime_.enabled_ || !(particle.lifetime > 0.0)) return particle.color;
    const float f = static_cast<float>(std::clamp(particle.age / particle.lifetime, 0.0, 1.0));
    const Color end = particle.color * colorOverLifetime_.endColor_;
    return Color::Lerp(particle.color, end, f);
}

float ParticleSystem::time() const {
    // During the start delay the difference is negative and is reported as 0. At exactly one
    // duration a looping system reads 0 again, while a one-shot system stays at its duration.
    const double t = std::max(0.0, elapsed_ - main_.startDelay_);
    const double d = main_.duration_;
    return static_cast<float>(main_.loop_ ? std::fmod(t, d) : std::min(t, d));
}

void ParticleSystem::Awake() {
    ComponentRegistry<ParticleSystem>::Add(*this);
    if (!seedSet_) {
        seed_ = static_cast<std::uint32_t>(GetInstanceID());
        random_ = SeededRandom(seed_);
    }
}

void ParticleSystem::OnEnable() {
    // Each enable is a fresh play: pooled effects are switched off and on between uses.
    if (main_.playOnAwake_) Play(false);
}

void ParticleSystem::OnDisable() {
    state_ = State::Stopped;
    emitting_ = false;
    particles_.clear();
}

void ParticleSystem::Update() {
    if (state_ == State::Paused) return;
    // A stopped system keeps updating while particles remain, so they can fly out their lives.
    if (state_ == State::Stopped && particles_.empty()) return;
    const double dt = main_.useUnscaledTime_ ? Time::unscaledDeltaTime() : Time::deltaTime();
    Advance(dt * main_.simulationSpeed_);
}

// --- simulation --------------------------------------------------------------------------------------

void ParticleSystem::Advance(double dt) {
    // Also returns for a NaN, and for a zero step such as simulation speed 0, which leaves
    // particles and clock untouched.
    if (!(dt > 0.0)) return;
    const float h = static_cast<float>(dt);
    const Vector3 pull(0.0f, -kGravity * main_.gravityModifier_ * h, 0.0f);
    // Existing particles are moved before new ones are emitted, because AddParticle already places
    // newcomers where they belong at their age; the other order would age them twice. Velocity is
    // updated first, so the position step uses the new speed.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = p.velocity + pull;
        p.position = p.position + p.velocity * h;
    }
    // Expired particles go before emission, which frees their places under maxParticles for the
    // ones born in this step.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    const double from = elapsed_;
    elapsed_ += dt;
    if (isEmitting()) {
        EmitBetween(from, elapsed_);
        // Tested after EmitBetween, so the last stretch of a one-shot cycle is still emitted.
        if (!main_.loop_ && elapsed_ >= main_.startDelay_ + main_.duration_) emitting_ = false;
    }
    if (state_ == State::Playing && !emitting_ && particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::EmitBetween(double from, double to) {
    if (!emission_.enabled_) return;
    const double delay = main_.startDelay_;
    const double duration = main_.duration_;
    const double lifetime = main_.startLifetime_;
    const double rate = emission_.rateOverTime_;
    if (!main_.loop_) to = std::min(to, delay + duration);
    // Nothing is born during the delay. With a delay of 1 and a window from 0 to 0.5, from becomes
    // 1 and the window is empty.
    from = std::max(from, delay);
    // Particles born before this would already be dead.
    from = std::max(from, to - lifetime);
    // Bounds the cycle loop when a huge step meets a short duration and a long lifetime.
    from = std::max(from, to - kMaxCyclesPerStep * duration);
    if (!(to > from)) return;

    // Visits each cycle the window touches. With delay 1, duration 5 and a window from 7 to 12, k
    // starts at floor(6 / 5) = 1: that cycle starts at 6 and covers local times 1 to 5, and the
    // next starts at 11 and covers 0 to 1.
    for (long long k = static_cast<long long>(std::floor((from - delay) / duration));; ++k) {
        const double cycleStart = delay + static_cast<double>(k) * duration;
        if (!(cycleStart < to)) break;
        const double a = std::max(from, cycleStart) - cycleStart;  // local times [a, b)
        const double b = std::min(to, cycleStart + duration) - cycleStart;
        if (!(b > a)) continue;
        if (rate > 0.0) {
            // The i-th particle of a cycle is born at i / rate; start at the first one still alive.
            const double firstAlive = std::floor((to - lifetime - cycleStart) * rate) + 1.0;
            // The index starts at 1, so the first rate particle comes 1 / rate into the cycle.
            // With rate 10, lifetime 5, a cycle starting at 0 and a window ending at 7, firstAlive
            // is 21: particle 20 would be exactly 5 seconds old and dead, number 21 is 4.9.
            double i = std::max({1.0, std::ceil(a * rate), firstAlive});
            for (; i / rate < b; i += 1.0)
                if (!AddParticle(to - (cycleStart + i / rate))) return;
        }
        for (const ParticleBurst& burst : emission_.bursts_) {
            // The window includes its start and excludes its end, so a burst lying exactly on a
            // frame boundary fires once, in the later window.
            if (burst.time < a || burst.time >= b) continue;
            const double age = to - (cycleStart + burst.time);
            if (age >= lifetime) continue;
            for (int n = 0; n < burst.count; ++n)
                if (!AddParticle(age)) return;
        }
    }
}

bool ParticleSystem::AddParticle(double age) {
    // False tells callers to stop trying, whereas a particle already past its lifetime returns
    // true below, since later ones may still be alive.
    if (static_cast<int>(particles_.size()) >= main_.maxParticles_) return false;
    const double lifetime = main_.startLifetime_;
    if (!(age < lifetime)) return true;
    // A direction over the sphere (or around the circle) and a start within the radius.
    constexpr float kTurn = 6.2831855f;
    // Three numbers are drawn for each particle whatever the shape, although the circle ignores v,
    // so changing the shape does not shift the random sequence. Separate declarators also fix the
    // order of the draws.
    const float u = random_.NextFloat(), v = random_.NextFloat(), w = random_.NextFloat();
    Vector3 direction;
    float reach;
    if (shape_.shape_ == ParticleShape::Circle) {
        direction = Vector3(std::cos(kTurn * u), std::sin(kTurn * u), 0.0f);
        // The square root spreads starts evenly over the disc's area: w = 0.25 gives half the
        // radius, which encloses a quarter of the area. The cube root does the same for the
        // sphere's volume.
        reach = std::sqrt(w);
    } else {
        const float z = 2.0f * v - 1.0f;
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = Vector3(r * std::cos(kTurn * u), r * std::sin(kTurn * u), z);
        reach = std::cbrt(w);
    }
    const Transform& t = transform();
    direction = t.rotation() * direction;
    Particle p;
    p.age = age;
    p.lifetime = lifetime;
    p.color = main_.startColor_;
    p.size = main_.startSize_;
    p.velocity = direction * main_.startSpeed_;
    p.position = t.position() + direction * (shape_.radius_ * reach);
    // Born earlier in this frame: it has flown for its age already.
    const float a = static_cast<float>(age);
    // An acceleration here, not yet multiplied by time as in Advance. With gravity modifier 1 and
    // an age of 0.1, the particle has dropped about 0.049 units and gained 0.981 of downward
    // speed.
    const Vector3 pull(0.0f, -kGravity * main_.gravityModifier_, 0.0f);
    p.position = p.position + p.velocity * a + pull * (0.5f * a * a);
    p.velocity = p.velocity + pull * a;
    particles_.push_back(p);
    return true;
}

}  // namespace quorvel
