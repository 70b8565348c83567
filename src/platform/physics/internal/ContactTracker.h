#pragma once
// Internal to the physics module: the contact phase. Each pass finds the trigger pairs that touch
// now, compares them with the last pass and tells both objects of every pair that began (the
// order and the rules are at the top of PhysicsWorld.h).
//
// A pair where neither collider changed since the last pass keeps that pass's answer rather than
// being tested again: colliders note the pass they last changed in (ColliderBody::changed).
#include "platform/core/Ref.h"
#include "platform/physics/internal/EngineState.h"

#include <cstdint>
#include <vector>

namespace br::physics_detail {

class ContactTracker {
public:
    ContactTracker();
    ContactTracker(const ContactTracker&) = delete;
    ContactTracker& operator=(const ContactTracker&) = delete;

    /// Passes completed so far.
    std::uint64_t passes() const { return passes_; }
    /// Whether a pass is asking the dispatcher for pairs (its near callback then calls Pair).
    bool collecting() const { return collecting_; }

    /// Finds the pairs of `dynamics` that touch now.
    void Detect(btDiscreteDynamicsWorld& dynamics, btCollisionDispatcher& dispatcher);
    /// A broadphase pair that involves a trigger, met while Detect runs.
    void Pair(btCollisionObject* a, btCollisionObject* b);
    /// Calls OnTriggerEnter on both objects' behaviours for each pair that began with the last
    /// Detect, and on the behaviours of the object of the rigid body a side's collider sits below
    /// (a body and the colliders below it are one compound, whose object hears every contact of
    /// its parts, once per pair). Hooks may switch colliders off, deactivate or destroy objects and
    /// spawn new ones.
    void Report();

private:
    struct Touch {
        std::uint64_t key; ///< (earlier join order << 32) | later join order
        Collider* first;
        Collider* second;
        bool operator<(const Touch& o) const { return key < o.key; }
    };
    struct Began {
        std::uint64_t key;
        Ref<Collider> first;
        Ref<Collider> second;
    };
    static bool Joined(const Collider& c, std::uint32_t order);
    /// OnTriggerEnter(other) on every enabled behaviour of `g`, including ones added meanwhile.
    static void Tell(GameObject& g, Collider& other);
    /// The object of the nearest enabled rigid body above the collider's own object; null when the
    /// collider belongs to no body or to one on its own object.
    static GameObject* CompoundOwner(Collider& c);

    btCollisionWorld* world_ = nullptr; ///< the world Detect runs on, for the pairs' tests
    std::vector<Touch> current_;
    std::vector<std::uint64_t> previous_;
    std::vector<Began> began_;
    std::uint64_t passes_ = 0;
    bool collecting_ = false;
};

/// Whether two collision objects touch: a yes/no test, no penetration depth (contacts and
/// overlap queries share it).
bool Touching(btCollisionWorld& world, btCollisionObject* a, btCollisionObject* b);

} // namespace br::physics_detail
