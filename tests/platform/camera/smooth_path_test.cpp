#include "platform/camera/SmoothPath.h"
#include "platform/core/World.h"
#include "platform/math/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace br {
namespace {

struct PathRig {
    World world;
    GameObject& g = world.CreateObject("Road");
    SmoothPath* path = g.AddComponent<SmoothPath>();
};

// The slow, sure answer: the nearest of many evenly spread samples.
float BruteClosest(const SmoothPath& path, const glm::vec3& p) {
    float best = 0.0f, bestD = std::numeric_limits<float>::max();
    for (int i = 0; i <= 200000; ++i) {
        const float s = path.maxPosition() * static_cast<float>(i) / 200000.0f;
        const float d = glm::distance(path.EvaluatePosition(s), p);
        if (d < bestD) {
            bestD = d;
            best = s;
        }
    }
    return best;
}

TEST(SmoothPath, PassesThroughItsWaypointsAtWholePositions) {
    PathRig rig;
    rig.path->waypoints = {{0, 0, 0}, {0, 0, 10}, {10, 0, 20}, {10, 5, 30}};
    rig.g.transform().SetPositionAndRotation({100, 0, 0}, math::Euler({0, 90, 0}));
    for (std::size_t i = 0; i < rig.path->waypoints.size(); ++i) {
        const glm::vec3 expected = rig.g.transform().TransformPoint(rig.path->waypoints[i]);
        EXPECT_NEAR(glm::distance(rig.path->EvaluatePosition(static_cast<float>(i)), expected), 0.0f, 1e-4f) << i;
    }
    EXPECT_EQ(rig.path->maxPosition(), 3.0f);
    EXPECT_EQ(rig.path->EvaluatePosition(-2.0f), rig.path->EvaluatePosition(0.0f)) << "open paths clamp";
    EXPECT_EQ(rig.path->EvaluatePosition(7.0f), rig.path->EvaluatePosition(3.0f));

    // Evenly spaced points on a line: n + 0.5 is the midpoint and the tangent runs along the line.
    rig.g.transform().SetPositionAndRotation({0, 0, 0}, glm::quat(1, 0, 0, 0));
    rig.path->waypoints = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};
    EXPECT_NEAR(glm::distance(rig.path->EvaluatePosition(0.5f), glm::vec3(0, 0, 5)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(rig.path->EvaluatePosition(1.25f), glm::vec3(0, 0, 12.5f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(glm::normalize(rig.path->EvaluateTangent(1.7f)), glm::vec3(0, 0, 1)), 0.0f, 1e-5f);

    // A looped path comes back to its first point at position count, and wraps.
    rig.path->waypoints = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    rig.path->looped = true;
    EXPECT_EQ(rig.path->maxPosition(), 4.0f);
    EXPECT_NEAR(glm::distance(rig.path->EvaluatePosition(4.0f), glm::vec3(0, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(rig.path->EvaluatePosition(5.5f), rig.path->EvaluatePosition(1.5f)), 0.0f, 1e-5f);
}

TEST(SmoothPath, ClosestPointOverTheWholePathMatchesADenseSearch) {
    PathRig rig;
    // A winding road, moved and turned in the world.
    rig.path->waypoints = {{0, 0, 0}, {0, 0, 12}, {8, 0, 20}, {8, 1, 32}, {-4, 1, 40}, {-4, 0, 55}, {6, 0, 62}};
    rig.g.transform().SetPositionAndRotation({-20, 0, 5}, math::Euler({0, 30, 0}));
    const glm::vec3 points[] = {{-20, 0, 5},  {-10, 3, 30}, {0, 0, 50},  {-30, 0, 60},
                                {10, -2, 80}, {-25, 0, -10}, {15, 10, 40}, {-5, 0, 20}};
    for (const glm::vec3& p : points) {
        const float found = rig.path->FindClosestPoint(p, 0, -1, 10);
        const float truth = BruteClosest(*rig.path, p);
        // Compared by distance: near-ties may sit apart on the path.
        EXPECT_NEAR(glm::distance(rig.path->EvaluatePosition(found), p),
                    glm::distance(rig.path->EvaluatePosition(truth), p), 1e-3f)
            << p.x << "," << p.y << "," << p.z << " found " << found << " truth " << truth;
    }
}

// Points all around a long looped road, near it, on it and far off: the search passes over the
// stretches that cannot be nearest and must still land on the nearest point.
TEST(SmoothPath, ClosestPointFromAnywhereAroundALongLoopMatchesADenseSearch) {
    PathRig rig;
    for (int i = 0; i < 24; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 24.0f;
        const float r = 40.0f + 12.0f * std::sin(3.0f * a);
        rig.path->waypoints.push_back({r * std::cos(a), 2.0f * std::sin(5.0f * a), r * std::sin(a)});
    }
    rig.path->looped = true;
    for (int x = -2; x <= 2; ++x)
        for (int z = -2; z <= 2; ++z) {
            const glm::vec3 p{30.0f * static_cast<float>(x), 1.0f, 30.0f * static_cast<float>(z)};
            const float found = rig.path->FindClosestPoint(p, 0, -1, 10);
            const float truth = BruteClosest(*rig.path, p);
            EXPECT_NEAR(glm::distance(rig.path->EvaluatePosition(found), p),
                        glm::distance(rig.path->EvaluatePosition(truth), p), 1e-3f)
                << p.x << "," << p.z << " found " << found << " truth " << truth;
        }
}

TEST(SmoothPath, ClosestPointSearchesOnlyTheSegmentsAroundTheStartWithARadius) {
    PathRig rig;
    rig.path->waypoints = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}, {0, 0, 40}};
    const glm::vec3 hero{10, 0, 35}; // ten to the side of the road at 3.5
    EXPECT_NEAR(rig.path->FindClosestPoint(hero, 0, -1, 10), 3.5f, 1e-4f);
    // Searching segments 0 and 1 only finds the window's far end.
    EXPECT_NEAR(rig.path->FindClosestPoint(hero, 0, 1, 10), 2.0f, 1e-4f);
    EXPECT_NEAR(rig.path->FindClosestPoint({0, 0, 100}, 0, -1, 10), 4.0f, 1e-4f) << "beyond the end";
    EXPECT_NEAR(rig.path->FindClosestPoint({0, 0, -100}, 0, -1, 1), 0.0f, 1e-4f) << "before the start";
    rig.path->waypoints.resize(1);
    EXPECT_EQ(rig.path->FindClosestPoint(hero, 0, -1, 10), 0.0f) << "a one-point path has only position 0";
}

// A search reuses the samples of the last one: it must give exactly what a path that never
// searched gives, and notice the path moving, its waypoints changing and the span changing.
TEST(SmoothPath, ClosestPointFollowsThePathAsItMovesAndItsWaypointsChange) {
    const std::vector<glm::vec3> road = {{0, 0, 0}, {0, 0, 12}, {8, 0, 20}, {8, 1, 32}, {-4, 1, 40}};
    PathRig used;
    used.path->waypoints = road;
    auto fresh = [&](float& found, const glm::vec3& p, int start, int radius) {
        PathRig rig;
        rig.path->waypoints = used.path->waypoints;
        rig.path->looped = used.path->looped;
        rig.g.transform().SetPositionAndRotation(used.g.transform().position(), used.g.transform().rotation());
        found = rig.path->FindClosestPoint(p, start, radius, 10);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        glm::vec3 probe;
        int start, radius;
    };
    const Case cases[] = {
        {"first search", [] {}, {3, 0, 15}, 0, -1},
        {"same path, another point", [] {}, {-2, 1, 38}, 0, -1},
        {"moved", [&] { used.g.transform().SetPosition({50, 0, 0}); }, {53, 0, 15}, 0, -1},
        {"turned", [&] { used.g.transform().SetRotation(math::Euler({0, 90, 0})); }, {60, 0, -5}, 0, -1},
        {"a waypoint moved in place", [&] { used.path->waypoints[2] = {-8, 0, 20}; }, {60, 0, -5}, 0, -1},
        {"a narrower span", [] {}, {60, 0, -5}, 2, 1},
        {"looped", [&] { used.path->looped = true; }, {50, 0, 1}, 0, -1},
    };
    for (const Case& c : cases) {
        c.change();
        float expected = 0.0f;
        fresh(expected, c.probe, c.start, c.radius);
        EXPECT_EQ(used.path->FindClosestPoint(c.probe, c.start, c.radius, 10), expected) << c.what;
    }
}

} // namespace
} // namespace br
