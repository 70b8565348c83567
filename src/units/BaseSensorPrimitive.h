#pragma once
// One shape of a unit sensor. Each shape runs a single physics overlap into a buffer it allocates
// once, so that sensing never allocates however often brains and attacks ask.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

#include <span>
#include <vector>

namespace br {
class Collider;
class PhysicsWorld;
} // namespace br

namespace br::game {

class BaseSensorPrimitive : public Behaviour {
public:
    /// Shortest buffer a shape gets: a unit usually brings a body and a weapon collider along.
    static constexpr int kMinCacheLength = 3;

    template <class C> static void Describe(TypeBuilder<C>& t) {
        t.Field("colliderCacheLength", &BaseSensorPrimitive::colliderCacheLength).Range(kMinCacheLength, 4096);
        t.Field("hideGizmo", &BaseSensorPrimitive::hideGizmo);
    }

    /// Entries of the overlap buffer [>= 3]: colliders beyond it in one query are lost, so size it
    /// for the crowd the shape may meet. Values below 3 (made in code) are raised to 3.
    int colliderCacheLength = 8;
    /// Switches off the debug drawing of the shape; no effect on play.
    bool hideGizmo = false;

    /// Empties the buffer and runs the shape's query on `layerMask`. The colliders found fill the
    /// returned buffer from its first entry; the first null entry ends them.
    std::span<Collider* const> TestForOverlap(LayerMask layerMask);

protected:
    void OnCreate() override;
    /// Writes the colliders touching the shape into colliderCache; returns how many.
    virtual int DoOverlap(LayerMask layerMask) = 0;

    std::vector<Collider*> colliderCache;
    PhysicsWorld* physics = nullptr; // services outlive every object of their world
};

} // namespace br::game
