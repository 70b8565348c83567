// Physics costs as levels meet them: sensor queries against a crowd, line-of-sight casts, the
// contact phase of a frame with units walking through trigger volumes, and a frame of scenery.
#include "AllocCounter.h"

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <random>
#include <vector>

BR_DEFINE_ALLOC_COUNTER()

namespace {

using namespace br;

// Bullet's memory never passes through operator new: count the engine's own trips to the heap too,
// so that allocs_per_* covers the engine as well as our code.
std::size_t HeapAllocations() {
    return bench::AllocationCount() + static_cast<std::size_t>(PhysicsWorld::engineHeapAllocations());
}

constexpr float kLevelSize = 80.0f; // a level's fighting area, in world units per side

// Walks its object round a circle, as an agent would move a unit.
class Circler final : public Behaviour {
    BR_COMPONENT(Circler)
public:
    glm::vec3 centre{0.0f};
    float radius = 5.0f;
    float phase = 0.0f;
    void OnUpdate() override {
        const float a = static_cast<float>(time().time) + phase;
        transform().SetPosition(centre + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * radius);
    }
};

// Walks in bursts and stands between them, as units do when they reach a foe and fight it: a
// collider that stops moving settles into the broadphase's tree of still objects and leaves it
// again when it walks on.
class Stepper final : public Behaviour {
    BR_COMPONENT(Stepper)
public:
    glm::vec3 centre{0.0f};
    float phase = 0.0f;
    void OnUpdate() override {
        const float t = static_cast<float>(time().time) + phase;
        if (std::sin(t * 3.0f) < 0.0f) return; // standing
        transform().SetPosition(centre + glm::vec3(std::cos(t), 0.0f, std::sin(t)) * 3.0f);
    }
};

class ContactCounter final : public Behaviour {
    BR_COMPONENT(ContactCounter)
public:
    std::size_t* count = nullptr;
    void OnTriggerEnter(Component&) override { ++*count; }
};

// A crowd of unit-sized colliders (capsules, spheres, boxes) spread over the level on 8 layers.
struct Crowd {
    explicit Crowd(int colliders) : physics(world.AddService<PhysicsWorld>(world)) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-kLevelSize / 2, kLevelSize / 2);
        for (int i = 0; i < colliders; ++i) {
            GameObject& g = world.CreateObject("c");
            g.transform().SetPosition({pos(rng), 0.0f, pos(rng)});
            g.SetLayer(i % 8);
            switch (i % 3) {
            case 0: g.AddComponent<CapsuleCollider>()->radius = 0.4f; break;
            case 1: g.AddComponent<SphereCollider>()->radius = 0.5f; break;
            default: g.AddComponent<BoxCollider>()->size = glm::vec3(1.0f, 2.0f, 1.0f); break;
            }
        }
        physics.SyncTransforms();
        for (int i = 0; i < 256; ++i) {
            points.emplace_back(pos(rng), 0.5f, pos(rng));
            const float a = static_cast<float>(i) * 0.7f;
            turns.push_back(glm::angleAxis(a, glm::vec3(0, 1, 0)));
        }
    }
    World world;
    PhysicsWorld& physics;
    std::vector<glm::vec3> points;
    std::vector<glm::quat> turns;
};

template <class Query>
void RunQueries(benchmark::State& state, Crowd& crowd, Query&& query) {
    std::size_t i = 0, found = 0;
    for (int warm = 0; warm < 512; ++warm) found += static_cast<std::size_t>(query(warm & 255));
    found = 0;
    const std::size_t before = HeapAllocations();
    for (auto _ : state) {
        found += static_cast<std::size_t>(query(i++ & 255));
        benchmark::ClobberMemory();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_query"] = static_cast<double>(HeapAllocations() - before) / n;
    state.counters["found_per_query"] = static_cast<double>(found) / n;
    (void)crowd;
}

void BM_OverlapSphere(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    Collider* buffer[16];
    RunQueries(state, crowd, [&](std::size_t i) {
        return crowd.physics.OverlapSphere(crowd.points[i], 4.0f, 0xFFu, buffer); // a sensor's reach
    });
}

void BM_OverlapBox(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    Collider* buffer[16];
    RunQueries(state, crowd, [&](std::size_t i) {
        // A melee sweep volume in front of a unit, turned with it.
        return crowd.physics.OverlapBox(crowd.points[i], {1.5f, 1.0f, 2.5f}, crowd.turns[i], 0xFFu, buffer);
    });
}

void BM_Linecast(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    RaycastHit hit;
    RunQueries(state, crowd, [&](std::size_t i) {
        // A 30-unit sight line on half of the layers.
        const glm::vec3 from = crowd.points[i];
        const glm::vec3 to = from + crowd.turns[i] * glm::vec3(0, 0, 30.0f);
        return crowd.physics.Linecast(from, to, 0x0Fu, hit) ? 1 : 0;
    });
}

// 200 kinematic units walking circles through 50 trigger volumes: one whole frame per iteration
// (nothing else runs in this world, so the frame is the physics contact phase plus the walking).
void BM_ContactStep(benchmark::State& state) {
    World world;
    auto& physics = world.AddService<PhysicsWorld>(world);
    std::size_t contacts = 0;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-kLevelSize / 2, kLevelSize / 2);
    for (int i = 0; i < 50; ++i) {
        GameObject& g = world.CreateObject("zone");
        g.transform().SetPosition({pos(rng), 0.0f, pos(rng)});
        auto* box = g.AddComponent<BoxCollider>();
        box->size = glm::vec3(6.0f, 3.0f, 6.0f);
        box->isTrigger = true;
        g.AddComponent<ContactCounter>()->count = &contacts;
    }
    const int units = static_cast<int>(state.range(0));
    for (int i = 0; i < units; ++i) {
        GameObject& g = world.CreateObject("unit");
        auto* walk = g.AddComponent<Circler>();
        walk->centre = {pos(rng), 0.0f, pos(rng)};
        walk->radius = 3.0f + static_cast<float>(i % 5);
        walk->phase = static_cast<float>(i);
        g.AddComponent<CapsuleCollider>()->radius = 0.4f;
        g.AddComponent<Rigidbody>()->isKinematic = true;
    }
    // Bullet's pair cache and manifold lists grow lazily to the crowd's high-water mark: let them.
    const int warmFrames = static_cast<int>(state.range(1));
    for (int f = 0; f < warmFrames; ++f) world.Step(1.0f / 60.0f);
    contacts = 0;
    const std::size_t before = HeapAllocations();
    for (auto _ : state) world.Step(1.0f / 60.0f);
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(HeapAllocations() - before) / n;
    state.counters["contacts_per_step"] = static_cast<double>(contacts) / n;
    state.counters["colliders"] = static_cast<double>(physics.colliderCount());
}

