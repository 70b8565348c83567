// Overlap and line queries. Each runs on shapes and callbacks that live on the stack or in the
// world, so a query allocates nothing.
#include "platform/physics/internal/PhysicsWorldImpl.h"

#include <cmath>

namespace br {

using physics_detail::ColliderBody;
using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {

// The layer test comes first: it reads only the proxy the broadphase walk already holds, while the
// collider behind it sits two loads away. Most proxies a sight line or a sensor passes are on
// layers the query does not want (the units of its own side, their sensors), so they cost nothing more.
bool Selectable(const btBroadphaseProxy* proxy, std::uint32_t mask, bool triggers) {
    if (!(static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask)) return false;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* cb = static_cast<const ColliderBody*>(o->getUserPointer());
    if (!cb) return false; // a body with no collider
    return triggers || !cb->trigger;
}

// Walks the broadphase boxes under the query and keeps the colliders whose shapes really touch it
// (the same yes/no test the contact phase uses: no penetration depths are computed).
struct OverlapCollector final : btBroadphaseAabbCallback {
    OverlapCollector(PhysicsWorld::Impl& w, btCollisionObject& q, std::uint32_t m, bool t, std::span<Collider*> o)
        : world(w), query(&q), mask(m), triggers(t), out(o) {}

    /// False once the buffer is full: the walk stops there.
    bool process(const btBroadphaseProxy* proxy) override {
        if (!Selectable(proxy, mask, triggers)) return true;
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (physics_detail::Touching(*world.dynamics, query, other)) out[count++] = static_cast<const ColliderBody*>(other->getUserPointer())->collider;
        return count < out.size();
    }

    PhysicsWorld::Impl& world;
    btCollisionObject* query;
    std::uint32_t mask;
    bool triggers;
    std::span<Collider*> out;
    std::size_t count = 0;
};

struct LineCollector final : btCollisionWorld::ClosestRayResultCallback {
    LineCollector(const btVector3& from, const btVector3& to, std::uint32_t m, bool t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Selectable(proxy, mask, triggers); }
    std::uint32_t mask;
    bool triggers;
};

} // namespace

int PhysicsWorld::Impl::Overlap(btCollisionObject& query, std::uint32_t mask, std::span<Collider*> out, QueryTriggers t) {
    if (out.empty() || mask == 0) return 0;
    OverlapCollector collector(*this, query, mask, QueryTriggersOn(t), out);
    btVector3 aabbMin, aabbMax;
    query.getCollisionShape()->getAabb(query.getWorldTransform(), aabbMin, aabbMax);
    broadphase->aabbTest(aabbMin, aabbMax, collector);
    return static_cast<int>(collector.count);
}

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask, std::span<Collider*> out,
                                QueryTriggers triggers) {
    Impl& m = *impl_;
    m.querySphere.setUnscaledRadius(std::max(radius, 0.0f));
    m.queryObject.setCollisionShape(&m.querySphere);
    btTransform pose = btTransform::getIdentity();
    pose.setOrigin(ToBt(center));
    m.queryObject.setWorldTransform(pose);
    return m.Overlap(m.queryObject, layerMask, out, triggers);
}

int PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                             std::uint32_t layerMask, std::span<Collider*> out, QueryTriggers triggers) {
    Impl& m = *impl_;
    m.queryBox.Resize(ToBt(glm::abs(halfExtents)));
    m.queryObject.setCollisionShape(&m.queryBox);
    btTransform pose;
    pose.setRotation(ToBt(rotation));
    pose.setOrigin(ToBt(center));
    m.queryObject.setWorldTransform(pose);
    return m.Overlap(m.queryObject, layerMask, out, triggers);
}

bool PhysicsWorld::Linecast(const glm::vec3& from, const glm::vec3& to, std::uint32_t layerMask, RaycastHit& hit,
                            QueryTriggers triggers) {
    if (layerMask == 0 || from == to) return false;
    const btVector3 a = ToBt(from), b = ToBt(to);
    LineCollector collector(a, b, layerMask, impl_->QueryTriggersOn(triggers));
    impl_->dynamics->rayTest(a, b, collector);
    if (!collector.hasHit()) return false;
    hit.collider = static_cast<const ColliderBody*>(collector.m_collisionObject->getUserPointer())->collider;
    hit.point = ToGlm(collector.m_hitPointWorld);
    hit.normal = ToGlm(collector.m_hitNormalWorld.safeNormalize());
    hit.distance = collector.m_closestHitFraction * glm::length(to - from);
    return true;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask,
                           RaycastHit& hit, QueryTriggers triggers) {
    const float len = glm::length(direction);
    if (!(maxDistance > 0.0f) || !(len > 0.0f)) return false;
    // An endless ray is cut at a length no level comes near, so Bullet's box tests stay finite.
    const float reach = std::min(maxDistance, 1.0e5f);
    return Linecast(origin, origin + direction * (reach / len), layerMask, hit, triggers);
}

} // namespace br
