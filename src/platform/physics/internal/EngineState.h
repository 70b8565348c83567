#pragma once
// Internal to the physics module: the engine-side state behind each collider and rigid body, and
// the Bullet types it is made of. Only this module's .cpp files and internal/ headers include it.
#include "platform/core/Transform.h"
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

    /// One object on the way from the collider's object to its root, with the local values the
    /// engine's pose and scale above were worked out from.
    struct Link {
        const Transform* transform; ///< compared, never followed: it may be gone by the next sync
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    /// The collider's object first, then each parent. World values are pure functions of these, so
    /// while every link still holds the frame can skip working them out again; for a collider deep
    /// in a level's hierarchy that walk is most of what following its object costs. Empty until
    /// the first sync after joining, which then takes the full path.
    std::vector<Link> chain;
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