// 200 unit colliders (no bodies, as in a fight) walking and standing by turns, among 50 trigger
// volumes: one whole frame per iteration.
void BM_StopAndGoStep(benchmark::State& state) {
    World world;
    world.AddService<PhysicsWorld>(world);
    std::size_t contacts = 0;
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> pos(-kLevelSize / 2, kLevelSize / 2);
    for (int i = 0; i < 50; ++i) {
        GameObject& g = world.CreateObject("zone");
        g.transform().SetPosition({pos(rng), 0.0f, pos(rng)});
        auto* box = g.AddComponent<BoxCollider>();
        box->size = glm::vec3(6.0f, 3.0f, 6.0f);
        box->isTrigger = true;
        g.AddComponent<ContactCounter>()->count = &contacts;
    }
    const int units = static_cast<int>(state.range(0));
    for (int i = 0; i < units; ++i) {
        GameObject& g = world.CreateObject("unit");
        auto* walk = g.AddComponent<Stepper>();
        walk->centre = {pos(rng), 0.0f, pos(rng)};
        walk->phase = static_cast<float>(i) * 0.37f;
        g.AddComponent<SphereCollider>()->radius = 0.5f;
    }
    for (int f = 0; f < 600; ++f) world.Step(1.0f / 60.0f);
    contacts = 0;
    const std::size_t before = HeapAllocations();
    for (auto _ : state) world.Step(1.0f / 60.0f);
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(HeapAllocations() - before) / n;
    state.counters["contacts_per_step"] = static_cast<double>(contacts) / n;
}

// A level's scenery: still colliders four objects down its hierarchy (level, area, group, prop),
// with 20 units walking among them: one whole frame per iteration. Following objects that did not
// move is what this frame is mostly made of.
void BM_StillSceneryStep(benchmark::State& state) {
    World world;
    PhysicsWorld& physics = world.AddService<PhysicsWorld>(world);
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> pos(-kLevelSize / 2, kLevelSize / 2);
    GameObject& level = world.CreateObject("level");
    level.transform().SetPosition({0.0f, 0.0f, 3.0f});
    const int props = static_cast<int>(state.range(0));
    Transform* group = nullptr;
    for (int i = 0; i < props; ++i) {
        if (i % 20 == 0) {
            GameObject& area = world.CreateObject("area", &level.transform());
            area.transform().localRotation = glm::angleAxis(0.3f * static_cast<float>(i), glm::vec3(0, 1, 0));
            group = &world.CreateObject("group", &area.transform()).transform();
            group->localScale = glm::vec3(1.5f);
        }
        GameObject& prop = world.CreateObject("prop", group);
        prop.transform().localPosition = {pos(rng) / 1.5f, 0.0f, pos(rng) / 1.5f};
        prop.AddComponent<BoxCollider>()->size = glm::vec3(1.0f, 2.0f, 1.0f);
    }
    for (int i = 0; i < 20; ++i) {
        GameObject& g = world.CreateObject("unit");
        auto* walk = g.AddComponent<Circler>();
        walk->centre = {pos(rng), 0.0f, pos(rng)};
        walk->phase = static_cast<float>(i) * 0.37f;
        g.AddComponent<SphereCollider>()->radius = 0.5f;
    }
    for (int f = 0; f < 120; ++f) world.Step(1.0f / 60.0f);
    const std::size_t before = HeapAllocations();
    for (auto _ : state) world.Step(1.0f / 60.0f);
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(HeapAllocations() - before) / n;
    state.counters["colliders"] = static_cast<double>(physics.colliderCount());
}

} // namespace

BENCHMARK(BM_OverlapSphere)->Arg(200)->Arg(2000);
BENCHMARK(BM_OverlapBox)->Arg(200)->Arg(2000);
BENCHMARK(BM_Linecast)->Arg(200)->Arg(2000);
BENCHMARK(BM_ContactStep)->Args({200, 600})->Args({200, 6000})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StopAndGoStep)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StillSceneryStep)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
