// ParticleSystem: emits particles over its cycles (a rate and timed bursts) from its shape and lets
// them fly and live their lifetime in game time, in world space (a particle stays where it was sent
// when the system moves on). Effects ask whether the system is alive; RenderQueue lists live systems
// and the window backend draws each particle. Deterministic for the same frames: every system draws
// its random numbers from a seed of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/random/seeded_random.h"

namespace quorvel {

class ParticleSystem;

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

// Where particles start and which way they fly: from the centre outwards, over a sphere or over the
// circle in the object's x-y plane, starting within the radius.
enum class ParticleShape { Sphere, Circle };

struct ParticleBurst {
    float time = 0.0f;  // seconds into each cycle
    int count = 1;
};

class ParticleSystem : public Behaviour {
  public:
    // Settings of the whole system. Setters refuse non-finite values with a warning.
    class MainModule {
      public:
        // Seconds per cycle; at least 0.05.
        float duration() const { return duration_; }
        void SetDuration(float seconds);
        bool loop() const { return loop_; }
        void SetLoop(bool value) { loop_ = value; }
        // Seconds from Play to the first cycle; not negative.
        float startDelay() const { return startDelay_; }
        void SetStartDelay(float seconds);
        // Seconds each new particle lives; not negative.
        float startLifetime() const { return startLifetime_; }
        void SetStartLifetime(float seconds);
        float startSpeed() const { return startSpeed_; }
        void SetStartSpeed(float value);
        // Not negative.
        float startSize() const { return startSize_; }
        void SetStartSize(float value);
        // The colour new particles take (alpha included).
        Color startColor() const { return startColor_; }
        void SetStartColor(Color color) { startColor_ = color; }
        // Multiplies the passing of time; not negative.
        float simulationSpeed() const { return simulationSpeed_; }
        void SetSimulationSpeed(float value);
        // Unscaled time runs on while the game's time scale is 0.
        bool useUnscaledTime() const { return useUnscaledTime_; }
        void SetUseUnscaledTime(bool value) { useUnscaledTime_ = value; }
        // Plays each time the system is enabled.
        bool playOnAwake() const { return playOnAwake_; }
        void SetPlayOnAwake(bool value) { playOnAwake_ = value; }
        // Particles beyond this many are not emitted; not negative.
        int maxParticles() const { return maxParticles_; }
        void SetMaxParticles(int count);
        // Multiplies the downward pull of kGravity on every particle; 0 (no pull) until set.
        float gravityModifier() const { return gravityModifier_; }
        void SetGravityModifier(float value);

      private:
        friend class ParticleSystem;
        explicit MainModule(const ParticleSystem& owner) : owner_(owner) {}
        bool Check(float value, const char* what) const;

        const ParticleSystem& owner_;
        float duration_ = 5.0f;
        bool loop_ = true;
        float startDelay_ = 0.0f;
        float startLifetime_ = 5.0f;
        float startSpeed_ = 5.0f;
        float startSize_ = 1.0f;
        Color startColor_ = Color::white();
        float simulationSpeed_ = 1.0f;
        bool useUnscaledTime_ = false;
        bool playOnAwake_ = true;
        int maxParticles_ = 1000;
        float gravityModifier_ = 0.0f;
    };

    class ShapeModule {
      public:
        ParticleShape shape() const { return shape_; }
        void SetShape(ParticleShape shape) { shape_ = shape; }
        // World units, not negative (0: every particle starts at the centre).
        float radius() const { return radius_; }
        void SetRadius(float radius);

      private:
        friend class ParticleSystem;
        explicit ShapeModule(const ParticleSystem& owner) : owner_(owner) {}

        const ParticleSystem& owner_;
        ParticleShape shape_ = ParticleShape::Sphere;
        float radius_ = 0.0f;
    };

    // A particle's colour over its life: from the start colour to the start colour times the end colour.
    class ColorOverLifetimeModule {
      public:
        bool enabled() const { return enabled_; }
        void SetEnabled(bool value) { enabled_ = value; }
        Color endColor() const { return endColor_; }
        void SetEndColor(Color color) { endColor_ = color; }

