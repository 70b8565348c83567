#pragma once
// Internal to the physics module: the pieces of Bullet's pipeline the physics world replaces.
#include "platform/physics/internal/ContactTracker.h"
#include "platform/physics/internal/EngineState.h"

namespace br::physics_detail {

/// Only pairs that can matter reach the narrow phase: their layers touch, and either one of them
/// is a trigger (a contact may be reported) or one is a moving body (it must be pushed). Solid
/// scenery against solid scenery is never tested, and neither are two colliders of one body.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

/// Bullet's own box test builds a fresh traversal stack on every call (a heap allocation per
/// overlap query); this one keeps the stack. It also ends the walk as soon as the callback's
/// process returns false (Bullet ignores that answer): a full query buffer has no use for the rest
/// of the tree.
class QueryBroadphase final : public btDbvtBroadphase {
public:
    QueryBroadphase();
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;

private:
    btAlignedObjectArray<const btDbvtNode*> stack_;
};

/// Trigger pairs never push, so dynamics steps leave them alone; while contacts are looked for they
/// get a yes/no overlap test (ContactTracker::Pair) instead of Bullet's contact manifolds, which
/// would also compute penetration depths nobody reads (a unit inside a zone costs a full EPA run
/// every frame).
class ContactDispatcher final : public btCollisionDispatcher {
public:
    ContactDispatcher(btCollisionConfiguration* config, ContactTracker& contacts);

private:
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
    ContactTracker& contacts_;
};

} // namespace br::physics_detail
