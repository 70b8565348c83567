// The boss's rocks: the heavy rock falls from high above onto its point and bursts there; the
// barrage rock first charges a telegraph at its point and falls only if its thrower still lives.
#include "ProjectileFixture.h"

#include "combat/CombatEvents.h"
#include "combat/HeavyRockPoolable.h"
#include "combat/RockBarragePoolable.h"
#include "combat/SkillshotPoolable.h"
#include "platform/fx/ParticleSystem.h"

#include <algorithm>

namespace br::game::test {
namespace {

// Drops rocks from 50 units above their point and checks the position, the damage and the return
// to the pool frame by frame. MakeAttack starts the work and takes its first step at once with the
// last frame's delta; stepping the world does the rest. At this delta a fall takes eight frames, a
// barrage charge of one second adds four before it, and a rock goes back twelve frames after its
// burst. Damaged units and release events are collected in lists that a test looping over cases
// must clear.
constexpr float kDt = 0.25f; // exact in binary: 6.25 units a frame at speed 25

/// A thrower that can die.
class TestThrower final : public Behaviour, public RockBarrageOwner {
    BR_COMPONENT(TestThrower)
public:
    // Set by a test to make the thrower count as dead while its object still exists; the destroyed
    // thrower is a separate case.
    bool dead = false;
    bool BarrageOwnerDead() const override { return dead; }
};

struct HeavyRockTest : ProjectileFixture {
    PoolRecipe rockRecipe, barrageRecipe, indicatorRecipe;
    UnitCore* near = nullptr; ///< inside the blast
    UnitCore* far = nullptr;  ///< outside it
    std::vector<std::string> released; ///< owner names of SkillshotReleased, in order

    void SetUp() override {
        GameObject& ring = assets.CreateObject("Indicator");
        auto* indicator = ring.AddComponent<SkillshotPoolable>();
        indicator->innerCircle = &assets.CreateObject("Charge", &ring.transform());
        Recipe(indicatorRecipe, ring);
        Recipe(rockRecipe, RockTemplate<HeavyRockPoolable>("Rock"));
        auto& barrage = RockTemplate<RockBarragePoolable>("BarrageRock");
        auto* b = barrage.GetComponent<RockBarragePoolable>();
        b->chargeDuration = 1.0f;
        b->skillshotRecipe = &indicatorRecipe;
        Recipe(barrageRecipe, barrage);
        moreRecipes.insert(moreRecipes.end(), {&indicatorRecipe, &rockRecipe, &barrageRecipe});
        ProjectileFixture::SetUp();
        world->service<CombatEvents>()->SkillshotReleased.Subscribe(
            [this](GameObject& owner, const glm::vec3&) { released.push_back(owner.name); });
        // With a blast of radius 2 around {4, 0, 0}, this unit is 1 away and the next one 6 away,
        // so each burst should damage exactly one.
        near = &Enemy("Near", {4, 0, 1});
        far = &Enemy("Far", {10, 0, 0});
        // Gives the world a frame delta of kDt, which the immediate first step of MakeAttack uses.
        world->Step(kDt);
    }

