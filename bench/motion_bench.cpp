// Frame cost of the motion services: animators stepping with clip events, the camera's per-frame
// closest-point search on a course path, and particle effects simulated headless.
#include "AllocCounter.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/camera/SmoothPath.h"
#include "platform/core/World.h"
#include "platform/fx/FxSystem.h"
#include "platform/fx/ParticleSystem.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cmath>

BR_DEFINE_ALLOC_COUNTER()

namespace {

using namespace br;

class BenchAnimationEvents : public Behaviour {
    BR_COMPONENT(BenchAnimationEvents)
public:
    static void DescribeAnimationEvents(AnimationEventBuilder<BenchAnimationEvents>& e) {
        e.On("OnStep", &BenchAnimationEvents::OnStep);
        e.On("OnSwing", &BenchAnimationEvents::OnSwing);
    }
    void OnStep() { ++calls; }
    void OnSwing() { ++calls; }
    long calls = 0;
};

// A walking unit: a looping walk on the base layer posing four parts with two footstep events,
// an attack on a trigger, and an aiming torso layer at half weight.
constexpr const char* kUnitController = R"({
  "parameters": [ {"name": "Attack", "type": "trigger"}, {"name": "Motion", "type": "float"} ],
  "clips": {
    "Walk": {"length": 0.8, "loop": true,
      "curves": [
        {"path": "Body", "position": [ {"t": 0, "v": [0, 0, 0]}, {"t": 0.4, "v": [0, 0.1, 0]}, {"t": 0.8, "v": [0, 0, 0]} ]},
        {"path": "Body/LegL", "rotation": [ {"t": 0, "v": [30, 0, 0]}, {"t": 0.4, "v": [-30, 0, 0]}, {"t": 0.8, "v": [30, 0, 0]} ]},
        {"path": "Body/LegR", "rotation": [ {"t": 0, "v": [-30, 0, 0]}, {"t": 0.4, "v": [30, 0, 0]}, {"t": 0.8, "v": [-30, 0, 0]} ]},
        {"path": "Body/Arm", "rotation": [ {"t": 0, "v": [10, 0, 0]}, {"t": 0.4, "v": [-10, 0, 0]}, {"t": 0.8, "v": [10, 0, 0]} ]} ],
      "events": [ {"time": 0.2, "function": "OnStep"}, {"time": 0.6, "function": "OnStep"} ]},
    "Swing": {"length": 0.5,
      "curves": [ {"path": "Body/Arm", "rotation": [ {"t": 0, "v": [0, 0, 0]}, {"t": 0.25, "v": [-90, 0, 0]}, {"t": 0.5, "v": [0, 0, 0]} ]} ],
      "events": [ {"time": 0.25, "function": "OnSwing"} ]},
    "Aim": {"length": 1, "loop": true, "curves": [ {"path": "Body/Arm", "scale": [ {"t": 0, "v": [1, 1, 1]}, {"t": 1, "v": [1.2, 1.2, 1.2]} ]} ]}
  },
  "layers": [
    {"states": [ {"name": "Walk", "clip": "Walk"}, {"name": "Attack", "clip": "Swing"} ],
     "transitions": [ {"from": "Walk", "to": "Attack", "conditions": [ {"parameter": "Attack"} ]},
                      {"from": "Attack", "to": "Walk", "exitTime": 1} ]},
    {"name": "Torso", "weight": 0.5, "states": [ {"name": "Aim", "clip": "Aim"} ]}
  ]
})";

