/*
 * Checks the road mesh built along a smooth path: how wide it is, where it starts and ends,
 * whether it has gaps and which way its triangles face. The mesh comes either from the first frame
 * of the world or from a direct call to BuildAlong, and the tests use both. Vertices are local to
 * the road object, so they are moved to world space before being measured against the path. The
 * measurements ask the path itself for the nearest point, so they hold for a curved course too.
 */
#include "course/track/RoadMesh.h"

#include "platform/camera/SmoothPath.h"
#include "platform/core/World.h"
#include "platform/fx/Renderer.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace br::game {
namespace {

/// A winding course (an S with a rise in it) and a road object beside its path.
struct Road {
    World world;
    SmoothPath* course = nullptr;
    RoadMesh* road = nullptr;

    // The waypoints are set before any frame runs or any build is asked for, so a test can still
    // change the path or the road's settings before the first mesh.
    Road() {
        GameObject& track = world.CreateObject("Track");
        course = track.AddComponent<SmoothPath>();
        course->waypoints = {{0, 0, -8}, {0, 0, 10}, {6, 0, 28}, {18, 1, 46}, {24, 1, 66}, {21, 0, 88}};
        GameObject& o = world.CreateObject("Road");
        o.AddComponent<Renderer>();
        road = o.AddComponent<RoadMesh>();
        road->path = course;
    }
    // Distance from the nearest path point in the ground plane. Height is left out, so the road's
    // lift above the path does not count as width.
    float LateralOffset(const glm::vec3& p) const {
        const float t = course->FindClosestPoint(p, 0, -1, 20);
        const glm::vec3 onPath = course->EvaluatePosition(t);
        return glm::length(glm::vec2(p.x - onPath.x, p.z - onPath.z));
    }
    // The fourth component of 1 makes the matrix apply the object's position as well as its
    // rotation.
    glm::vec3 ToWorld(const glm::vec3& local) const {
        return glm::vec3(road->transform().localToWorld() * glm::vec4(local, 1.0f));
    }
};

TEST(RoadMeshTest, FollowsItsPathWithinTheWidthAndVergeAndCoversItsLength) {
    for (const glm::vec3 at : {glm::vec3(0.0f), glm::vec3(5, 0, -3)}) { // the road object anywhere
        SCOPED_TRACE(at.x);
        Road r;
        // Moved and turned by 0.6 radians in both cases. A mesh that took path points for local
        // ones would land away from the course.
        r.road->transform().SetPositionAndRotation(at, glm::angleAxis(0.6f, glm::vec3(0, 1, 0)));
        r.world.Step(1.0f / 60.0f); // builds on its first frame
        ASSERT_TRUE(r.road->mesh());
        const MeshData& m = *r.road->mesh();
        const float half = r.road->width * 0.5f;
        float nearStart = 1e9f, nearEnd = 1e9f;
        for (const MeshVertex& v : m.vertices) {
            const glm::vec3 p = r.ToWorld(v.position);
            const float off = r.LateralOffset(p);
            // Colour tells the two kinds of vertex apart. Surface vertices must stay within half
            // the width, while the others may reach out by the verge and its wobble but not come
            // inside that half.
            const bool surface = v.color == r.road->surfaceColor;
            EXPECT_LE(off, (surface ? half : half + r.road->verge + RoadMesh::kVergeWobble) + 0.05f);
            if (!surface) {
                EXPECT_GE(off, half - 0.05f) << "the verge lies outside the surface";
            }
            const float t = r.course->FindClosestPoint(p, 0, -1, 20);
            EXPECT_NEAR(p.y, r.course->EvaluatePosition(t).y + r.road->lift, 0.05f) << "it rises with the path";
            nearStart = std::min(nearStart, glm::distance(p, r.course->EvaluatePosition(0.0f)));
            nearEnd = std::min(nearEnd, glm::distance(p, r.course->EvaluatePosition(r.course->maxPosition())));
        }
        // The nearest vertices may sit on the road's edge, half a width to the side of the path's
        // end, so the distance cannot be expected to be zero.
        EXPECT_LE(nearStart, half + 0.05f) << "it starts where the path does";
        EXPECT_LE(nearEnd, half + 0.05f) << "and ends where it ends";
        // No gaps: consecutive sections (six vertices each) are about a step apart.
        for (std::size_t i = 6; i < m.vertices.size(); i += 6) {
            // Vertices 2 and 3 of a section are a pair whose midpoint stands for its centre. For i
            // = 6 that compares vertices 2 and 3 with 8 and 9.
            const glm::vec3 a = (m.vertices[i - 4].position + m.vertices[i - 3].position) * 0.5f;
            const glm::vec3 b = (m.vertices[i + 2].position + m.vertices[i + 3].position) * 0.5f;
            EXPECT_LE(glm::distance(a, b), r.road->step * 1.2f) << "section " << i / 6;
        }
        // Ten sections have 60 vertices and 9 gaps, and each gap takes 3 strips of 6 indices: 9 *
        // 18 = 162.
        EXPECT_EQ(m.indices.size(), (m.vertices.size() / 6 - 1) * 3 * 6) << "three strips of two triangles a section";
        for (std::size_t k = 0; k < m.indices.size(); k += 3) {
            const glm::vec3 a = r.ToWorld(m.vertices[m.indices[k]].position), b = r.ToWorld(m.vertices[m.indices[k + 1]].position),
                            c = r.ToWorld(m.vertices[m.indices[k + 2]].position);
            // The cross product of two edges points up only if the corners run counter-clockwise
            // seen from above, so the index order matters here.
            ASSERT_GT(glm::cross(b - a, c - a).y, 0.0f) << "every triangle faces the sky (culling keeps it)";
        }
    }
}

TEST(RoadMeshTest, MovingAWaypointMovesTheRoad) {
    Road r;
    r.road->BuildAlong(*r.course);
    // Keeps hold of the first mesh, which is compared with the new one after the rebuild.
    const auto before = r.road->mesh();
    const std::uint64_t serial = r.road->serial();
    // The fourth waypoint goes from (18, 1, 46) to (3, 1, 46).
    r.course->waypoints[3] += glm::vec3(-15, 0, 0);
    r.road->BuildAlong(*r.course);
    EXPECT_NE(r.road->serial(), serial) << "a new mesh, so the renderer uploads it again";
    float worst = 0.0f, moved = 0.0f;
    for (std::size_t i = 0; i < r.road->mesh()->vertices.size(); ++i) {
        const glm::vec3 p = r.ToWorld(r.road->mesh()->vertices[i].position);
        worst = std::max(worst, r.LateralOffset(p));
        // The changed path can be of another length and give another number of sections, so only
        // vertices present in both meshes are compared.
        if (i < before->vertices.size()) moved = std::max(moved, glm::distance(p, r.ToWorld(before->vertices[i].position)));
    }
    // Offsets are measured from the path as it is now, so a mesh still following the old waypoint
    // would fail.
    EXPECT_LE(worst, r.road->width * 0.5f + r.road->verge + RoadMesh::kVergeWobble + 0.05f);
    EXPECT_GT(moved, 5.0f);
}

TEST(RoadMeshTest, RunsOnStraightPastBothEnds) {
    Road r;
    r.road->runOut = 12.0f;
    r.road->BuildAlong(*r.course);
    const glm::vec3 start = r.course->EvaluatePosition(0.0f), end = r.course->EvaluatePosition(r.course->maxPosition());
    // The tangent points along the course, so it is negated at the start. Normalising makes the
    // dot products below plain distances past each end, to which a vertex's sideways offset adds
    // nothing.
    const glm::vec3 backwards = -glm::normalize(r.course->EvaluateTangent(0.0f));
    const glm::vec3 onwards = glm::normalize(r.course->EvaluateTangent(r.course->maxPosition()));
    float before = 0.0f, after = 0.0f;
    for (const MeshVertex& v : r.road->mesh()->vertices) {
        const glm::vec3 p = r.ToWorld(v.position);
        before = std::max(before, glm::dot(p - start, backwards));
        after = std::max(after, glm::dot(p - end, onwards));
    }
    EXPECT_NEAR(before, 12.0f, 0.05f);
    EXPECT_NEAR(after, 12.0f, 0.05f);
}

// A single waypoint has neither length nor direction. The first frame must cope with that and
// leave the road without a mesh.
TEST(RoadMeshTest, APathOfOnePointBuildsNoRoad) {
    Road r;
    r.course->waypoints.resize(1);
    r.world.Step(1.0f / 60.0f);
    EXPECT_FALSE(r.road->mesh());
}

} // namespace
} // namespace br::game