    /// Root with the rock, a mesh child, a blast sensor of radius 2 and a burst effect below it.
    template <class R> GameObject& RockTemplate(const std::string& name) {
        GameObject& root = assets.CreateObject(name);
        auto* rock = root.AddComponent<R>();
        rock->speed = 25.0f;
        rock->damage = 3.0f;
        rock->explosionSound = hitClip.get();
        rock->mesh = &assets.CreateObject("Mesh", &root.transform());
        GameObject& blast = assets.CreateObject("Blast", &root.transform());
        blast.AddComponent<SphereSensorPrimitive>()->size = 2.0f;
        blast.AddComponent<UnitSensor>()->targetLayers = Mask(kEnemyLayer);
        GameObject& burst = assets.CreateObject("Burst", &root.transform());
        auto* fx = burst.AddComponent<ParticleSystem>();
        // The effect must stay still until the burst, otherwise finding it playing afterwards
        // would prove nothing.
        fx->playOnAwake = false;
        rock->attackEffect = fx;
        return root;
    }
    int Plays(const std::string& clip) const {
        const auto s = Sounds();
        return static_cast<int>(std::count(s.begin(), s.end(), clip));
    }
};

TEST_F(HeavyRockTest, ARockAtSpeed25LandsTwoSecondsAfterItsThrowAndGoesBackThreeSecondsAfterLanding) {
    auto& rock = Request<HeavyRockPoolable>(rockRecipe);
    rock.MakeAttack({4, 0, 0});
    EXPECT_TRUE(Close(rock.transform().position(), {4, 43.75f, 0})) << "the first step of the fall runs at once";
    // The first step left 43.75 units, which is seven steps of 6.25. The rock reaches the ground
    // here, but the burst waits for the next frame.
    for (int i = 0; i < 7; ++i) world->Step(kDt); // 1.75 s: on the ground, not yet burst
    EXPECT_TRUE(Close(rock.transform().position(), {4, 0, 0}));
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(rock.mesh->activeSelf());
    world->Step(kDt); // 2 s: the burst
    EXPECT_EQ(hits, std::vector<std::string>{"Near"}) << "each unit in the blast once, nobody outside";
    EXPECT_FLOAT_EQ(near->currentHP, 97.0f);
    EXPECT_FALSE(rock.mesh->activeSelf());
    EXPECT_TRUE(rock.attackEffect->isPlaying());
    EXPECT_EQ(Plays("Hit"), 1) << "the explosion sound, no per-unit hit sound";
    // The way back takes 3 s, or twelve frames, from the burst; after eleven the rock must still
    // be out.
    for (int i = 0; i < 11; ++i) world->Step(kDt); // 4.75 s
    EXPECT_FALSE(rock.insidePool);
    world->Step(kDt); // 5 s
    EXPECT_TRUE(rock.insidePool);
    EXPECT_EQ(hits.size(), 1u);

    // The burst hid the mesh, so a request for the same pooled rock has to show it again and clear
    // the busy state.
    auto& again = Request<HeavyRockPoolable>(rockRecipe);
    ASSERT_EQ(&again, &rock);
    EXPECT_TRUE(again.mesh->activeSelf()) << "a reused rock shows its mesh";
    EXPECT_FALSE(again.busy());
}

TEST_F(HeavyRockTest, ABarrageRockChargesADoubleSizedTelegraphAtItsPointBeforeItFalls) {
    auto& rock = Request<RockBarragePoolable>(barrageRecipe);
    rock.MakeAttack({4, 0.1f, 0});
    EXPECT_TRUE(Close(rock.transform().position(), {4, 50.1f, 0})) << "it waits high above during the charge";
    // Kept in a local because the rock drops its own pointer when the telegraph goes, and the
    // ring's pool state is checked after that.
    SkillshotPoolable* ring = rock.indicator();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(Close(ring->transform().localScale, glm::vec3(2.0f)));
    // The height is the point's 0.1 plus a lift of 0.05.
    EXPECT_TRUE(Close(ring->transform().position(), {4, 0.15f, 0}));
    // One quarter of the one-second charge is counted at the throw. The scale is local, so the
    // doubled ring does not show in it.
    EXPECT_TRUE(Close(ring->innerCircle->transform().localScale, glm::vec3(0.25f)));
    world->Step(kDt);
    EXPECT_TRUE(Close(ring->innerCircle->transform().localScale, glm::vec3(0.5f)));
    EXPECT_TRUE(Close(rock.transform().position(), {4, 50.1f, 0}));
    world->Step(kDt);
    world->Step(kDt); // the charge is full: the telegraph goes and the fall begins
    EXPECT_FALSE(ring->insidePool);
    // The full disc stays for one frame; this frame returns the ring and takes the first step of
    // the fall, 50.1 - 6.25 = 43.85.
    world->Step(kDt);
    EXPECT_TRUE(ring->insidePool);
    EXPECT_EQ(rock.indicator(), nullptr);
    EXPECT_TRUE(Close(rock.transform().position(), {4, 43.85f, 0}));
    // Seven steps bring the rock down to 0.1, and the eighth is the burst.
    for (int i = 0; i < 8; ++i) world->Step(kDt);
    EXPECT_EQ(hits, std::vector<std::string>{"Near"});
}

// Whether a rock falls is decided by its thrower at the end of the charge, not at the throw.
TEST_F(HeavyRockTest, ABarrageRockFallsOnlyIfItsThrowerStillLivesWhenTheChargeEnds) {
    enum class Owner { Alive, DiesMidCharge, Destroyed, None };
    const struct {
        Owner owner;
        bool falls;
    } cases[] = {{Owner::Alive, true}, {Owner::DiesMidCharge, false}, {Owner::Destroyed, false}, {Owner::None, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.owner));
        hits.clear();
        released.clear();
        GameObject& bossObject = Object("Boss", {0, 0, -10});
        // Tells at the end of the case whether the object still exists, which a plain pointer
        // could not.
        const Ref<GameObject> bossRef = &bossObject;
        auto* thrower = bossObject.AddComponent<TestThrower>();
        auto& rock = Request<RockBarragePoolable>(barrageRecipe);
        // The case without an owner runs last, when the pool's first rock has already served
        // owners that are gone, so a reused rock must not remember them.
        if (c.owner != Owner::None) rock.SetOwner(*thrower);
        rock.MakeAttack({4, 0.1f, 0});
        SkillshotPoolable* ring = rock.indicator();
        world->Step(kDt);
        if (c.owner == Owner::DiesMidCharge) thrower->dead = true;
        if (c.owner == Owner::Destroyed) world->Destroy(bossObject);
        // With the step above, four frames have passed: the charge is over and the decision made.
        // A rock that does not fall goes straight back to its pool.
        for (int i = 0; i < 3; ++i) world->Step(kDt);
        EXPECT_TRUE(ring->insidePool) << "the telegraph goes either way";
        EXPECT_EQ(rock.insidePool, !c.falls);
        // The burst comes in the eighth of these frames, leaving one to spare.
        for (int i = 0; i < 9; ++i) world->Step(kDt);
        EXPECT_EQ(hits.size(), c.falls ? 1u : 0u);
        // The release event names the thrower, so a rock without one falls but raises nothing.
        const auto expectReleased =
            c.falls && c.owner != Owner::None ? std::vector<std::string>{"Boss"} : std::vector<std::string>{};
        EXPECT_EQ(released, expectReleased);
        // The return is due twelve frames after the burst, and thirteen have passed by the end of
        // this loop.
        for (int i = 0; i < 12; ++i) world->Step(kDt);
        EXPECT_TRUE(rock.insidePool);
        if (GameObject* b = bossRef.get()) world->Destroy(*b);
        world->Step(kDt);
    }
}

TEST_F(HeavyRockTest, ABarrageRockReturnedMidChargeTakesItsTelegraphWithIt) {
    auto& rock = Request<RockBarragePoolable>(barrageRecipe);
    rock.MakeAttack({4, 0.1f, 0});
    SkillshotPoolable* ring = rock.indicator();
    world->Step(kDt);
    rock.Dispose(); // the level reclaims it
    EXPECT_TRUE(ring->insidePool);
    // An undisturbed rock would have burst twelve frames after its throw; thirteen have run here,
    // so a charge that went on after Dispose would show up as a hit.
    for (int i = 0; i < 12; ++i) world->Step(kDt);
    EXPECT_TRUE(hits.empty());
}

} // namespace
} // namespace br::game::test
