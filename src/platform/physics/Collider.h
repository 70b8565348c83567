#pragma once
// Colliders: the shapes physics knows an object by. A collider is in the physics world while it is
// enabled and its object is active in the hierarchy; it follows its object's world pose and world
// scale (units are scaled templates, so a collider authored at scale 1 grows with its unit).
// In a world without a PhysicsWorld a collider stays inert (platform/core/SystemLookup.h).
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsWorld.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>

namespace br {

class MeshCollider;
class Rigidbody;

namespace physics_detail {
struct ColliderBody;
struct RigidbodyState;
class ContactTracker;
struct Deleter {
    void operator()(ColliderBody* p) const;
    void operator()(RigidbodyState* p) const;
};
/// Engine-side state held by a component. A copy starts empty: an instanced template has joined
/// nothing yet, and two components must never share one engine object.
template <class T>
class EngineState {
public:
    EngineState() = default;
    EngineState(const EngineState&) {}
    EngineState& operator=(const EngineState&) { return *this; }
    T* get() const { return ptr_.get(); }
    void reset(T* p) { ptr_.reset(p); }

private:
    std::unique_ptr<T, Deleter> ptr_;
};
} // namespace physics_detail

/// What a collider looks like in its object's space, before the world scale is applied.
struct ShapeDesc {
    enum class Kind : std::uint8_t { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    glm::vec3 center{0.0f};
    glm::vec3 dims{0.0f}; ///< box: full size; sphere: x = radius; capsule: x = radius, y = height
    int axis = 1;         ///< capsule: 0 x, 1 y, 2 z
    bool convex = false;  ///< mesh: use the convex hull of the vertices
    std::uint32_t meshVersion = 0;
    friend bool operator==(const ShapeDesc&, const ShapeDesc&) = default;
};

/// One component of a collider's own object that overlap callers would otherwise look up on every
/// hit (the game keeps here the unit a hit belongs to). Runtime code never reads it. It starts
/// unknown, and a copy starts unknown: whoever fills it forgets it when the answer may change.
class OwnerMemo {
public:
    OwnerMemo() = default;
    OwnerMemo(const OwnerMemo&) {}
    OwnerMemo& operator=(const OwnerMemo&) { return *this; }

    bool known() const { return known_; }
    Component* owner() const { return owner_; }
    void Remember(Component* owner) {
        owner_ = owner;
        known_ = true;
    }
    void Forget() {
        owner_ = nullptr;
        known_ = false;
    }

private:
    Component* owner_ = nullptr;
    bool known_ = false;
};

class Collider : public Behaviour {
public:
    /// Triggers report contacts and never push or block anything.
    bool isTrigger = false;
    /// Offset of the shape from the object's origin, in the object's own (scaled) space.
    glm::vec3 center{0.0f};

    template <class C> static void Describe(TypeBuilder<C>& t) {
        t.Field("isTrigger", &Collider::isTrigger);
        t.Field("center", &Collider::center);
    }

    /// Whether this collider is in the physics world now (enabled, object active, world present).
    bool inWorld() const;
    /// The rigid body this collider gives its shape to, if any (a body on the same object).
    Rigidbody* attachedRigidbody() const;

    virtual ShapeDesc shapeDesc() const = 0;
    /// Vertices and triangle indices of a mesh collider; empty for the primitive shapes.
    virtual const MeshCollider* mesh() const { return nullptr; }

    /// Kept beside the collider for its callers (see OwnerMemo); not copied, not saved.
    OwnerMemo ownerMemo;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsWorld::Impl;
    friend struct physics_detail::ColliderBody;
    friend class physics_detail::ContactTracker;
    PhysicsWorld* physics_ = nullptr; ///< found on creation; null: the world has none, so never joins
    physics_detail::EngineState<physics_detail::ColliderBody> body_;
};

} // namespace br
