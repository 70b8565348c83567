/*
 * Steps small worlds by fixed amounts and checks how particles are emitted, age, stop and get
 * cleared. The shared rig holds one effect in a world with an FxSystem, plus a recorder that
 * counts the effect's stopped notifications. Playing or stopping is a direct call on the effect,
 * while emission, ageing and the notification happen as the world steps. Expected counts therefore
 * follow from rate, bursts, lifetimes and the number of steps. The last test leaves the FxSystem
 * out and checks that effects and trails then stay inert.
 */
#include "platform/core/Logger.h"
#include "platform/core/World.h"
#include "platform/fx/FxSystem.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"

#include <gtest/gtest.h>

namespace br {
namespace {

// Counts the stopped notifications a system sends, as a pooled effect's poolable would.
class StopRecorder : public Behaviour {
    BR_COMPONENT(StopRecorder)
public:
    void Watch(ParticleSystem& p) { p.StoppedEvent.Subscribe(this, &StopRecorder::OnStopped); }
    // Reads the particle count during the notification itself, so a test can tell whether the
    // particles were already gone when it was sent.
    void OnStopped(ParticleSystem& p) {
        ++stops;
        lastCount = p.particleCount();
    }
    int stops = 0;
    // Starts at a count that no test expects, so a 0 here can only have come from a notification.
    std::size_t lastCount = 99;
};

// The members are initialised in the order they are declared, and each builds on the ones before
// it: the world first, then its FxSystem, then the object and its components. The system has to be
// there before the effect, which would otherwise stay inert.
struct FxRig {
    World world;
    FxSystem& system = world.AddService<FxSystem>(world);
    GameObject& root = world.CreateObject("Effect");
    ParticleSystem* ps = root.AddComponent<ParticleSystem>();
    StopRecorder* recorder = root.AddComponent<StopRecorder>();
    FxRig() { recorder->Watch(*ps); }
    void Run(float seconds, float dt) {
        // Rounds to the nearest whole number of frames, so a quotient that lands just under an
        // integer does not lose one: 0.3 / 0.1 gives 3 frames and 2.0 / (1/60) gives 120.
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
};

// One second at 20 per second gives 20 particles, and the bursts add 5 and 7, so 32 in all.
// Lifetimes of 10 s keep them all alive to be counted after 2 s. At a dt of 1.0 the whole
// emission, both bursts included, falls into a single step.
TEST(ParticleSystem, EmitsByRateAndBurstsTheSameWhateverTheFrameLength) {
    for (float dt : {1.0f / 60.0f, 0.1f, 0.25f, 1.0f}) {
        FxRig rig;
        rig.ps->duration = 1.0f;
        rig.ps->emissionRate = 20.0f;
        rig.ps->bursts = {{0.0f, 5}, {0.5f, 7}};
        rig.ps->startLifetime = {10.0f, 10.0f};
        rig.ps->Play();
        rig.Run(2.0f, dt);
        EXPECT_EQ(rig.ps->particleCount(), 20u + 5u + 7u) << "dt " << dt;
        EXPECT_FALSE(rig.ps->isEmitting()) << "a one-shot stops emitting after its duration";
        EXPECT_TRUE(rig.ps->isPlaying()) << "while particles live";
    }
}

TEST(ParticleSystem, AWorldDrawsTheSameParticlesWhateverElseTheProcessHolds) {
    // Object ids are shared by every world of the process: with others alive, the second rig's
    // objects get other ids than the first's, and its particles must not change with them.
    auto play = [] {
        FxRig rig;
        rig.ps->emissionRate = 0.0f;
        rig.ps->bursts = {{0.0f, 6}};
        rig.ps->startLifetime = {0.3f, 0.6f};
        rig.ps->startSpeed = {0.3f, 0.8f};
        rig.ps->Play();
        rig.world.Step(0.1f);
        std::vector<float> drawn;
        // The floats are compared exactly, so a random draw that differs in position or lifetime
        // fails the test.
        for (const Particle& p : rig.ps->particles()) drawn.insert(drawn.end(), {p.position.x, p.position.z, p.lifetime});
        return drawn;
    };
    const std::vector<float> first = play();
    // Stays alive during the second call, so that its objects hold on to their ids while the new
    // rig is created.
    World crowd;
    for (int i = 0; i < 37; ++i) crowd.CreateObject("Other");
    EXPECT_EQ(play(), first);
}

TEST(ParticleSystem, StoppedFiresOnceWhenTheLastParticleIsGone) {
    FxRig rig;
    rig.ps->emissionRate = 0.0f;
    rig.ps->bursts = {{0.0f, 8}};
    rig.ps->startLifetime = {0.5f, 1.0f};
    rig.ps->Play();
    rig.world.Step(0.1f);
    EXPECT_EQ(rig.ps->particleCount(), 8u);
    rig.Run(0.8f, 0.1f);
    EXPECT_EQ(rig.recorder->stops, 0) << "the longest-lived particles are still out";
    // Now at 1.2 s: a particle from the first 0.1 s step with the full 1.0 s lifetime is gone by
    // 1.1 s.
    rig.Run(0.3f, 0.1f);
    EXPECT_EQ(rig.recorder->stops, 1);
    EXPECT_EQ(rig.recorder->lastCount, 0u);
    EXPECT_FALSE(rig.ps->isPlaying());
    // A system that has already stopped must not report it again while it idles.
    rig.Run(2.0f, 0.1f);
    EXPECT_EQ(rig.recorder->stops, 1);

    // Played again, it stops (and says so) again.
    rig.ps->Play();
    rig.Run(1.5f, 0.1f);
    EXPECT_EQ(rig.recorder->stops, 2);
}

TEST(ParticleSystem, StopEmittingLetsParticlesPlayOutAndStopAndClearEndsThemAtOnce) {
    struct Case {
        StopBehavior behavior;
        std::size_t countAfterStop;
        int framesToStopped; // 0.1 s frames after Stop until the notification
    };
    // At 10 per second and 1 s of life, 10 particles are out at any time. Left to play out, the
    // youngest needs about 1 s, or 10 frames. Clearing empties the system within the call, but the
    // notification still waits for the next step.
    const Case cases[] = {{StopBehavior::StopEmitting, 10u, 10}, {StopBehavior::StopEmittingAndClear, 0u, 1}};
    for (const Case& c : cases) {
        FxRig rig;
        rig.ps->looping = true;
        rig.ps->emissionRate = 10.0f;
        rig.ps->startLifetime = {1.0f, 1.0f};
        rig.ps->Play();
        rig.Run(3.0f, 0.1f);
        EXPECT_EQ(rig.ps->particleCount(), 10u) << "a looping system runs on past its duration";
        rig.ps->Stop(true, c.behavior);
        EXPECT_EQ(rig.ps->particleCount(), c.countAfterStop);
        int frames = 0;
        // The limit of 100 frames turns a notification that never comes into a failed check
        // instead of an endless loop.
        while (rig.recorder->stops == 0 && frames < 100) {
            rig.world.Step(0.1f);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToStopped);
        EXPECT_EQ(rig.recorder->stops, 1);
    }
}

// Nothing is stepped here: the emitting state changes within the call. Without an argument, Play
// and Stop include the child systems; passing false limits them to the one they are called on.
TEST(ParticleSystem, PlayAndStopReachChildSystemsUnlessAskedNotTo) {
    FxRig rig;
    GameObject& child = rig.world.CreateObject("Sparks", &rig.root.transform());
    auto* sparks = child.AddComponent<ParticleSystem>();
    sparks->looping = true;
    rig.ps->looping = true;
    rig.ps->Play(false);
    EXPECT_TRUE(rig.ps->isEmitting());
    EXPECT_FALSE(sparks->isEmitting());
    rig.ps->Play();
    EXPECT_TRUE(sparks->isEmitting());
    rig.ps->Stop(false);
    EXPECT_TRUE(sparks->isEmitting());
    rig.ps->Stop();
    EXPECT_FALSE(sparks->isEmitting());
}

TEST(ParticleSystem, PooledEffectsDoNotPlayByThemselvesAndDeactivationClearsSilently) {
    // The templates live in an assets world, and the copies are made in a live world that has its
    // FxSystem before they arrive.
    World assets(World::Kind::Assets);
    GameObject& tmpl = assets.CreateObject("Puff");
    tmpl.AddComponent<ParticleSystem>()->looping = true;
    GameObject& awake = assets.CreateObject("Torch");
    auto* torch = awake.AddComponent<ParticleSystem>();
    torch->playOnAwake = true;
    torch->looping = true;

    World live;
    live.AddService<FxSystem>(live);
    auto* puff = live.Instantiate(tmpl, {0, 0, 0}, glm::quat(1, 0, 0, 0)).GetComponent<ParticleSystem>();
    auto* lit = live.Instantiate(awake, {0, 0, 0}, glm::quat(1, 0, 0, 0)).GetComponent<ParticleSystem>();
    auto* recorder = lit->gameObject().AddComponent<StopRecorder>();
    recorder->Watch(*lit);
    live.Step(0.5f);
    EXPECT_FALSE(puff->isPlaying()) << "play on awake is off unless authored";
    EXPECT_TRUE(lit->isPlaying());
    EXPECT_GT(lit->particleCount(), 0u);
    // Deactivating drops the particles without a stopped notification, unlike Stop with clearing,
    // which sends one.
    lit->gameObject().SetActive(false);
    live.Step(0.1f);
    EXPECT_EQ(lit->particleCount(), 0u);
    EXPECT_EQ(recorder->stops, 0);
}

TEST(ParticleSystem, EmissionIsCappedAtMaxParticlesAndParticlesLeaveFromTheShape) {
    FxRig rig;
    rig.root.transform().localPosition = {5, 0, 0};
    rig.ps->maxParticles = 30;
    // The burst asks for 100 and the cap lets 30 through. With a start speed of 0 the particles
    // stay where the shape placed them, within 2 units of the object at x = 5.
    rig.ps->bursts = {{0.0f, 100}};
    rig.ps->emissionRate = 0.0f;
    rig.ps->shape = ParticleShape::Sphere;
    rig.ps->shapeRadius = 2.0f;
    rig.ps->startSpeed = {0.0f, 0.0f};
    // Key times are fractions of a particle's life. At an age of 1 s out of 2 s the fraction is
    // 0.5, and alpha is halfway between 1 and 0.
    rig.ps->colourOverLife = {{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
    rig.ps->startLifetime = {2.0f, 2.0f};
    rig.ps->Play();
    rig.world.Step(0.1f);
    ASSERT_EQ(rig.ps->particleCount(), 30u);
    for (const Particle& p : rig.ps->particles()) EXPECT_LE(glm::distance(p.position, glm::vec3(5, 0, 0)), 2.0f + 1e-4f);
    rig.world.Step(1.0f); // halfway through their lives (born at the end of the first step)
    EXPECT_NEAR(rig.ps->ColorOf(rig.ps->particles()[0]).a, 0.5f, 1e-4f);
}

TEST(FxSystem, WithoutOneEffectsAndTrailsSaySoOnceAndNeverRun) {
    World world;
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the previous one has to be put back before this test
    // returns.
    auto previous = Logger::SetSink([&](const std::string& m, LogLevel, const Object*) { lines.push_back(m); });
    GameObject& torch = world.CreateObject("Torch");
    auto* ps = torch.AddComponent<ParticleSystem>();
    ps->looping = true;
    ps->playOnAwake = true;
    GameObject& coin = world.CreateObject("Coin");
    auto* trail = coin.AddComponent<TrailRenderer>();
    // Switching the object off and on activates the effect a second time, which must not log the
    // message again.
    torch.SetActive(false);
    torch.SetActive(true);
    for (int i = 0; i < 5; ++i) {
        // Moves the coin in each step, so a trail that was running would have points to show.
        coin.transform().localPosition.x += 1.0f;
        world.Step(0.1f);
    }
    Logger::SetSink(previous);
    EXPECT_EQ(lines, (std::vector<std::string>{"ParticleSystem on 'Torch' stays inert: its world has no FxSystem",
                                               "TrailRenderer on 'Coin' stays inert: its world has no FxSystem"}));
    EXPECT_EQ(ps->particleCount(), 0u) << "never simulated";
    EXPECT_EQ(trail->pointCount(), 0u);
    EXPECT_EQ(world.service<FxSystem>(), nullptr) << "nothing installs the system behind the scene's back";
}

} // namespace
} // namespace br
