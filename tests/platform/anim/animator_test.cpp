/*
 * Steps an Animator through hand-written clips and checks its events, triggers, layers, poses and
 * copies. Most tests build a Rig, whose world owns the AnimationSystem that moves the Animator on
 * with each Step; clip events then arrive at a recording relay, and poses at the Body and Arm
 * transforms. Timing is the thread through the tests: a transition is taken at the end of a step,
 * and the new state plays its first frame in the following one. Expected numbers therefore depend
 * on both the step length and the number of steps.
 */
#include "platform/anim/AnimationEvents.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Logger.h"
#include "platform/core/World.h"
#include "platform/math/MathUtil.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace br {
namespace {

// A relay that records which of its operations the clips called, and when.
class RecordingAnimationEvents : public Behaviour {
    BR_COMPONENT(RecordingAnimationEvents)
public:
    // These names must match the "function" entries in kController and in the smaller controller
    // of the last test. OnChestOpen is left out, which that last test relies on.
    static void DescribeAnimationEvents(AnimationEventBuilder<RecordingAnimationEvents>& e) {
        e.On("OnHit", &RecordingAnimationEvents::OnHit);
        e.On("OnSwingStart", &RecordingAnimationEvents::OnSwingStart);
        e.On("OnDeathEnd", &RecordingAnimationEvents::OnDeathEnd);
        e.On("OnStep", &RecordingAnimationEvents::OnStep);
    }
    void OnHit() { calls.push_back("OnHit"); }
    void OnSwingStart() { calls.push_back("OnSwingStart"); }
    void OnStep() { calls.push_back("OnStep"); }
    // Like the boss: the death clip's last moment switches the animator off, freezing the pose.
    void OnDeathEnd() {
        calls.push_back("OnDeathEnd");
        GetComponent<Animator>()->SetEnabled(false);
    }
    int Count(const std::string& name) const { return static_cast<int>(std::count(calls.begin(), calls.end(), name)); }
    std::vector<std::string> calls;
};

// Each issue becomes a test failure with its place and reason, yet the result is still returned,
// so the calling test goes on. Text that is not valid JSON throws before any issue can be
// gathered.
std::unique_ptr<AnimatorController> Parse(const char* text) {
    AssetIssues issues;
    auto c = ParseAnimatorController(nlohmann::json::parse(text), issues);
    for (const auto& i : issues) ADD_FAILURE() << i.pointer << ": " << i.reason;
    return c;
}

// Idle loops (1 s, a hit at 0.5 s); "Attack" plays a 0.4 s swing that starts with an event and
// returns to Idle at its end; "Die" plays a death clip whose end event freezes the animator.
// Layer 1 is a torso layer that only poses the arm.
constexpr const char* kController = R"({
  "parameters": [ {"name": "Attack", "type": "trigger"}, {"name": "Die", "type": "trigger"},
                  {"name": "Motion", "type": "float"}, {"name": "DirX", "type": "float"} ],
  "clips": {
    "Breathe": {"length": 1.0, "loop": true,
                "curves": [ {"path": "Body", "position": [ {"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 1, 0]} ]} ],
                "events": [ {"time": 0.5, "function": "OnHit"} ]},
    "Walk":    {"length": 0.5, "loop": true,
                "curves": [ {"path": "Body", "position": [ {"t": 0, "v": [0, 2, 0]} ]} ],
                "events": [ {"time": 0, "function": "OnStep"} ]},
    "Swing":   {"length": 0.4,
                "events": [ {"time": 0, "function": "OnSwingStart"} ],
                "curves": [ {"path": "Body/Arm", "rotation": [ {"t": 0, "v": [0, 0, 0]}, {"t": 0.4, "v": [-90, 0, 0]} ]} ]},
    "Fall":    {"length": 0.5,
                "curves": [ {"path": "Body", "position": [ {"t": 0, "v": [0, 0, 0]}, {"t": 0.5, "v": [0, -1, 0]} ]} ],
                "events": [ {"time": 0.5, "function": "OnDeathEnd"} ]},
    "Aim":     {"length": 1.0, "loop": true,
                "curves": [ {"path": "Body/Arm", "position": [ {"t": 0, "v": [2, 0, 0]} ]} ]}
  },
  "layers": [
    {"name": "Base", "defaultState": "Idle",
     "states": [ {"name": "Idle", "clip": "Breathe"}, {"name": "Walk", "clip": "Walk"},
                 {"name": "Attack", "clip": "Swing"}, {"name": "Death", "clip": "Fall"} ],
     "transitions": [
       {"from": "*", "to": "Death", "conditions": [ {"parameter": "Die"} ]},
       {"from": "Idle", "to": "Attack", "conditions": [ {"parameter": "Attack"} ]},
       {"from": "Idle", "to": "Walk", "conditions": [ {"parameter": "Motion", "mode": "greater", "value": 0.5} ]},
       {"from": "Walk", "to": "Idle", "conditions": [ {"parameter": "Motion", "mode": "less", "value": 0.5} ]},
       {"from": "Attack", "to": "Idle", "exitTime": 1} ]},
    {"name": "Torso", "weight": 0, "states": [ {"name": "Aim", "clip": "Aim"} ]}
  ]
})";

// Member order matters. The Animator is given a bare pointer to the controller, so the controller
// is declared before the world and outlives it on destruction. The system is added to the world
// before the constructor adds the Animator. The object names and nesting give the curve paths
// "Body" and "Body/Arm".
struct Rig {
    std::unique_ptr<AnimatorController> controller = Parse(kController); // the content library's part
    World world;
    AnimationSystem& system = world.AddService<AnimationSystem>(world);
    GameObject& root = world.CreateObject("Hero");
    GameObject& body = world.CreateObject("Body", &root.transform());
    GameObject& arm = world.CreateObject("Arm", &body.transform());
    RecordingAnimationEvents* relay = nullptr;
    Animator* animator = nullptr;

    Rig() {
        AnimationEventRegistry::Get().Register<RecordingAnimationEvents>();
        relay = root.AddComponent<RecordingAnimationEvents>();
        animator = root.AddComponent<Animator>();
        animator->SetController(controller.get());
    }
    void Run(float seconds, float dt) {
        // Summed float steps can end a hair below the target; the small slack keeps that from
        // adding a step. Run(0.25f, 0.05f) makes five steps.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) world.Step(dt);
    }
};

TEST(Animator, ClipEventFiresOncePerPassAtItsTimeWhateverTheFrameLength) {
    struct Case {
        float dt;
        int frames;
        int hits; // Breathe is 1 s long with its event at 0.5 s
    };
    // A frame owns the events after its start and up to its end, inclusive. Three steps of 0.7 s
    // cover 0 to 0.7, 0.7 to 1.4 and 1.4 to 2.1 s; the event falls at 0.5 and 1.5 s, so the first
    // and third frames hit and the middle one does not. Steps of 0.125 s are exact in binary, so
    // four of them land on 0.5 s without rounding.
    const Case cases[] = {
        {0.125f, 3, 0}, // 0.375 s: not reached
        {0.125f, 4, 1}, // 0.5 s: reached exactly at a frame's end, once
        {0.125f, 5, 1}, // ...and not again by the next frame, which starts there
        {0.1f, 30, 3},  // three passes
        {0.7f, 1, 1},   // one frame steps over the event
        {0.7f, 3, 2},   // 2.1 s: frames straddle the loop seam
        {2.6f, 1, 3},   // one long frame spans passes at 0.5, 1.5 and 2.5 s
        {0.0f, 10, 0},  // a paused game plays nothing
    };
    for (const Case& c : cases) {
        // A new rig for each case starts the clip at zero and the call list empty.
        Rig rig;
        for (int i = 0; i < c.frames; ++i) rig.world.Step(c.dt);
        EXPECT_EQ(rig.relay->Count("OnHit"), c.hits) << "dt " << c.dt << " x " << c.frames;
    }
}

TEST(Animator, LoopingClipEventAtTheStartFiresOnEntryAndOncePerPass) {
    Rig rig;
    // Above the 0.5 threshold, so Idle goes to Walk, and Walk's way back, which needs less than
    // 0.5, stays shut for the whole test.
    rig.animator->SetFloat("Motion", 1.0f);
    rig.world.Step(0.125f); // Idle -> Walk at the end of this step
    EXPECT_EQ(rig.relay->Count("OnStep"), 0);
    rig.world.Step(0.125f); // Walk's first frame: its start
    EXPECT_EQ(rig.relay->Count("OnStep"), 1);
    for (int i = 0; i < 3; ++i) rig.world.Step(0.125f); // 0.5 s in: the frame that ends the pass begins the next
    EXPECT_EQ(rig.relay->Count("OnStep"), 2);
    // These four end the second pass at 1.0 s, which is also the start of the third, so the count
    // rises by one and not by two.
    for (int i = 0; i < 4; ++i) rig.world.Step(0.125f);
    EXPECT_EQ(rig.relay->Count("OnStep"), 3);
    // Time now rests exactly on the loop seam, where a zero-length frame could most easily match
    // the event at 0 again.
    rig.world.Step(0.0f);
    EXPECT_EQ(rig.relay->Count("OnStep"), 3) << "a paused frame repeats nothing";
}

TEST(Animator, TriggerSetTwiceBeforeTheTransitionStartsOneAttack) {
    Rig rig;
    rig.animator->SetTrigger("Attack");
    // A trigger is a flag and not a counter: setting it again before it is taken adds nothing, and
    // the transition that takes it clears it.
    rig.animator->SetTrigger("Attack");
    rig.world.Step(0.1f);
    EXPECT_EQ(rig.animator->currentStateName(0), "Attack");
    EXPECT_FALSE(rig.animator->IsTriggerSet(Animator::StringToHash("Attack")));
    // Long enough for the 0.4 s swing to return to Idle and for a second attack to show itself,
    // had the trigger been left set.
    rig.Run(2.0f, 0.1f);
    EXPECT_EQ(rig.animator->currentStateName(0), "Idle");
    EXPECT_EQ(rig.relay->Count("OnSwingStart"), 1);
}

TEST(Animator, TriggerWaitsUntilATransitionTakesIt) {
    Rig rig;
    rig.animator->SetFloat("Motion", 1.0f);
    rig.world.Step(0.1f);
    ASSERT_EQ(rig.animator->currentStateName(0), "Walk");
    // Walk has no transition on "Attack": the trigger stays set while walking...
    rig.animator->SetTrigger("Attack");
    rig.Run(1.0f, 0.1f);
    EXPECT_EQ(rig.animator->currentStateName(0), "Walk");
    EXPECT_TRUE(rig.animator->IsTriggerSet(Animator::StringToHash("Attack")));
    // ...and is taken once the unit stops and Idle can attack.
    rig.animator->SetFloat("Motion", 0.0f);
    // Going from Walk to Attack takes two steps, although the trigger is already set when Idle is
    // entered: a layer takes one transition in a step here.
    rig.world.Step(0.1f);
    EXPECT_EQ(rig.animator->currentStateName(0), "Idle");
    rig.world.Step(0.1f);
    EXPECT_EQ(rig.animator->currentStateName(0), "Attack");
    // The transition has already used the trigger, so resetting it now does not call off the
    // attack; the swing still starts in the next step.
    rig.animator->ResetTrigger("Attack");
    EXPECT_EQ(rig.relay->Count("OnSwingStart"), 0) << "the swing's first event fires with its first frame";
    rig.world.Step(0.1f);
    EXPECT_EQ(rig.relay->Count("OnSwingStart"), 1);
}

TEST(Animator, PosesPartsFromKeysAndBlendsTheTorsoLayerByWeight) {
    Rig rig;
    rig.Run(0.25f, 0.05f);
    // Breathe raises Body from 0 to 1 over 1 s, so a quarter of a second gives 0.25.
    EXPECT_NEAR(rig.body.transform().localPosition.y, 0.25f, 1e-4f);
    EXPECT_NEAR(rig.arm.transform().localPosition.x, 0.0f, 1e-6f) << "layer 1 starts at weight 0";

    // Aim holds the arm at x = 2 while Idle's clip leaves the arm alone, at 0. Half weight gives
    // 1, and full weight gives 2 below.
    rig.animator->SetLayerWeight(1, 0.5f);
    rig.world.Step(0.05f);
    EXPECT_NEAR(rig.arm.transform().localPosition.x, 1.0f, 1e-4f);
    rig.animator->SetLayerWeight(1, 3.0f);
    // Weights are limited to at most 1, and the limit shows at once, before another step.
    EXPECT_EQ(rig.animator->GetLayerWeight(1), 1.0f);
    rig.world.Step(0.05f);
    EXPECT_NEAR(rig.arm.transform().localPosition.x, 2.0f, 1e-4f);

    rig.animator->SetTrigger("Attack");
    // A step of no length still takes the transition but uses up no clip time, so the next 0.2 s
    // is exactly half of the 0.4 s swing: half of -90 degrees is -45. The torso layer, now at full
    // weight, has only a position curve for the arm and leaves this rotation alone.
    rig.world.Step(0.0f);
    rig.world.Step(0.2f); // halfway through the swing
    EXPECT_NEAR(math::Angle(rig.arm.transform().localRotation, math::Euler({-45.0f, 0.0f, 0.0f})), 0.0f, 0.01f);
}

TEST(Animator, AnEventThatDisablesTheAnimatorFreezesThePose) {
    Rig rig;
    // The "*" transition accepts this from Idle at the end of the next step. Fall then needs 0.5
    // s, five steps of 0.1 s, to reach its event.
    rig.animator->SetTrigger("Die");
    rig.world.Step(0.1f);
    ASSERT_EQ(rig.animator->currentStateName(0), "Death");
    rig.Run(0.5f, 0.1f); // reaches the clip end, where OnDeathEnd switches the animator off
    EXPECT_EQ(rig.relay->Count("OnDeathEnd"), 1);
    EXPECT_FALSE(rig.animator->enabled());
    // Captured rather than worked out: the test is about the pose not changing afterwards, not
    // about which value the last frame wrote.
    const glm::vec3 frozen = rig.body.transform().localPosition;
    rig.animator->SetFloat("Motion", 1.0f);
    rig.Run(2.0f, 0.1f);
    EXPECT_EQ(rig.body.transform().localPosition, frozen);
    EXPECT_EQ(rig.relay->Count("OnDeathEnd"), 1);
    EXPECT_EQ(rig.animator->currentStateName(0), "Death");
}

TEST(Animator, UnknownParametersAreIgnoredAndReadAsDefaults) {
    Rig rig;
    rig.animator->SetFloat("DirX", 0.25f);
    rig.animator->SetFloat("Nope", 3.0f);
    rig.animator->SetTrigger("Motion"); // a float, not a trigger
    EXPECT_EQ(rig.animator->GetFloat("DirX"), 0.25f);
    EXPECT_EQ(rig.animator->GetFloat("Nope"), 0.0f);
    EXPECT_EQ(rig.animator->GetFloat("Motion"), 0.0f);
    // Had SetTrigger written to the float "Motion", a value over 0.5 would send Idle to Walk in
    // this step.
    rig.world.Step(0.1f);
    EXPECT_EQ(rig.animator->currentStateName(0), "Idle");
}

TEST(Animator, CopiesOfATemplateStartFromTheControllerDefaults) {
    // Both the template and its copy use this controller, so it is declared ahead of the two
    // worlds and destroyed after them.
    auto controller = Parse(kController);
    World assets(World::Kind::Assets);
    AnimationEventRegistry::Get().Register<RecordingAnimationEvents>();
    GameObject& tmpl = assets.CreateObject("Hero");
    assets.CreateObject("Arm", &assets.CreateObject("Body", &tmpl.transform()).transform());
    tmpl.AddComponent<RecordingAnimationEvents>();
    auto* a = tmpl.AddComponent<Animator>();
    a->SetController(controller.get());
    // Set on the template only, to show that run-time state does not travel with a copy. If it
    // did, the copy would leave Idle for Attack and miss the values expected below.
    a->SetTrigger("Attack");

    World live;
    live.AddService<AnimationSystem>(live);
    GameObject& copy = live.Instantiate(tmpl, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* animator = copy.GetComponent<Animator>();
    EXPECT_FALSE(animator->IsTriggerSet(Animator::StringToHash("Attack")));
    // Six steps make 0.6 s: past the event at 0.5 s once, with Body at 0.6 on its way from 0 to 1.
    // The template's own Body must stay at 0.
    for (int i = 0; i < 6; ++i) live.Step(0.1f);
    EXPECT_EQ(copy.GetComponent<RecordingAnimationEvents>()->Count("OnHit"), 1) << "the copy's events reach the copy's relay";
    EXPECT_NEAR(copy.transform().Find("Body")->localPosition.y, 0.6f, 1e-4f);
    EXPECT_EQ(tmpl.transform().Find("Body")->localPosition.y, 0.0f);
}

TEST(Animator, WithoutAnAnimationSystemItSaysSoOnceAndNeverSteps) {
    auto controller = Parse(kController);
    World world;
    std::vector<std::string> lines;
    // In place before the Animator exists, so that its message is caught whenever it comes.
    auto previous = Logger::SetSink([&](const std::string& m, LogLevel, const Object*) { lines.push_back(m); });
    GameObject& hero = world.CreateObject("Hero");
    world.CreateObject("Arm", &world.CreateObject("Body", &hero.transform()).transform());
    auto* animator = hero.AddComponent<Animator>();
    animator->SetController(controller.get());
    // Switching off and on again gives the Animator another occasion to complain; the single
    // expected line shows that it does not.
    animator->SetEnabled(false);
    animator->SetEnabled(true);
    for (int i = 0; i < 10; ++i) world.Step(0.1f);
    // Restored before the checks, because the sink refers to the local list and must not outlast
    // it.
    Logger::SetSink(previous);
    EXPECT_EQ(lines, std::vector<std::string>{"Animator on 'Hero' stays inert: its world has no AnimationSystem"});
    EXPECT_EQ(animator->normalizedTime(0), 0.0f) << "no frame stepped it";
    EXPECT_EQ(hero.transform().Find("Body")->localPosition.y, 0.0f);
    EXPECT_EQ(world.service<AnimationSystem>(), nullptr) << "nothing installs the system behind the scene's back";
}

TEST(AnimationEvents, NamesClipEventsThatNoRelayOnTheObjectReceives) {
    AnimationEventRegistry::Get().Register<RecordingAnimationEvents>();
    auto controller = Parse(R"({
      "clips": {"A": {"length": 1, "events": [ {"time": 0.2, "function": "OnHit"}, {"time": 0.4, "function": "OnChestOpen"} ]}},
      "layers": [ {"states": [ {"name": "S", "clip": "A"} ]} ] })");
    // The controller is dereferenced below, so a failed parse has to end the test here.
    ASSERT_TRUE(controller);
    World assets(World::Kind::Assets);
    GameObject& bare = assets.CreateObject("Bare");
    // The expected names are in alphabetical order, not in the clip's order, which has OnHit
    // first.
    EXPECT_EQ(UnreceivedAnimationEvents(*controller, bare), (std::vector<std::string>{"OnChestOpen", "OnHit"}));
    GameObject& relayed = assets.CreateObject("Relayed");
    relayed.AddComponent<RecordingAnimationEvents>();
    // The relay binds OnHit, so only the event it has no binding for remains.
    EXPECT_EQ(UnreceivedAnimationEvents(*controller, relayed), (std::vector<std::string>{"OnChestOpen"}));
}

} // namespace
} // namespace br
