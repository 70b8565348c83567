#include "platform/physics/internal/ContactTracker.h"

#include <algorithm>

namespace br::physics_detail {

namespace {

struct PairProbe final : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int,
                             int) override {
        touching = touching || cp.getDistance() <= 0;
        return 0;
    }
    bool touching = false;
};

} // namespace

ContactTracker::ContactTracker() {
    current_.reserve(256);
    previous_.reserve(256);
    began_.reserve(64);
}

bool ContactTracker::Joined(const Collider& c, std::uint32_t order) {
    const ColliderBody* cb = c.body_.get();
    return cb && cb->world && cb->joinOrder == order;
}

void ContactTracker::Detect(btDiscreteDynamicsWorld& dynamics, btCollisionDispatcher& dispatcher) {
    world_ = &dynamics;
    dynamics.computeOverlappingPairs();
    current_.clear();
    collecting_ = true;
    dispatcher.dispatchAllCollisionPairs(dynamics.getBroadphase()->getOverlappingPairCache(), dynamics.getDispatchInfo(),
                                         &dispatcher);
    collecting_ = false;
    ++passes_;
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end(), [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                   current_.end());
}

void ContactTracker::Pair(btCollisionObject* oa, btCollisionObject* ob) {
    auto* a = static_cast<ColliderBody*>(oa->getUserPointer());
    auto* b = static_cast<ColliderBody*>(ob->getUserPointer());
    if (!a || !b) return;
    if (a->joinOrder > b->joinOrder) std::swap(a, b);
    const std::uint64_t key = (std::uint64_t{a->joinOrder} << 32) | b->joinOrder;
    const bool unchanged = a->changed < passes_ && b->changed < passes_;
    const bool touching = unchanged ? std::binary_search(previous_.begin(), previous_.end(), key) : Touching(*world_, oa, ob);
    if (touching) current_.push_back({key, a->collider, b->collider});
}

void ContactTracker::Report() {
    began_.clear();
    std::size_t j = 0;
    for (const Touch& p : current_) {
        while (j < previous_.size() && previous_[j] < p.key) ++j;
        if (j < previous_.size() && previous_[j] == p.key) continue;
        began_.push_back({p.key, Ref<Collider>(p.first), Ref<Collider>(p.second)});
    }
    previous_.clear();
    for (const Touch& p : current_) previous_.push_back(p.key);

    // Every report checks again that both colliders are still there, and a collider that left the
    // world takes its remaining reports of this frame with it. Each side's own object hears first,
    // then the object of the rigid body it belongs to, if that is another one.
    for (const Began& e : began_) {
        const auto firstOrder = static_cast<std::uint32_t>(e.key >> 32);
        const auto secondOrder = static_cast<std::uint32_t>(e.key & 0xFFFFFFFFu);
        auto bothJoined = [&] {
            const Collider* a = e.first.get();
            const Collider* b = e.second.get();
            return a && b && Joined(*a, firstOrder) && Joined(*b, secondOrder);
        };
        for (int side = 0; side < 2 && bothJoined(); ++side) {
            Collider& self = side == 0 ? *e.first.get() : *e.second.get();
            Collider& other = side == 0 ? *e.second.get() : *e.first.get();
            Tell(self.gameObject(), other);
            if (!bothJoined()) break;
            if (GameObject* body = CompoundOwner(self)) Tell(*body, other);
        }
    }
}

void ContactTracker::Tell(GameObject& g, Collider& other) {
    for (std::size_t k = 0; k < g.components().size(); ++k) {
        Component* c = g.components()[k].get();
        if (c->isActiveAndEnabled()) c->OnTriggerEnter(other);
    }
}

GameObject* ContactTracker::CompoundOwner(Collider& c) {
    const ColliderBody* cb = c.body_.get();
    // Most colliders belong to no body, and a body's own shape is on the body's object: no walk.
    if (!cb || cb->rigidRoot == 0 || cb->body) return nullptr;
    GameObject& own = c.gameObject();
    for (GameObject* at = &own; at; at = at->parentObject())
        if (const Rigidbody* r = at->GetComponent<Rigidbody>(); r && r->enabled()) return at == &own ? nullptr : at;
    return nullptr;
}

bool Touching(btCollisionWorld& world, btCollisionObject* a, btCollisionObject* b) {
    const btCollisionShape* sa = a->getCollisionShape();
    const btCollisionShape* sb = b->getCollisionShape();
    if (sa->getShapeType() == EMPTY_SHAPE_PROXYTYPE || sb->getShapeType() == EMPTY_SHAPE_PROXYTYPE) return false;
    if (sa->getShapeType() == SPHERE_SHAPE_PROXYTYPE && sb->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        // Two spheres: the distance of the centres is what GJK would find between their cores.
        const btScalar d = (b->getWorldTransform().getOrigin() - a->getWorldTransform().getOrigin()).length();
        return d <= sa->getMargin() + sb->getMargin();
    }
    if (sa->isConvex() && sb->isConvex()) {
        // GJK on the shapes' cores; the margins (a sphere's or capsule's whole radius) are added
        // back, so spheres and capsules are exact and boxes have their usual rounded edges.
        const auto* ca = static_cast<const btConvexShape*>(sa);
        const auto* cb = static_cast<const btConvexShape*>(sb);
        btGjkEpaSolver2::sResults r;
        const btVector3 guess = b->getWorldTransform().getOrigin() - a->getWorldTransform().getOrigin();
        if (btGjkEpaSolver2::Distance(ca, a->getWorldTransform(), cb, b->getWorldTransform(), guess, r))
            return r.distance <= ca->getMargin() + cb->getMargin();
        if (r.status == btGjkEpaSolver2::sResults::Penetrating) return true;
        // GJK gave up (degenerate shapes): let Bullet's full test decide.
    }
    PairProbe probe;
    world.contactPairTest(a, b, probe);
    return probe.touching;
}

} // namespace br::physics_detail
