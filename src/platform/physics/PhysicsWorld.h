#pragma once
// The physics service of a world: colliders, rigid bodies, queries and trigger contacts.
//
//   auto& physics = world.AddService<PhysicsWorld>(world, layerMatrix);
//
// It takes part in the frame at FramePhase::Contacts, where, in this order, it
//   1. brings colliders up to date with their objects (moved by script or by agents since the last
//      frame, switched layer, resized, rescaled);
//   2. steps the dynamics, only while at least one non-kinematic body is in the world, on a fixed
//      step, and writes the bodies' poses back to their objects;
//   3. finds the contacts that began since the last frame and tells every enabled behaviour of
//      both objects, through OnTriggerEnter(other collider).
//
// Contacts are reported for pairs where at least one collider is a trigger (solid against solid
// only pushes). Each pair is reported once when it begins; staying in reports nothing; leaving and
// entering again reports again, and so does a collider that leaves the world and comes back.
// Pairs that begin in the same frame are reported in the order in which their colliders joined
// the world (the earlier-joined collider of each pair first, pairs sorted by that collider, then by
// the other). For each pair, the behaviours of the earlier-joined collider's object hear first.
// A rigid body and the colliders on objects below it are one compound: a contact of a collider
// below a body is told to the body's object as well, right after the collider's own object and
// with the same other collider, once per pair (a zone made of several child triggers hears, on its
// body, a unit that walks into each of them).
//
// Queries see the world as of the last contact phase, plus colliders that joined since (they join
// at their pose of that moment). Call SyncTransforms to see moves made since.
//
// Colliders and bodies find the world when they are created; in a world without one they stay
// inert (platform/core/SystemLookup.h). Inside, Bullet stays behind internal headers: the engine
// world with its colliders and bodies (internal/PhysicsWorldImpl.h), the contact phase
// (internal/ContactTracker.h) and each component's engine state (internal/EngineState.h).
#include "platform/core/World.h"
#include "platform/physics/LayerCollisionMatrix.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <span>

namespace br {

class Collider;
class Rigidbody;

struct PhysicsSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f}; ///< world units per second squared
    float fixedTimeStep = 1.0f / 60.0f;    ///< seconds per dynamics step [> 0]
    int maxSubSteps = 4;                   ///< dynamics steps one frame may take to catch up [>= 1]
    /// Whether overlaps and casts find trigger colliders. Off by default: triggers are volumes that
    /// report who walks in; they neither hide a unit from sight nor count as something that is there.
    bool queriesHitTriggers = false;
};

/// Per-query choice about triggers; WorldSetting follows PhysicsSettings::queriesHitTriggers.
enum class QueryTriggers : std::uint8_t { WorldSetting, Ignore, Collide };

struct RaycastHit {
    Collider* collider = nullptr; ///< valid until the end of the frame; keep a Ref to hold on to it
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};       ///< unit length, facing the cast's origin
    float distance = 0.0f;        ///< from the origin to `point`
};

class PhysicsWorld final : public FrameSystem {
public:
    static constexpr const char* kSystemName = "PhysicsWorld";

    explicit PhysicsWorld(World& world, const LayerCollisionMatrix& matrix = {}, const PhysicsSettings& settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Step(FramePhase phase) override;

    // --- Queries. None of them allocates. -----------------------------------------------------
    /// Colliders on `layerMask` that touch the sphere, written into `out` from its first entry;
    /// returns how many were written. When more touch than `out` holds the rest are dropped. Entries
    /// past the returned count are left as they were. Each collider appears once.
    int OverlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask, std::span<Collider*> out,
                      QueryTriggers triggers = QueryTriggers::WorldSetting);
    /// The same for an oriented box given by its centre, half extents and rotation.
    int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                   std::uint32_t layerMask, std::span<Collider*> out,
                   QueryTriggers triggers = QueryTriggers::WorldSetting);
    /// The first collider on `layerMask` along the segment from `from` to `to`. A collider that
    /// contains `from` is not hit from inside.
    bool Linecast(const glm::vec3& from, const glm::vec3& to, std::uint32_t layerMask, RaycastHit& hit,
                  QueryTriggers triggers = QueryTriggers::WorldSetting);
    /// The same along a direction (need not be unit length) up to `maxDistance`.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask,
                 RaycastHit& hit, QueryTriggers triggers = QueryTriggers::WorldSetting);

    /// Brings every collider up to date with its object now (the contact phase does it each frame).
    void SyncTransforms();

    // --- Settings ------------------------------------------------------------------------------
    const LayerCollisionMatrix& layerMatrix() const;
    void SetLayerMatrix(const LayerCollisionMatrix& matrix);
    const PhysicsSettings& settings() const;
    void SetQueriesHitTriggers(bool on);

    // --- Figures for tests and the debug overlay ----------------------------------------------
    std::size_t colliderCount() const;        ///< colliders in the world
    std::size_t movingBodyCount() const;      ///< non-kinematic bodies in the world
    std::uint64_t dynamicsStepCount() const;  ///< fixed dynamics steps taken since creation
    /// Times the physics engine went to the heap in this process. Its small blocks come from free
    /// lists that go there only to grow, so steady frames add nothing.
    static std::uint64_t engineHeapAllocations();
    /// Engine blocks handed out and not yet given back, in this process: a count that does not come
    /// back once a world is gone is a leak.
    static std::uint64_t engineBlocksInUse();

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    World& world_;
    std::unique_ptr<Impl> impl_;
};

} // namespace br
