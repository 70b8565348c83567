#pragma once
// A small level built in code: a 30 x 20 ground whose top is at y = 0, and a wall across the middle
// (x from -0.5 to 0.5, z from -7 to 7, 3 high) that leaves a 3-unit gap at each end.
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavigationWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace br::navtest {

inline constexpr float kDt = 1.0f / 60.0f;

struct NavScene {
    World world;
    NavigationWorld& nav;

    explicit NavScene(NavWorldSettings settings = {}) : nav(world.AddService<NavigationWorld>(world, settings)) {}

    GameObject& Box(const std::string& name, glm::vec3 position, glm::vec3 size, NavSourceArea area) {
        GameObject& g = world.CreateObject(name);
        g.transform().SetPosition(position);
        auto* s = g.AddComponent<NavMeshSource>();
        s->size = size;
        s->area = area;
        return g;
    }

    void AddGroundAndWall() {
        Box("ground", {0.0f, -0.5f, 0.0f}, {30.0f, 1.0f, 20.0f}, NavSourceArea::Walkable);
        Box("wall", {0.0f, 1.5f, 0.0f}, {1.0f, 3.0f, 14.0f}, NavSourceArea::Blocking);
    }

    /// Builds the mesh; fails the test with the builder's message if it cannot.
    bool Build() {
        std::string error;
        const bool ok = BuildNavMesh(world, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }

    NavMeshAgent& Agent(glm::vec3 position, const std::string& name = "agent") {
        GameObject& g = world.CreateObject(name);
        g.transform().SetPosition(position);
        return *g.AddComponent<NavMeshAgent>();
    }

    /// A switched-off blocker over the gap at the +z end of the wall.
    NavMeshObstacle& GapBlocker(float z, const std::string& name = "blocker") {
        GameObject& g = world.CreateObject(name);
        g.transform().SetPosition({0.0f, 1.0f, z});
        auto* o = g.AddComponent<NavMeshObstacle>();
        o->size = {3.0f, 2.0f, 3.0f};
        g.SetActive(false);
        return *o;
    }

    /// Steps frames for `seconds`; `each` runs after every frame and may end the run by returning false.
    void Run(float seconds, const std::function<bool()>& each = {}) {
        const int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            world.Step(kDt);
            if (each && !each()) return;
        }
    }
};

inline float Flat(const glm::vec3& a, const glm::vec3& b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

/// Inside the wall's footprint, shrunk by `margin` on each side.
inline bool InWall(const glm::vec3& p, float margin = 0.0f) {
    return std::abs(p.x) < 0.5f - margin && std::abs(p.z) < 7.0f - margin;
}

} // namespace br::navtest
