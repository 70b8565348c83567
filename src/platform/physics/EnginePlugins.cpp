/*
 * Plugs into Bullet at three points: which broadphase pairs may form, how a box query walks the
 * broadphase trees, and what happens to an overlapping pair at dispatch. The filter lets trigger
 * pairs through even when neither side moves. The dispatcher then hands them to the ContactTracker
 * while it is collecting, and drops them at other times so that they never push.
 */
#include "platform/physics/internal/EnginePlugins.h"

namespace br::physics_detail {

namespace {

bool SameRigidBody(const btCollisionObject* a, const btCollisionObject* b) {
    const auto* ca = static_cast<const ColliderBody*>(a->getUserPointer());
    const auto* cb = static_cast<const ColliderBody*>(b->getUserPointer());
    // A rigidRoot of 0 means no body, so two loose colliders that both hold 0 still count as
    // separate.
    return ca && cb && ca->rigidRoot != 0 && ca->rigidRoot == cb->rigidRoot;
}

} // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    // Both sides must accept the other's group; one willing mask is not enough.
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    if (SameRigidBody(oa, ob)) return false;
    // The flags are ORed, so one trigger is enough to keep the pair. This must come before the
    // next test, which would drop a static trigger against a kinematic collider.
    if ((oa->getCollisionFlags() | ob->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) return true;
    return !oa->isStaticOrKinematicObject() || !ob->isStaticOrKinematicObject();
}

QueryBroadphase::QueryBroadphase() { stack_.reserve(256); }

void QueryBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
    // The same walk as btDbvt::collideTV (last pushed first, first child below second), so the
    // leaves come in Bullet's order; the dynamic set first, then the static one.
    for (const btDbvt& set : m_sets) {
        if (!set.m_root) continue;
        // The stack is shared by all calls and keeps its capacity between them, so a callback must
        // not start another aabbTest on this broadphase.
        stack_.resize(0);
        stack_.push_back(set.m_root);
        do {
            const btDbvtNode* n = stack_[stack_.size() - 1];
            stack_.pop_back();
            if (!Intersect(n->volume, bounds)) continue;
            if (n->isinternal()) {
                stack_.push_back(n->childs[0]);
                stack_.push_back(n->childs[1]);
            } else if (!callback.process(static_cast<btBroadphaseProxy*>(n->data))) {
                // A false from the callback ends the whole query, including the set not yet
                // walked.
                return;
            }
        } while (stack_.size() > 0);
    }
}

ContactDispatcher::ContactDispatcher(btCollisionConfiguration* config, ContactTracker& contacts)
    : btCollisionDispatcher(config), contacts_(contacts) {
    setNearCallback(&Near);
}

void ContactDispatcher::Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    ContactTracker& contacts = static_cast<ContactDispatcher&>(d).contacts_;
    const bool trigger = (a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (contacts.collecting()) {
        // Solid pairs are ignored in this pass, so looking for trigger contacts builds no
        // manifolds for them.
        if (trigger) contacts.Pair(a, b);
    } else if (!trigger) {
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }
}

} // namespace br::physics_detail