void BM_AnimatorsStepWithEvents(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    AnimationEventRegistry::Get().Register<BenchAnimationEvents>();
    AssetIssues issues;
    auto controller = ParseAnimatorController(nlohmann::json::parse(kUnitController), issues);
    World world;
    world.AddService<AnimationSystem>(world);
    std::vector<Animator*> animators;
    std::vector<BenchAnimationEvents*> listeners;
    for (int i = 0; i < count; ++i) {
        GameObject& unit = world.CreateObject("Unit");
        GameObject& body = world.CreateObject("Body", &unit.transform());
        world.CreateObject("LegL", &body.transform());
        world.CreateObject("LegR", &body.transform());
        world.CreateObject("Arm", &body.transform());
        listeners.push_back(unit.AddComponent<BenchAnimationEvents>());
        auto* a = unit.AddComponent<Animator>();
        a->SetController(controller.get());
        animators.push_back(a);
    }
    constexpr float kDt = 1.0f / 60.0f;
    for (int i = 0; i < 120; ++i) world.Step(kDt); // bind and settle
    std::size_t frames = 0;
    long eventsBefore = 0;
    for (const BenchAnimationEvents* l : listeners) eventsBefore += l->calls;
    const std::size_t allocsBefore = bench::AllocationCount();
    for (auto _ : state) {
        // A few units attack every frame, as in a fight.
        for (int k = 0; k < count; k += 17) animators[static_cast<std::size_t>((k + static_cast<int>(frames)) % count)]->SetTrigger("Attack");
        world.Step(kDt);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(frames ? frames : 1);
    long events = -eventsBefore;
    for (const BenchAnimationEvents* l : listeners) events += l->calls;
    // Footsteps and swings that reached their handlers: the clips ran and their events fired.
    state.counters["clip_events_per_frame"] = static_cast<double>(events) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_AnimatorsStepWithEvents)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_ClosestPointOnCoursePath(benchmark::State& state) {
    const int waypoints = static_cast<int>(state.range(0));
    World world;
    GameObject& road = world.CreateObject("Road");
    auto* path = road.AddComponent<SmoothPath>();
    for (int i = 0; i < waypoints; ++i) {
        const float f = static_cast<float>(i);
        path->waypoints.push_back({std::sin(f * 0.7f) * 8.0f, 0.0f, f * 10.0f});
    }
    // The hero walks the course: one search per frame, over the whole path, 10 samples per segment.
    float walked = 0.0f;
    const std::size_t allocsBefore = bench::AllocationCount();
    std::size_t searches = 0;
    double missed = 0.0;
    for (auto _ : state) {
        walked = std::fmod(walked + 0.37f, path->maxPosition());
        const glm::vec3 hero = path->EvaluatePosition(walked) + glm::vec3(2.5f, 0.0f, 0.0f);
        const float found = path->FindClosestPoint(hero, 0, -1, 10);
        benchmark::DoNotOptimize(found);
        missed += std::abs(found - walked);
        ++searches;
    }
    state.counters["allocs_per_search"] =
        static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(searches ? searches : 1);
    // How far along the path the found point lies from where the hero stands beside it: the
    // searches found the hero's own stretch, not another bend.
    state.counters["path_miss"] = missed / static_cast<double>(searches ? searches : 1);
}
BENCHMARK(BM_ClosestPointOnCoursePath)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_ParticleEffectsSimulate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World world;
    world.AddService<FxSystem>(world);
    for (int i = 0; i < count; ++i) {
        auto* ps = world.CreateObject("Fx").AddComponent<ParticleSystem>();
        ps->looping = true;
        ps->emissionRate = 30.0f;
        ps->startLifetime = {0.5f, 1.5f};
        ps->maxParticles = 60;
        ps->Play();
    }
    constexpr float kDt = 1.0f / 60.0f;
    for (int i = 0; i < 120; ++i) world.Step(kDt);
    std::vector<ParticleSystem*> systems;
    world.FindObjectsOfType(systems);
    std::size_t frames = 0;
    const std::size_t allocsBefore = bench::AllocationCount();
    for (auto _ : state) {
        world.Step(kDt);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - allocsBefore) / static_cast<double>(frames ? frames : 1);
    // The particles the last frame simulated: the effects were live, not idle.
    std::size_t alive = 0;
    for (const ParticleSystem* ps : systems) alive += ps->particleCount();
    state.counters["particles_alive"] = static_cast<double>(alive);
}
BENCHMARK(BM_ParticleEffectsSimulate)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace
