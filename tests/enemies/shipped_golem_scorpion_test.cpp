// The shipped golem and scorpion, instanced into an enemy scene with the level's pools: the golem's
// telegraph, rock and boulder must tell one story (the disc at full size is the blast), and the
// scorpion's sting must reach a shipped hero's status effects.
#include "EnemiesFixture.h"

#include "app/catalogue/Catalogue.h"
#include "combat/CombatEvents.h"
#include "combat/GolemSkillshot.h"
#include "enemies/ScorpioBrain.h"
#include "platform/anim/Animator.h"
#include "platform/content/ContentLibrary.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "units/UnitEvents.h"

namespace br::game::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct ShippedGolemAndScorpion : EnemiesFixture {
    std::unique_ptr<ContentLibrary> lib;

    void SetUp() override {
        app::RegisterEverything();
        lib = ContentLibrary::Load(BR_CONTENT_DIR);
        for (const ContentError& e : lib->errors()) ADD_FAILURE() << e.ToString();
        for (const char* name : {"Skillshot", "Boulder", "HitEffect", "DustPuff", "DeathEffect", "ShieldBreak"}) {
            auto* recipe = lib->Find<PoolRecipe>("recipes", name);
            ASSERT_NE(recipe, nullptr) << name;
            moreRecipes.push_back(recipe);
        }
        EnemiesFixture::SetUp();
        // The matrix is set once the base SetUp has made the physics, so that layers collide as
        // they do in the shipped project rather than by the fixture's settings.
        physics->SetLayerMatrix(LayerCollisionMatrix::FromMasks(lib->project().collisionMatrix));
        Floor();
    }
    void TearDown() override {
        world.reset(); // before the library that holds the templates and clips
        lib.reset();
    }
    // The yaw is in degrees about the vertical axis. At 0 the unit faces +Z, at 180 it faces back
    // towards -Z.
    GameObject& Spawn(const char* name, const glm::vec3& at, float yaw = 0.0f) {
        const GameObject* original = lib->FindTemplate(name);
        EXPECT_NE(original, nullptr) << name;
        return world->Instantiate(*original, at, glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    }
    // Pools are keyed by the recipe object, so the lookup goes through the same library that
    // supplied moreRecipes.
    Pool& PoolOf(const char* recipe) const { return *pools->GetPool(lib->Find<PoolRecipe>("recipes", recipe)); }
    /// An upright unit like the shipped heroes: feet at `at`, a capsule body 1.8 tall.
    UnitCore& Standing(const std::string& name, const glm::vec3& at) {
        // The capsule's centre is half its height above the object, 0.9 of 1.8, which puts its
        // lower end at `at`. A centre of zero would sink half the body into the floor.
        GameObject& g = Object(name, at, kHeroLayer);
        auto* body = g.AddComponent<CapsuleCollider>();
        body->radius = 0.45f;
        body->height = 1.8f;
        body->center = {0, 0.9f, 0};
        auto* u = g.AddComponent<UnitCore>();
        u->maxHP = u->currentHP = 100.0f;
        // The new collider's placement is passed to physics at once, so that sensing can find the
        // unit before any further step.
        physics->SyncTransforms();
        return *u;
    }
};

TEST_F(ShippedGolemAndScorpion, TheGolemLiftsItsRockOverAGrowingDiscTheSizeOfItsBlastAndTheBoulderLandsOnAHeroStandingThere) {
    GameObject& golem = Spawn("units/Golem", {0, 0, 0});
    UnitCore& hero = Standing("Hero", {0, 0, 6.5f});
    auto* attack = golem.GetComponent<GolemSkillshot>();
    ASSERT_NE(attack, nullptr);
    auto* animator = golem.GetComponentInChildren<Animator>(true);
    ASSERT_NE(animator, nullptr);
    Transform* held = golem.transform().Find("Model/Rig/Torso/Held");
    ASSERT_NE(held, nullptr);
    std::vector<std::pair<std::string, glm::vec3>> releases;
    // Owner and point are copied at the release, so they can be checked after the frame is over.
    world->service<CombatEvents>()->SkillshotReleased.Subscribe(
        [&](GameObject& owner, const glm::vec3& point) { releases.emplace_back(owner.name, point); });
    std::vector<double> hits;
    hero.DamageEvent.Subscribe([&](UnitCore&, float amount) {
        EXPECT_FLOAT_EQ(amount, 3.0f);
        hits.push_back(world->time().time);
    });

    while (!attack->charging() && world->time().time < 3.0) Frames(1, kDt);
    ASSERT_TRUE(attack->charging()) << "a hero 6.5 away is within its reach";
    // The telegraph comes from the pool as the charge begins, and one active copy shows that the
    // golem started a single attack.
    ASSERT_EQ(PoolOf("Skillshot").actives.size(), 1u);
    auto* indicator = static_cast<SkillshotPoolable*>(PoolOf("Skillshot").actives.front());
    // Whatever keeps out of telegraphs finds the live ones as the active indicators of the world:
    // the pooled copies waiting inside are inactive.
    std::vector<SkillshotPoolable*> live;
    world->FindObjectsOfType(live);
    EXPECT_EQ(live, std::vector<SkillshotPoolable*>{indicator});
    // Six frames, a tenth of a second, give the animator time to enter Charge and bring the rock
    // up to full scale.
    Frames(6, kDt);
    EXPECT_TRUE(animator->IsInState(0, "Charge"));
    EXPECT_NEAR(held->localScale.x, 1.0f, 1e-3f) << "the rock is up while it charges";
    while (attack->charging()) {
        Frames(1, kDt);
        // Charging is tested again after the step, because the frame that ends the charge may
        // already have left the Charge state.
        if (attack->charging()) {
            EXPECT_TRUE(animator->IsInState(0, "Charge"));
        }
    }
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].first, "Golem");
    EXPECT_NEAR(releases[0].second.x, 0.0f, 1e-3f);
    // The release point is the spot where the hero stood, 6.5 ahead of the golem, so the boulder
    // is aimed at the telegraphed place.
    EXPECT_NEAR(releases[0].second.z, 6.5f, 1e-3f);
    EXPECT_TRUE(indicator->fullCircle->activeSelf());
    // The clip changes a frame after the release, so the state and the empty hands are checked
    // only after one more step.
    Frames(1, kDt);
    EXPECT_TRUE(animator->IsInState(0, "Attack"));
    EXPECT_NEAR(held->localScale.x, 0.0f, 1e-3f) << "the rock has left the hands";

    // The disc, full, is the blast: same radius around the same point.
    ASSERT_EQ(PoolOf("Boulder").actives.size(), 1u);
    auto* boulder = static_cast<ProjectilePoolable*>(PoolOf("Boulder").actives.front());
    Transform* disc = indicator->innerCircle->transform().Find("Disc");
    ASSERT_NE(disc, nullptr);
    // lossyScale includes the scale of every parent, so the disc is measured as it appears in the
    // world: a width of 2 gives a radius of 1.
    const float discRadius = 0.5f * disc->lossyScale().x; // the cylinder is one unit across
    // The cast relies on the boulder's first sensor primitive being a sphere, whose size is its
    // radius. An empty list would throw here.
    auto* blast = static_cast<SphereSensorPrimitive*>(boulder->attackSensor->sensorPrimitives.at(0));
    // The first check ties disc and blast to each other, the second pins their common radius to 1,
    // so changing both together still shows up.
    EXPECT_NEAR(discRadius, blast->size, 1e-3f);
    EXPECT_NEAR(blast->size, 1.0f, 1e-3f);

    while (!boulder->insidePool && world->time().time < 10.0) Frames(1, kDt);
    // The boulder is followed until it is back in its pool, so a second hit from the same blast
    // would be counted too.
    ASSERT_EQ(hits.size(), 1u) << "the hero stood in the circle";
    EXPECT_TRUE(indicator->insidePool) << "the indicator went with the boulder";
}

