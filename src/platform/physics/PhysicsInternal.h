#pragma once
// Engine-side state behind the physics components. Only this module's .cpp files include it.
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

// Bullet's inline box code trips GCC's flow analysis once our resizable box instantiates it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#pragma GCC diagnostic pop

#include <memory>
#include <vector>

namespace br::physics_detail {

/// Routes Bullet's allocations to this module's block pool (EnginePool.cpp). Call before any
/// Bullet object exists; later calls do nothing.
void InstallEnginePool();

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

/// A box whose size can change in place (scale tweens on units would otherwise rebuild it).
class ResizableBox final : public btBoxShape {
public:
    explicit ResizableBox(const btVector3& halfExtents) : btBoxShape(halfExtents) { Resize(halfExtents); }
    void Resize(const btVector3& halfExtents) {
        // Bullet's margin rounds the edges; thin boxes get a thinner margin so they keep their size.
        const btScalar margin = btMin(btScalar(CONVEX_DISTANCE_MARGIN), btScalar(0.1) * halfExtents[halfExtents.minAxis()]);
        m_collisionMargin = margin;
        m_implicitShapeDimensions = halfExtents - btVector3(margin, margin, margin);
    }
};

class ResizableCapsule final : public btCapsuleShape {
public:
    explicit ResizableCapsule(int axis) { m_upAxis = axis; }
    void Resize(btScalar radius, btScalar halfHeight) {
        m_collisionMargin = radius; // the whole radius is margin: Bullet's capsule is a segment inflated
        m_implicitShapeDimensions.setValue(radius, radius, radius);
        m_implicitShapeDimensions[m_upAxis] = halfHeight;
    }
};

struct RigidbodyState;

/// Stores the poses Bullet hands out, so that a kinematic body reads back the pose we set and a
/// moving body can show its interpolated pose.
class BodyMotion final : public btMotionState {
public:
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform& t) override { interpolated = t; }
    btTransform pose = btTransform::getIdentity();
    btTransform interpolated = btTransform::getIdentity();
};

struct ColliderBody {
    explicit ColliderBody(Collider& c);
    ~ColliderBody();

    Collider* collider;
    PhysicsWorld::Impl* world = nullptr; ///< set while in the world
    btCollisionObject own;               ///< used when the collider stands alone (no body took it)
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionShape> hull; ///< convex stand-in of a concave mesh on a moving body
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    RigidbodyState* body = nullptr; ///< the body this collider gives its shape to

    // What the engine last saw.
    ShapeDesc desc;
    glm::vec3 scale{1.0f};
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 offset{0.0f}; ///< scaled centre in object space
    int layer = 0;
    bool trigger = false;
    bool built = false;
    /// The nearest enabled rigid body at or above the collider's object (0 when none): colliders of
    /// one body never touch each other.
    std::uint64_t rigidRoot = 0;

    /// Contact passes completed when the engine last saw it change (pose, shape, flags, joining):
    /// a pair where neither side changed since the last pass keeps that pass's answer.
    std::uint64_t changed = 0;
    std::uint32_t joinOrder = 0; ///< 0 while out of the world; new on every join
    std::size_t slot = 0;        ///< index in the world's collider list

    btCollisionObject* engineObject();
    btCollisionShape* engineShape(bool forMovingBody);
};

struct RigidbodyState {
    explicit RigidbodyState(Rigidbody& r);
    ~RigidbodyState();

    Rigidbody* rigidbody;
    PhysicsWorld::Impl* world = nullptr;
    BodyMotion motion;
    btEmptyShape empty;
    std::unique_ptr<btRigidBody> rb;
    ColliderBody* primary = nullptr;

    // Settings the engine body was last configured with.
    bool kinematic = true;
    float mass = 1.0f;
    bool useGravity = true;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    int layer = 0;
    glm::vec3 position{0.0f}; ///< object pose last seen (used without a primary collider)
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    bool inWorld = false;
    std::size_t slot = 0;
    bool moving() const { return !kinematic; }
};

} // namespace br::physics_detail

namespace br {

struct PhysicsWorld::Impl {
    Impl(World& w, const LayerCollisionMatrix& m, const PhysicsSettings& s);
    ~Impl();

    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddRigidbody(Rigidbody& r);
    void RemoveRigidbody(Rigidbody& r);

    void Sync();
    void StepDynamics(float dt);
    void DetectContacts();
    /// Called for every broadphase pair that involves a trigger while contacts are being looked for.
    void TriggerPair(btCollisionObject* a, btCollisionObject* b);
    bool Touching(btCollisionObject* a, btCollisionObject* b);
    void ReportContacts();
    void ApplyPendingAccelerations(btScalar timeStep);
    static bool Joined(const Collider& c, std::uint32_t order) {
        const physics_detail::ColliderBody* cb = c.body_.get();
        return cb && cb->world && cb->joinOrder == order;
    }

    // Standalone collider objects.
    void InsertStandalone(physics_detail::ColliderBody& cb);
    void RemoveStandalone(physics_detail::ColliderBody& cb);
    // Rigid bodies: (re)configure from the component and the primary collider, then add.
    void InsertBody(physics_detail::RigidbodyState& s);
    void RemoveBody(physics_detail::RigidbodyState& s);
    void RefreshBody(physics_detail::RigidbodyState& s) {
        RemoveBody(s);
        InsertBody(s);
    }

    /// Colliders at and below a body's object belong to it; call when a body joins or leaves.
    void RefreshRigidRoots(GameObject& top, const Rigidbody* leaving = nullptr);
    void BuildShape(physics_detail::ColliderBody& cb, const ShapeDesc& d, const glm::vec3& scale);
    btTransform ColliderPose(const physics_detail::ColliderBody& cb) const;
    bool QueryTriggersOn(QueryTriggers t) const {
        return t == QueryTriggers::Collide || (t == QueryTriggers::WorldSetting && settings.queriesHitTriggers);
    }
    int Overlap(btCollisionObject& query, std::uint32_t mask, std::span<Collider*> out, QueryTriggers t);

    World& world;
    LayerCollisionMatrix matrix;
    PhysicsSettings settings;

    // Declaration order is teardown order in reverse: the dynamics world goes first.
    btDefaultCollisionConfiguration config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btOverlapFilterCallback> pairFilter;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;

    std::vector<physics_detail::ColliderBody*> colliders;
    std::vector<Collider*> subtreeScratch;
    std::vector<physics_detail::RigidbodyState*> bodies;
    std::size_t movingBodies = 0;
    std::uint64_t dynamicsSteps = 0;
    std::uint32_t nextJoinOrder = 1;
    bool collectingTriggers = false;
    std::uint64_t contactPasses = 0;

    struct Pair {
        std::uint64_t key; ///< (earlier join order << 32) | later join order
        Collider* first;
        Collider* second;
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    struct Began {
        std::uint64_t key;
        Ref<Collider> first;
        Ref<Collider> second;
    };
    std::vector<Pair> current;
    std::vector<std::uint64_t> previous;
    std::vector<std::uint64_t> scratchKeys;
    std::vector<Began> began;

    // Query shapes, reused by every query.
    btSphereShape querySphere{1.0f};
    physics_detail::ResizableBox queryBox{btVector3(1, 1, 1)};
    btCollisionObject queryObject;
};

} // namespace br
