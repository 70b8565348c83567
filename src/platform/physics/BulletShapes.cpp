// Collider shapes in Bullet: built once, resized in place when the size or the world scale of
// their object changes.
#include "platform/physics/MeshCollider.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <cmath>

namespace br {

using physics_detail::ColliderBody;
using physics_detail::ResizableBox;
using physics_detail::ResizableCapsule;
using physics_detail::ToBt;

namespace {

// Hulls keep a thin skin: Bullet adds the margin outside the points, and rocks resting on the
// ground should look like they touch it.
constexpr btScalar kHullMargin = 0.01f;

float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

std::unique_ptr<btCollisionShape> MakeHull(const std::vector<btScalar>& vertices, const glm::vec3& scale) {
    if (vertices.size() < 3) return std::make_unique<btEmptyShape>();
    auto hull = std::make_unique<btConvexHullShape>(vertices.data(), static_cast<int>(vertices.size() / 3),
                                                     static_cast<int>(3 * sizeof(btScalar)));
    hull->setMargin(kHullMargin);
    hull->setLocalScaling(ToBt(scale));
    return hull;
}

} // namespace

void PhysicsWorld::Impl::BuildShape(ColliderBody& cb, const ShapeDesc& d, const glm::vec3& scale) {
    const bool sameKind = cb.built && cb.desc.kind == d.kind;
    switch (d.kind) {
    case ShapeDesc::Kind::Box: {
        const btVector3 half = ToBt(glm::abs(d.dims * scale) * 0.5f);
        if (sameKind) static_cast<ResizableBox*>(cb.shape.get())->Resize(half);
        else cb.shape = std::make_unique<ResizableBox>(half);
        break;
    }
    case ShapeDesc::Kind::Sphere: {
        const float r = std::abs(d.dims.x) * std::max(MaxAbs(scale.x, scale.y), std::abs(scale.z));
        if (sameKind) static_cast<btSphereShape*>(cb.shape.get())->setUnscaledRadius(r);
        else cb.shape = std::make_unique<btSphereShape>(r);
        break;
    }
    case ShapeDesc::Kind::Capsule: {
        const int axis = std::clamp(d.axis, 0, 2);
        const float r = std::abs(d.dims.x) * MaxAbs(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float length = std::abs(d.dims.y * scale[axis]);
        const float halfStraight = std::max(0.0f, 0.5f * length - r);
        if (!sameKind || std::clamp(cb.desc.axis, 0, 2) != axis) cb.shape = std::make_unique<ResizableCapsule>(axis);
        static_cast<ResizableCapsule*>(cb.shape.get())->Resize(r, halfStraight);
        break;
    }
    case ShapeDesc::Kind::Mesh: {
        const bool sameMesh = sameKind && cb.desc.meshVersion == d.meshVersion && cb.desc.convex == d.convex;
        if (sameMesh) {
            // Only the scale changed. A concave mesh rebuilds its tree for it: authored level
            // meshes do not change scale, so this stays off the per-frame path.
            cb.shape->setLocalScaling(ToBt(scale));
            if (cb.hull) cb.hull->setLocalScaling(ToBt(scale));
            break;
        }
        const MeshCollider* mesh = cb.collider->mesh();
        cb.hull.reset();
        cb.meshVertices.clear();
        cb.meshIndices.clear();
        if (mesh) {
            for (const glm::vec3& v : mesh->vertices) cb.meshVertices.insert(cb.meshVertices.end(), {v.x, v.y, v.z});
            // Triangles that point outside the vertex list are dropped rather than read out of bounds.
            const int count = static_cast<int>(mesh->vertices.size());
            for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
                const int a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
                if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
                cb.meshIndices.insert(cb.meshIndices.end(), {a, b, c});
            }
        }
        cb.meshInterface.reset();
        if (d.convex) {
            cb.shape = MakeHull(cb.meshVertices, scale);
        } else if (cb.meshIndices.empty()) {
            cb.shape = std::make_unique<btEmptyShape>();
        } else {
            cb.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(cb.meshIndices.size() / 3), cb.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(cb.meshVertices.size() / 3), cb.meshVertices.data(),
                static_cast<int>(3 * sizeof(btScalar)));
            const bool unitScale = scale == glm::vec3(1.0f);
            auto tri = std::make_unique<btBvhTriangleMeshShape>(cb.meshInterface.get(), true, unitScale);
            if (!unitScale) tri->setLocalScaling(ToBt(scale)); // builds the tree at the right scale
            cb.shape = std::move(tri);
        }
        break;
    }
    }
    cb.desc = d;
    cb.scale = scale;
    cb.offset = d.center * scale;
    cb.built = true;
}

btCollisionShape* physics_detail::ColliderBody::engineShape(bool forMovingBody) {
    // Bullet cannot move a concave mesh: a moving body collides as the hull of its vertices.
    if (forMovingBody && desc.kind == ShapeDesc::Kind::Mesh && !desc.convex) {
        if (!hull) hull = MakeHull(meshVertices, scale);
        return hull.get();
    }
    return shape.get();
}

} // namespace br