TEST_F(ShippedGolemAndScorpion, TheScorpionsStingPoisonsAShippedHeroAndItsTailGlowGoesOutWhileItRuns) {
    GameObject& scorpion = Spawn("units/Scorpion", {0, 0, 0});
    // At z = 3 with a yaw of 180 degrees the hero faces the scorpion at the origin.
    GameObject& warrior = Spawn("heroes/Warrior", {0, 0, 3}, 180.0f);
    auto* hero = warrior.GetComponent<HeroUnitCore>();
    ASSERT_NE(hero, nullptr);
    // Raised before the first frame, so that neither the sting nor the poison after it can kill
    // the hero and cut the test short.
    hero->maxHP = hero->currentHP = 1000.0f;
    // The scorpion runs from the party's active hero. With none set it would stand still for the
    // whole evade, and the distance check below would fail.
    party().activeHero = hero;
    auto* brain = scorpion.GetComponent<ScorpioBrain>();
    ASSERT_NE(brain, nullptr);
    ParticleSystem* glow = brain->tailGlow.get();
    ASSERT_NE(glow, nullptr);
    StatusEffectController* status = hero->statusEffectController.get();
    ASSERT_NE(status, nullptr) << "the hero carries the status effects";
    int poisonings = 0;
    world->service<UnitEvents>()->StatusApplied.Subscribe([&](UnitCore& u, StatusEffectController::StatusEffect e) {
        // The event reports every unit and every effect, so both are compared to count only this
        // hero's poisonings.
        if (&u == hero && e == StatusEffectController::StatusEffect::Poison) ++poisonings;
    });
    int stings = 0;
    brain->attack->AttackEvent.Subscribe([&](const UnitList&) { ++stings; });

    Frames(2, kDt);
    EXPECT_TRUE(glow->isEmitting()) << "the glow shows from the start";
    while (stings == 0 && world->time().time < 5.0) Frames(1, kDt);
    // The wait ends in the frame of the first sting, so the poison checked next must have been
    // applied within that same frame.
    ASSERT_EQ(stings, 1);
    EXPECT_EQ(poisonings, 1);
    EXPECT_TRUE(status->poisonRoutine.running());
    ASSERT_TRUE(status->poisonEffect);
    EXPECT_TRUE(status->poisonEffect->isPlaying()) << "the poison shows on the hero";

    // Measured right at the sting, before the scorpion moves off, as the base for the distance it
    // gains.
    const float startDistance = glm::distance(scorpion.transform().position(), warrior.transform().position());
    // About 24 frames, which is past the quarter second it stands after a sting, so the glow must
    // be out by now.
    Frames(static_cast<int>(0.4f / kDt), kDt);
    EXPECT_FALSE(glow->isEmitting()) << "out while it runs";
    // Another second covers the rest of the run. The gain asked for, 2.5, leaves room for the time
    // it needs to gather speed.
    Frames(static_cast<int>(1.0f / kDt), kDt);
    EXPECT_GT(glm::distance(scorpion.transform().position(), warrior.transform().position()), startDistance + 2.5f)
        << "it ran from the hero";
    while (brain->evading()) Frames(1, kDt);
    Frames(1, kDt);
    EXPECT_TRUE(glow->isEmitting()) << "back on once the evade is over";
    // Still the one sting from before the evade: none was added while it ran or in the frame
    // after.
    EXPECT_EQ(stings, 1);
}

} // namespace
} // namespace br::game::test
