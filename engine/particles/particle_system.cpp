// ParticleSystem: play state, cycle emission (rate and bursts) and particle lifetimes over frame time.
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/log/debug.h"
#include "engine/object/game_object.h"
#include "engine/render/component_registry.h"

namespace quorvel {

namespace {

constexpr float kMinDuration = 0.05f;
// A frame far longer than the effect: only the last cycles can still have live particles.
constexpr double kMaxCyclesPerStep = 1000.0;

}  // namespace

// --- settings ----------------------------------------------------------------------------------------

bool ParticleSystem::MainModule::Check(float value, const char* what) const {
    if (std::isfinite(value)) return true;
    Debug::LogWarning("ParticleSystem '" + owner_.name() + "': " + what + " must be a finite number");
    return false;
}

void ParticleSystem::MainModule::SetDuration(float seconds) {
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
void ParticleSystem::MainModule::SetMaxParticles(int count) {
    maxParticles_ = std::max(count, 0);
}

void ParticleSystem::EmissionModule::SetRateOverTime(float rate) {
    if (!std::isfinite(rate)) {
        Debug::LogWarning("ParticleSystem '" + owner_.name() + "': emission rate must be a finite number");
        return;
    }
    rateOverTime_ = std::max(rate, 0.0f);
}

void ParticleSystem::EmissionModule::SetBursts(std::vector<ParticleBurst> bursts) {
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
        if (s->state_ == State::Paused) {
            s->state_ = State::Playing;
        } else if (s->state_ == State::Stopped) {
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
    for (ParticleSystem* s : Targets(withChildren))
        if (s->state_ == State::Playing || !s->particles_.empty()) s->state_ = State::Paused;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* s : Targets(withChildren))
        s->particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        if (!AddParticle(0.0)) break;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (isEmitting() || !particles_.empty()) return true;
    if (!withChildren) return false;
    for (const Ref<ParticleSystem>& s : gameObject().GetComponentsInChildren<ParticleSystem>(false))
        if (s.get() != this && s->IsAlive(false)) return true;
    return false;
}

float ParticleSystem::time() const {
    const double t = std::max(0.0, elapsed_ - main_.startDelay_);
    const double d = main_.duration_;
    return static_cast<float>(main_.loop_ ? std::fmod(t, d) : std::min(t, d));
}

void ParticleSystem::Awake() {
    ComponentRegistry<ParticleSystem>::Add(*this);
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
    if (state_ == State::Stopped && particles_.empty()) return;
    const double dt = main_.useUnscaledTime_ ? Time::unscaledDeltaTime() : Time::deltaTime();
    Advance(dt * main_.simulationSpeed_);
}

// --- simulation --------------------------------------------------------------------------------------

void ParticleSystem::Advance(double dt) {
    if (!(dt > 0.0)) return;
    for (Particle& p : particles_)
        p.age += dt;
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    const double from = elapsed_;
    elapsed_ += dt;
    if (isEmitting()) {
        EmitBetween(from, elapsed_);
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
    from = std::max(from, delay);
    // Particles born before this would already be dead.
    from = std::max(from, to - lifetime);
    from = std::max(from, to - kMaxCyclesPerStep * duration);
    if (!(to > from)) return;

    for (long long k = static_cast<long long>(std::floor((from - delay) / duration));; ++k) {
        const double cycleStart = delay + static_cast<double>(k) * duration;
        if (!(cycleStart < to)) break;
        const double a = std::max(from, cycleStart) - cycleStart;  // local times [a, b)
        const double b = std::min(to, cycleStart + duration) - cycleStart;
        if (!(b > a)) continue;
        if (rate > 0.0) {
            // The i-th particle of a cycle is born at i / rate; start at the first one still alive.
            const double firstAlive = std::floor((to - lifetime - cycleStart) * rate) + 1.0;
            double i = std::max({1.0, std::ceil(a * rate), firstAlive});
            for (; i / rate < b; i += 1.0)
                if (!AddParticle(to - (cycleStart + i / rate))) return;
        }
        for (const ParticleBurst& burst : emission_.bursts_) {
            if (burst.time < a || burst.time >= b) continue;
            const double age = to - (cycleStart + burst.time);
            if (age >= lifetime) continue;
            for (int n = 0; n < burst.count; ++n)
                if (!AddParticle(age)) return;
        }
    }
}

bool ParticleSystem::AddParticle(double age) {
    if (static_cast<int>(particles_.size()) >= main_.maxParticles_) return false;
    const double lifetime = main_.startLifetime_;
    if (age < lifetime) particles_.push_back({age, lifetime});
    return true;
}

}  // namespace quorvel
