#pragma once
#include "platform/physics/Collider.h"

#include <span>
#include <vector>

namespace br {

/// A triangle mesh in object space: level geometry, props, the pieces of a breaking model.
/// A non-convex mesh is exact but can only be static or kinematic; a mesh given to a moving
/// (non-kinematic) rigid body always collides as its convex hull.
class MeshCollider final : public Collider {
    BR_COMPONENT(MeshCollider)
public:
    std::vector<glm::vec3> vertices;
    std::vector<int> indices; ///< three per triangle, into `vertices`
    bool convex = false;      ///< collide as the convex hull of the vertices

    static void Describe(TypeBuilder<MeshCollider>& t) {
        Collider::Describe(t);
        t.Field("vertices", &MeshCollider::vertices);
        t.Field("indices", &MeshCollider::indices).Range(0.0, 2147483647.0);
        t.Field("convex", &MeshCollider::convex);
    }

    /// Replaces the mesh (a procedural shape hands its triangles over here). Editing `vertices`
    /// or `indices` directly while the collider is in the world needs MarkMeshChanged afterwards.
    void SetMesh(std::span<const glm::vec3> newVertices, std::span<const int> newIndices);
    void MarkMeshChanged() { ++version_; }

    ShapeDesc shapeDesc() const override {
        ShapeDesc d{ShapeDesc::Kind::Mesh, center, glm::vec3(0.0f)};
        d.convex = convex;
        d.meshVersion = version_;
        return d;
    }
    const MeshCollider* mesh() const override { return this; }

private:
    std::uint32_t version_ = 0;
};

} // namespace br
