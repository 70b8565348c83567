#pragma once
// Particle systems: effects authored as content (duration, looping, emission rate and bursts,
// lifetime, speed, size, colour over life, emission shape) and simulated cheaply every frame,
// headless too, so that what waits on an effect (a pooled effect returning itself once all its
// particles are gone) behaves as on screen.
//
// Life of a system:
//   Play            emission starts (from the cycle's beginning); already emitting: nothing
//   Stop(StopEmitting)          emission ends; live particles play out
//   Stop(StopEmittingAndClear)  emission ends and live particles vanish
//   a non-looping system stops emitting by itself after `duration`
//   StoppedEvent    once emission is over and the last particle is gone (raised by the simulation
//                   step that finds it so, also after a clear), once per Play
// Play, Stop and Clear act on the child systems too (withChildren, the default). Deactivating the
// object clears the system silently. Systems step at FramePhase::Animation by the scaled delta,
// through the world's FxSystem; in a world without one a system stays inert
// (platform/core/SystemLookup.h).
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"

#include <cstdint>
#include <vector>

namespace br {

class FxSystem;

enum class ParticleShape : std::uint8_t { Point, Sphere, Hemisphere, Cone, Box };
template <>
struct EnumNames<ParticleShape> {
    static constexpr std::pair<ParticleShape, const char*> members[] = {{ParticleShape::Point, "Point"},
                                                                        {ParticleShape::Sphere, "Sphere"},
                                                                        {ParticleShape::Hemisphere, "Hemisphere"},
                                                                        {ParticleShape::Cone, "Cone"},
                                                                        {ParticleShape::Box, "Box"}};
};

enum class StopBehavior : std::uint8_t { StopEmitting, StopEmittingAndClear };

struct ParticleBurst {
    float time = 0.0f; ///< seconds into each cycle [0, duration)
    int count = 10;    ///< particles emitted at once [>= 0]
    static void Describe(TypeBuilder<ParticleBurst>& t);
};

struct ColourKey {
    float time = 0.0f;        ///< fraction of a particle's life [0, 1]
    glm::vec4 color{1.0f};
    static void Describe(TypeBuilder<ColourKey>& t);
};

struct Particle {
    glm::vec3 position{0.0f}; ///< world
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
};

class ParticleSystem : public Behaviour {
    BR_COMPONENT(ParticleSystem)
public:
    static void Describe(TypeBuilder<ParticleSystem>& t);

    // Authored.
    float duration = 1.0f;     ///< seconds of one emission cycle [> 0]
    bool looping = false;
    /// Pooled effects are played by their poolable, never by themselves.
    bool playOnAwake = false;
    float startDelay = 0.0f;   ///< seconds before emission begins [>= 0]
    glm::vec2 startLifetime{1.0f, 1.0f}; ///< seconds, drawn between x and y
    glm::vec2 startSpeed{1.0f, 1.0f};    ///< world units per second
    glm::vec2 startSize{0.2f, 0.2f};     ///< world units
    glm::vec4 startColor{1.0f};
    float emissionRate = 10.0f;          ///< particles per second [>= 0]
    std::vector<ParticleBurst> bursts;
    int maxParticles = 100;              ///< [1, 10000]; emission beyond it is dropped
    ParticleShape shape = ParticleShape::Sphere;
    float shapeRadius = 0.5f;            ///< Sphere, Hemisphere, Cone base [>= 0]
    float shapeAngle = 25.0f;            ///< Cone opening, degrees [0, 90]
    glm::vec3 boxSize{1.0f};             ///< Box
    float gravity = 0.0f;                ///< downward acceleration, world units per second^2
    /// Multiplies startColor over each particle's life; empty = constant.
    std::vector<ColourKey> colourOverLife;
    std::uint32_t seed = 0;              ///< 0: the world's next (FxSystem::NextSeed), different per system

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear(bool withChildren = true);

    /// Emitting, or particles still alive.
    bool isPlaying() const { return running_; }
    bool isEmitting() const { return emitting_; }
    bool IsAlive() const { return running_; }
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Seconds into the current cycle (including the start delay).
    float time() const { return time_; }
    /// The colour of a live particle now.
    glm::vec4 ColorOf(const Particle& p) const;

    /// (the system) once emission is over and every particle is gone.
    Event<ParticleSystem&> StoppedEvent;

    /// One simulation step; FxSystem calls it.
    void Simulate(float deltaTime);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void PlaySelf();
    void StopSelf(StopBehavior behavior);
    void GatherChildren();
    void EmitCycleSpan(float from, float to);
    void Emit(int count);
    float Next01();
    float Between(const glm::vec2& range) { return range.x + (range.y - range.x) * Next01(); }

    std::vector<Particle> particles_;
    std::vector<Ref<ParticleSystem>> children_;
    glm::vec3 emitOrigin_{0.0f};
    glm::quat emitRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float time_ = 0.0f;
    float delayLeft_ = 0.0f;
    int emittedInCycle_ = 0;
    std::uint32_t rng_ = 0;
    bool running_ = false;
    bool emitting_ = false;
    bool childrenGathered_ = false;
    FxSystem* system_ = nullptr; ///< found on creation; null: the world has none, so never simulated
    bool registered_ = false;
};

} // namespace br
