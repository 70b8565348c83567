#include "platform/render/ProceduralMesh.h"

#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

namespace br {
namespace {

struct Expected {
    MeshKind kind;
    glm::vec3 min, max;
    bool closed; ///< every triangle faces away from the centre line
};

// Sizes are what templates rely on when they scale a part: a wrong unit shows as a wrong rig.
const Expected kShapes[] = {
    {MeshKind::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {MeshKind::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {MeshKind::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {MeshKind::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {MeshKind::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {MeshKind::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false},
    {MeshKind::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false},
    {MeshKind::Torus, {-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.5f}, false},
    {MeshKind::Rock, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {MeshKind::Prism, {-0.5f, -1.0f, -0.4330127f}, {0.5f, 1.0f, 0.4330127f}, true},
    {MeshKind::Wedge, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
};

TEST(ProceduralMesh, EveryShapeHasItsDocumentedSizeValidIndicesAndUnitNormals) {
    for (const Expected& e : kShapes) {
        SCOPED_TRACE(static_cast<int>(e.kind));
        const MeshData m = BuildMesh(e.kind);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            EXPECT_GE(glm::dot(v.hullNormal, v.normal), 1.0f - 1e-4f) << "the hull moves every face out by its thickness";
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], e.min[k], 1e-3f) << "axis " << k;
            EXPECT_NEAR(hi[k], e.max[k], 1e-3f) << "axis " << k;
        }
        for (std::uint16_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    }
}

TEST(ProceduralMesh, TrianglesWindCounterClockwiseSeenFromOutside) {
    // Back-face culling and the outline hulls both depend on it.
    for (const Expected& e : kShapes) {
        SCOPED_TRACE(static_cast<int>(e.kind));
        const MeshData m = BuildMesh(e.kind);
        int wrong = 0;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                            c = m.vertices[m.indices[t + 2]].position;
            const glm::vec3 face = glm::cross(b - a, c - a);
            if (glm::length2(face) < 1e-12f) continue;
            glm::vec3 outward;
            if (e.closed) {
                const glm::vec3 centroid = (a + b + c) / 3.0f;
                // Convex shapes centred on the origin: outward is away from it.
                outward = centroid;
            } else if (e.kind == MeshKind::Torus) {
                const glm::vec3 centroid = (a + b + c) / 3.0f;
                const glm::vec3 ringPoint = glm::normalize(glm::vec3(centroid.x, 0.0f, centroid.z)) * 0.4f;
                outward = centroid - ringPoint;
            } else {
                outward = m.vertices[m.indices[t]].normal;
            }
            if (glm::dot(face, outward) <= 0.0f) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(ProceduralMesh, HullNormalsAgreeWhereHardEdgesMeet) {
    // A box's three faces meet at each corner; the hull must push all three copies the same way
    // or the outline cracks open there, and far enough that each face moves a full thickness.
    const MeshData box = BuildMesh(MeshKind::Box);
    for (const MeshVertex& v : box.vertices) {
        EXPECT_NEAR(glm::distance(v.hullNormal, glm::sign(v.position)), 0.0f, 1e-4f);
    }
    const MeshData cylinder = BuildMesh(MeshKind::Cylinder);
    for (const MeshVertex& v : cylinder.vertices)
        if (std::abs(std::abs(v.position.y) - 1.0f) < 1e-4f && glm::length(glm::vec2(v.position.x, v.position.z)) > 0.49f) {
            EXPECT_GT(std::abs(v.hullNormal.y), 0.1f) << "rim vertices lean between the side and the cap";
            EXPECT_GT(glm::length(glm::vec2(v.hullNormal.x, v.hullNormal.z)), 0.1f);
        }
}

TEST(ProceduralMesh, RendererPrimitivesMapToShapes) {
    MeshKind k{};
    EXPECT_FALSE(MeshKindOf(PrimitiveMesh::None, k));
    ASSERT_TRUE(MeshKindOf(PrimitiveMesh::Cube, k));
    EXPECT_EQ(k, MeshKind::Box);
    ASSERT_TRUE(MeshKindOf(PrimitiveMesh::Capsule, k));
    EXPECT_EQ(k, MeshKind::Capsule);
}

} // namespace
} // namespace br