      private:
        friend class ParticleSystem;
        bool enabled_ = false;
        Color endColor_ = Color(1.0f, 1.0f, 1.0f, 0.0f);
    };

    // One particle as it is now, in world space.
    struct Particle {
        double age = 0.0;
        double lifetime = 0.0;
        Vector3 position;
        Vector3 velocity;  // world units per second
        Color color;       // at birth
        float size = 0.0f;
    };

    // World units per second squared, downwards, before the gravity modifier.
    static constexpr float kGravity = 9.81f;

    // How many particles each cycle emits: a steady rate and bursts at set times.
    class EmissionModule {
      public:
        bool enabled() const { return enabled_; }
        void SetEnabled(bool value) { enabled_ = value; }
        // Particles per second; not negative, non-finite refused with a warning.
        float rateOverTime() const { return rateOverTime_; }
        void SetRateOverTime(float rate);
        const std::vector<ParticleBurst>& bursts() const { return bursts_; }
        int burstCount() const { return static_cast<int>(bursts_.size()); }
        // Bursts with a negative or non-finite time or a negative count are dropped with a warning.
        void SetBursts(std::vector<ParticleBurst> bursts);

      private:
        friend class ParticleSystem;
        explicit EmissionModule(const ParticleSystem& owner) : owner_(owner) {}

        const ParticleSystem& owner_;
        bool enabled_ = true;
        float rateOverTime_ = 10.0f;
        std::vector<ParticleBurst> bursts_;
    };

    ParticleSystem() : main_(*this), emission_(*this), shape_(*this) {}

    MainModule& main() { return main_; }
    const MainModule& main() const { return main_; }
    EmissionModule& emission() { return emission_; }
    const EmissionModule& emission() const { return emission_; }
    ShapeModule& shape() { return shape_; }
    const ShapeModule& shape() const { return shape_; }
    ColorOverLifetimeModule& colorOverLifetime() { return colorOverLifetime_; }
    const ColorOverLifetimeModule& colorOverLifetime() const { return colorOverLifetime_; }

    // The seed of this system's random numbers: its instance id until set. Setting it starts the
    // sequence again.
    std::uint32_t randomSeed() const { return seed_; }
    void SetRandomSeed(std::uint32_t seed);

    // The calls below reach the systems of the child objects too unless withChildren is false.
    // Starts from the first cycle (a stopped system) or resumes (a paused one); a playing system goes
    // on. Nothing happens on an inactive object or a disabled system.
    void Play(bool withChildren = true);
    // Ends emission; the particles already out live on unless asked to clear them.
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    // Freezes emission and particles until Play.
    void Pause(bool withChildren = true);
    // Removes the particles that are out.
    void Clear(bool withChildren = true);
    // Emits particles now, playing or not (up to maxParticles).
    void Emit(int count);

    // Emitting (or about to), or some particle still alive.
    bool IsAlive(bool withChildren = true) const;
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const { return emitting_ && state_ != State::Stopped; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const;
    // Moves to this many seconds into the cycle (clamped to the cycle); a paused or playing system
    // emits again from there when the cycle is not over.
    void SetTime(float seconds);

    // The live particles, oldest first.
    const std::vector<Particle>& particles() const { return particles_; }
    // A particle's colour now (the start colour, or its way to the end colour over its life).
    Color ColorOf(const Particle& particle) const;

  protected:
    // Joins the list RenderQueue reads.
    void Awake() final;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    enum class State { Stopped, Playing, Paused };

    std::vector<ParticleSystem*> Targets(bool withChildren);
    void Advance(double dt);
    // Adds the particles born in [from, to) of system time that are still alive at `to`.
    void EmitBetween(double from, double to);
    // False once maxParticles is reached.
    bool AddParticle(double age);

    MainModule main_;
    EmissionModule emission_;
    ShapeModule shape_;
    ColorOverLifetimeModule colorOverLifetime_;
    std::uint32_t seed_ = 0;
    bool seedSet_ = false;
    SeededRandom random_{0};
    State state_ = State::Stopped;
    bool emitting_ = false;
    double elapsed_ = 0.0;  // system seconds since Play, start delay included
    std::vector<Particle> particles_;
};

}  // namespace quorvel
