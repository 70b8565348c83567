/*
 * Checks a flat disc that fades out towards its rim, first as a formula and then as a mesh. The
 * opacity function is the reference for both: the first test pins its values, and the second
 * expects the alpha of each vertex to match it at that vertex's distance from the centre.
 */
#include "platform/fx/GroundDisc.h"

#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <cmath>

namespace br {
namespace {

TEST(GroundDiscTest, OpacityIsSolidInsideFadesEvenlyOnScreenAndIsGoneAtTheRim) {
    GroundDisc disc;
    disc.solidRadius = 100.0f;
    disc.radius = 500.0f;
    struct Case {
        float distance, opacity;
    };
    // Halfway in 1 / distance between 100 and 500 is 1/166.7: the smoothstep's middle.
    const Case cases[] = {{0, 1}, {100, 1}, {1000.0f / 6.0f, 0.5f}, {500, 0}, {5000, 0}};
    for (const Case& c : cases) EXPECT_NEAR(disc.Opacity(c.distance), c.opacity, 1e-4f) << c.distance;
    // Samples every 5 units across the fade, so a bump between the cases above would show up.
    // Equal neighbours are allowed.
    float previous = 1.0f;
    for (float d = 100.0f; d <= 500.0f; d += 5.0f) {
        EXPECT_LE(disc.Opacity(d), previous) << "it only ever fades outwards";
        previous = disc.Opacity(d);
    }
}

TEST(GroundDiscTest, ItsMeshFacesUpFadesRingByRingAndReachesItsRadius) {
    World world;
    GameObject& o = world.CreateObject("Horizon");
    auto* disc = o.AddComponent<GroundDisc>();
    ASSERT_TRUE(disc->mesh()) << "built on creation";
    const MeshData& m = *disc->mesh();
    float reach = 0.0f;
    // Distance is measured in the ground plane, x and z, and the largest one found must be the
    // disc's radius.
    for (const MeshVertex& v : m.vertices) {
        const float d = std::hypot(v.position.x, v.position.z);
        reach = std::max(reach, d);
        EXPECT_NEAR(v.color.a, disc->Opacity(d), 1e-4f) << "at " << d;
        EXPECT_EQ(v.position.y, 0.0f);
    }
    EXPECT_NEAR(reach, disc->radius, 1e-2f);
    // Three indices make one triangle. A positive y in the cross product means its corners run
    // counter-clockwise seen from above; a triangle with no area gives 0 and fails as well.
    for (std::size_t k = 0; k < m.indices.size(); k += 3) {
        const glm::vec3 a = m.vertices[m.indices[k]].position, b = m.vertices[m.indices[k + 1]].position,
                        c = m.vertices[m.indices[k + 2]].position;
        ASSERT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << k / 3 << " faces the sky";
    }
    GameObject& copy = world.Instantiate(o);
    EXPECT_EQ(copy.GetComponent<GroundDisc>()->serial(), disc->serial()) << "a copy draws in the same batch";
}

} // namespace
} // namespace br
