/*
 * Pins down the order of work within a frame, the scaling of time, and delayed calls. A probe
 * system and a probe behaviour append a word to one shared list at each phase and hook, and the
 * tests compare that list after single steps of the world. Delayed calls are checked by stepping a
 * world at a fixed rate and reading what the owner recorded.
 */
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

namespace br {
namespace {

std::vector<std::string> order;

struct PhaseProbe : FrameSystem {
    void Step(FramePhase phase) override {
        // Indexed by the value of the phase, so the names have to stay in the order of the
        // FramePhase values, one for each.
        static const char* names[] = {"input", "contacts", "tweens", "navigation", "animation", "camera", "render"};
        order.push_back(names[static_cast<int>(phase)]);
    }
};

struct FrameProbe : Behaviour {
    BR_COMPONENT(FrameProbe)
public:
    void OnStart() override {
        order.push_back("start");
        // The routine runs up to its first wait, and the call with zero delay isn't made at once
        // either. Both therefore first show up in the second frame, after "update".
        StartRoutine(Tick());
        Invoke<&FrameProbe::Delayed>("Delayed", 0.0f);
    }
    bool leave = false;
    void OnUpdate() override {
        order.push_back("update");
        if (!leave) return;
        // Neither call acts on the spot: "late" still runs in this frame, then "destroy", then the
        // scene load.
        world().Destroy(gameObject());
        world().LoadScene(0); // inside a frame: happens at its end
    }
    void OnLateUpdate() override { order.push_back("late"); }
    void OnDestroy() override { order.push_back("destroy"); }
    void Delayed() { order.push_back("delayed"); }
    Routine Tick() {
        for (;;) {
            co_await NextFrame{};
            order.push_back("routine");
        }
    }
};

TEST(FrameOrder, EveryFrameRunsItsPhasesInTheDocumentedOrder) {
    World w;
    auto& probe = w.AddService<PhaseProbe>();
    for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p) w.AddSystem(static_cast<FramePhase>(p), probe);
    int loadedAt = -1;
    w.SetBuildList({{"only", [](World&, std::string&) { return true; }}});
    // Notes how many entries the list has when the scene is loaded. If that equals the final
    // length, nothing was recorded after the load.
    w.SceneLoaded.Subscribe([&](int, const std::string&) { loadedAt = static_cast<int>(order.size()); });
    auto* probeBehaviour = w.CreateObject("probe").AddComponent<FrameProbe>();

    order.clear();
    w.Step(test::kDt);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "start", "contacts", "update", "tweens", "navigation",
                                                "animation", "late", "camera", "render"}));
    order.clear();
    probeBehaviour->leave = true;
    w.Step(test::kDt);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "contacts", "update", "delayed", "routine", "tweens",
                                                "navigation", "animation", "late", "camera", "render", "destroy"}));
    EXPECT_EQ(loadedAt, static_cast<int>(order.size())); // the scene load comes after destruction
}

TEST(FrameOrder, TimeScaleScalesDeltaButFrameStepsStillRun) {
    World w;
    auto* r = w.CreateObject("r").AddComponent<test::Recorder>();
    w.SetTimeScale(0.0f);
    w.Step(0.5f);
    w.Step(0.5f);
    EXPECT_EQ(r->updates, 2);
    // With a scale of 0 the scaled clock stands still, while the unscaled one gains 0.5 per step
    // and reaches 1.0. At scale 2 the later step of 0.25 adds 0.5.
    EXPECT_EQ(w.time().deltaTime, 0.0f);
    EXPECT_EQ(w.time().unscaledDeltaTime, 0.5f);
    EXPECT_DOUBLE_EQ(w.time().time, 0.0);
    EXPECT_DOUBLE_EQ(w.time().unscaledTime, 1.0);
    w.SetTimeScale(2.0f);
    w.Step(0.25f);
    EXPECT_DOUBLE_EQ(w.time().time, 0.5);
    EXPECT_EQ(w.time().frameCount, 3u);
}

struct Caller : Behaviour {
    BR_COMPONENT(Caller)
public:
    std::vector<std::string> calls;
    void EndArena() {
        calls.push_back("EndArena@" + std::to_string(world().time().frameCount));
        CancelInvoke("DelayedCam"); // due in the same frame, but cancelled first
    }
    void DelayedCam() { calls.push_back("DelayedCam"); }
};

TEST(DelayedCalls, RunAfterTheirDelayInOrderAndCanBeCancelled) {
    World w;
    auto* c = w.CreateObject("c").AddComponent<Caller>();
    c->Invoke<&Caller::EndArena>("EndArena", 0.1f);
    c->Invoke<&Caller::DelayedCam>("DelayedCam", 0.1f);
    EXPECT_TRUE(c->IsInvoking("EndArena"));
    // At 60 steps a second, 0.1 seconds is 6 frames, hence EndArena@6. DelayedCam is due in that
    // frame too but was requested second, so EndArena can still cancel it.
    for (int i = 0; i < 10; ++i) w.Step(1.0f / 60.0f);
    EXPECT_EQ(c->calls, (std::vector<std::string>{"EndArena@6"}));
    EXPECT_FALSE(c->IsInvoking());

    c->Invoke<&Caller::DelayedCam>("DelayedCam", 0.5f);
    c->CancelInvoke("DelayedCam");
    // A cancelled name can be used again. This call is pending when its owner is destroyed, and
    // the 60 steps below last one second, well past its 0.5.
    c->Invoke<&Caller::DelayedCam>("DelayedCam", 0.5f);
    w.Destroy(c->gameObject());
    for (int i = 0; i < 60; ++i) w.Step(1.0f / 60.0f); // a destroyed owner is never called
}

} // namespace
} // namespace br
