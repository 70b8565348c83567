// The shipped boss, as its template, clips and rock templates make it: the wake-up clip's moment
// turns it on, the barrage clip drops exactly the rocks each barrage announces, and the death clip
// ends in the frozen pose from which its stones fly apart.
#include "EnemiesFixture.h"

#include "app/catalogue/Catalogue.h"
#include "combat/CombatEvents.h"
#include "enemies/BossBrain.h"
#include "enemies/BossEvents.h"
#include "platform/anim/Animator.h"
#include "platform/content/ContentLibrary.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"

namespace br::game::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct ShippedBoss : EnemiesFixture {
    std::unique_ptr<ContentLibrary> lib;

    // The recipes are collected before the base SetUp runs, so that they are in moreRecipes when
    // it builds the scene. A missing recipe ends the setup there, with no world made.
    void SetUp() override {
        app::RegisterEverything();
        lib = ContentLibrary::Load(BR_CONTENT_DIR);
        for (const ContentError& e : lib->errors()) ADD_FAILURE() << e.ToString();
        for (const char* name : {"Skillshot", "BossRock", "BarrageRock"}) {
            auto* recipe = lib->Find<PoolRecipe>("recipes", name);
            ASSERT_NE(recipe, nullptr) << name;
            moreRecipes.push_back(recipe);
        }
        EnemiesFixture::SetUp();
    }
    void TearDown() override {
        world.reset(); // before the library that holds the templates and clips
        lib.reset();
    }
    /// Steps until `done` holds or `limit` seconds pass; the seconds it took, or -1.
    template <class F> double Until(F&& done, double limit) {
        // The condition is tested before the first step, so one that already holds gives 0, and a
        // timeout gives -1. Callers that demand more than 0 therefore reject both. A condition
        // that never holds simply lets `limit` seconds pass.
        const double start = world->time().time;
        while (!done() && world->time().time - start < limit) world->Step(kDt);
        // The condition is evaluated once more here, so it must be free of side effects.
        return done() ? world->time().time - start : -1.0;
    }
};

TEST_F(ShippedBoss, ItWakesOnItsClipDropsEachAnnouncedBarrageRockAndBreaksApartAfterItsDeathClip) {
    Look(Difficulty::Easy);
    // The large health keeps the hero alive through the thrown rocks and the barrage.
    TestHero hero = Hero("Warrior", {.at = {0, 0, -12}, .maxHP = 1.0e5f});
    party().activeHero = hero.core;
    GameObject& g = world->Instantiate(*lib->FindTemplate("units/Boss"), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* boss = g.GetComponent<BossBrain>();
    ASSERT_NE(boss, nullptr);
    UnitCore& core = *boss->coreUnit;
    std::vector<glm::vec3> released;
    world->service<CombatEvents>()->SkillshotReleased.Subscribe([&](GameObject&, const glm::vec3& p) { released.push_back(p); });
    std::vector<int> barrages;
    world->service<BossEvents>()->BossBarrage.Subscribe([&](BossBrain&, int n) { barrages.push_back(n); });
    world->Step(kDt);
    EXPECT_FLOAT_EQ(core.maxHP, 300.0f);
    EXPECT_GE(boss->rbs.size(), 8u) << "the stones of the turning top";
    for (const Ref<Rigidbody>& rb : boss->rbs) EXPECT_TRUE(rb->isKinematic);

    boss->StartBoss();
    const double woke = Until([&] { return boss->hitbox->enabled(); }, 5.0);
    EXPECT_GT(woke, 0.5) << "the wake-up clip plays first";
    EXPECT_LT(woke, 2.0);
    ASSERT_GT(Until([&] { return !released.empty(); }, 10.0), 0.0) << "a thrown rock";
    EXPECT_NEAR(released[0].z, -12.0f, 0.5f) << "aimed where the hero stands";

    // Taking 151 from 300 leaves 149, just under half.
    core.Damage(151.0f);
    // Only the releases are cleared. The barrage list is kept, so a barrage announced before this
    // damage would make the next wait return 0 and fail.
    released.clear();
    ASSERT_GT(Until([&] { return !barrages.empty(); }, 10.0), 0.0);
    ASSERT_GE(barrages[0], 5);
    ASSERT_LE(barrages[0], 8);
    ASSERT_GT(Until([&] { return !boss->rockBarrageRoutine.running(); }, 15.0), 0.0);
    Until([] { return false; }, 2.0); // the last rock's charge
    int barrageRocks = 0;
    // Rocks thrown at the hero are reported through the same event, so the barrage's own are told
    // apart by the height of their release point.
    for (const glm::vec3& p : released) barrageRocks += std::abs(p.y - BossBrain::kBarrageHeight) < 1e-4f ? 1 : 0;
    EXPECT_EQ(barrageRocks, barrages[0]) << "one rock per release of the clip";

    int deaths = 0;
    boss->BossDeathEvent.Subscribe([&] { ++deaths; });
    // The blow far exceeds the 149 left, yet health must stop at 1: the end comes from the death
    // clip and is reported by BossDeathEvent, not by health reaching zero.
    core.Damage(1000.0f);
    EXPECT_FLOAT_EQ(core.currentHP, 1.0f);
    const double died = Until([&] { return deaths > 0; }, 5.0);
    EXPECT_GT(died, 1.5) << "at the death clip's end";
    EXPECT_FALSE(boss->animator->enabled());
    std::vector<glm::vec3> before;
    // Positions are stored in the order of rbs and compared by index below, so that list must keep
    // its order and length in between.
    for (const Ref<Rigidbody>& rb : boss->rbs) before.push_back(rb->transform().position());
    Until([] { return false; }, 1.7);
    int flown = 0;
    for (std::size_t i = 0; i < boss->rbs.size(); ++i) {
        Rigidbody& rb = *boss->rbs[i];
        // The same bodies were kinematic in the first frame. They have to be released to physics,
        // with their mesh colliders on, before they can fly.
        EXPECT_FALSE(rb.isKinematic);
        EXPECT_TRUE(rb.GetComponent<MeshCollider>()->enabled());
        flown += glm::distance(rb.transform().position(), before[i]) > 0.5f ? 1 : 0;
    }
    EXPECT_EQ(flown, static_cast<int>(boss->rbs.size())) << "every stone moved off";
}

} // namespace
} // namespace br::game::test
