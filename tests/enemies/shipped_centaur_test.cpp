// The shipped centaur template: its brain applies the difficulty like any enemy's, and its clips
// time its moves: the sweep hurts in the middle of its swing and frees the centaur a second after
// it began, the stomp lands as the reared-up front hooves come down, and the glaive leaves the
// hand near the launch origin the thrown one starts from.
#include "EnemiesFixture.h"

#include "app/catalogue/Catalogue.h"
#include "combat/GlaivePoolable.h"
#include "enemies/CentaurBrain.h"
#include "platform/anim/Animator.h"
#include "platform/content/ContentLibrary.h"
#include "platform/fx/ParticleSystem.h"

namespace br::game::test {
namespace {

struct ShippedCentaur : EnemiesFixture {
    std::unique_ptr<ContentLibrary> lib;
    PoolRecipe* glaiveRecipe = nullptr;

    void SetUp() override {
        app::RegisterEverything();
        lib = ContentLibrary::Load(BR_CONTENT_DIR);
        for (const ContentError& e : lib->errors()) ADD_FAILURE() << e.ToString();
        // The level's pools of the centaur's telegraph and glaive, as LevelBase lists them.
        for (const char* name : {"Skillshot", "Glaive"}) {
            auto* r = lib->Find<PoolRecipe>("recipes", name);
            ASSERT_NE(r, nullptr) << name;
            moreRecipes.push_back(r);
        }
        // This takes the last recipe added, so "Glaive" must stay at the end of the list above.
        glaiveRecipe = moreRecipes.back();
        // The base SetUp comes after the recipes are listed and before Floor, which needs the
        // world it makes.
        EnemiesFixture::SetUp();
        Floor();
    }
    void TearDown() override {
        world.reset(); // before the library that holds the templates and clips
        lib.reset();
    }
    GameObject& Spawn(const glm::vec3& at) {
        const GameObject* original = lib->FindTemplate("units/Centaur");
        EXPECT_NE(original, nullptr);
        return world->Instantiate(*original, at, glm::quat(1, 0, 0, 0));
    }
    // This hides the fixture's own Hero, which takes a name and a setup. Here a plain unit on the
    // hero layer is enough, with health to outlast repeated blows.
    UnitCore& Hero(const glm::vec3& at) {
        UnitCore& u = Unit("Hero", at, kHeroLayer);
        u.maxHP = u.currentHP = 1000.0f;
        return u;
    }
};

TEST_F(ShippedCentaur, EasyLeavesThreeQuartersOfItsHealthAndHardGivesItsFullShield) {
    struct Case {
        Difficulty difficulty;
        float hp, shield; // after the first frame; the template authors 20 health and a shield of 8
    };
    for (const Case& c : {Case{Difficulty::Easy, 15.0f, 0.0f}, Case{Difficulty::Medium, 20.0f, 0.0f},
                          Case{Difficulty::Hard, 20.0f, 8.0f}}) {
        SCOPED_TRACE(EnumName(c.difficulty));
        Look(c.difficulty);
        GameObject& centaur = Spawn({0, 0, 0});
        // The brain applies the difficulty to the authored values during this frame. On Easy, 20 *
        // 0.75 = 15, for both maximum and current health.
        Frames(1);
        auto* core = centaur.GetComponent<UnitCore>();
        EXPECT_FLOAT_EQ(core->maxHP, c.hp);
        EXPECT_FLOAT_EQ(core->currentHP, c.hp);
        EXPECT_FLOAT_EQ(core->currentShield, c.shield);
        EXPECT_EQ(centaur.GetComponent<CentaurBrain>()->shieldParticle->isPlaying(), c.difficulty == Difficulty::Hard);
        world->Destroy(centaur);
        // The difficulty object goes along with the centaur, so that the next case's Look does not
        // find the previous setting still in the scene. The frame after it lets both removals take
        // effect.
        world->Destroy(*world->Find("Difficulty"));
        Frames(1);
    }
}

TEST_F(ShippedCentaur, TheSweepHurtsOnceInTheMiddleOfItsSwingAndTheCentaurRecoversASecondAfterItBegan) {
    Look(Difficulty::Medium);
    GameObject& centaur = Spawn({0, 0, 0});
    auto* brain = centaur.GetComponent<CentaurBrain>();
    auto* animator = centaur.GetComponentInChildren<Animator>(true);
    UnitCore& hero = Hero({0, 0, 2});
    std::vector<double> blows;
    hero.DamageEvent.Subscribe([&](UnitCore&, float amount) {
        // The checks sit in the handler because the animator's state matters at the very moment of
        // the blow, not at the end of the frame.
        EXPECT_FLOAT_EQ(amount, brain->sweepDamage);
        EXPECT_TRUE(animator->IsInState(0, "Sweep"));
        blows.push_back(world->time().time);
    });
    // A negative time means "not seen yet". If the centaur never recovered, the -1 would also fail
    // the one-second check at the end.
    double chosen = -1.0, recovered = -1.0;
    // The loop stops at the first recovery, so it spans a single sweep and the count of blows
    // below is the count for that sweep.
    while (world->time().time < 3.0 && recovered < 0.0) {
        world->Step(1.0f / 60.0f);
        if (chosen < 0.0 && brain->attacking) chosen = world->time().time;
        // Without the test on `chosen`, the idle frames before the attack would already count as a
        // recovery.
        if (chosen >= 0.0 && !brain->attacking) recovered = world->time().time;
    }
    ASSERT_GE(chosen, 0.0) << "the hero in front, two units off, draws a sweep";
    ASSERT_EQ(blows.size(), 1u) << "once per sweep";
    // Times are read once per frame of about 0.017 s, so the tolerance of 0.05 allows roughly
    // three frames either way.
    EXPECT_NEAR(blows[0] - chosen, 0.36, 0.05) << "the swing's middle";
    EXPECT_NEAR(recovered - chosen, 1.0, 0.05);
}

TEST_F(ShippedCentaur, WithTheGlaiveAwayTheStompLandsAsTheRearedFrontHoovesComeDown) {
    Look(Difficulty::Medium);
    GameObject& centaur = Spawn({0, 0, 0});
    auto* brain = centaur.GetComponent<CentaurBrain>();
    Transform* hoof = centaur.transform().Find("Model/Rig/LegFL/Hoof");
    ASSERT_NE(hoof, nullptr);
    // Set before the first step, so the brain never gets to choose an attack with the glaive in
    // hand.
    brain->hasGlaive = false; // as if it were thrown
    UnitCore& hero = Hero({0, 0, 1.8f});
    std::vector<double> blows;
    hero.DamageEvent.Subscribe([&](UnitCore&, float amount) {
        EXPECT_FLOAT_EQ(amount, brain->stompDamage);
        blows.push_back(world->time().time);
    });
    double chosen = -1.0;
    // The huge start value of atBlow marks it as not yet taken. The loop below tests for it so
    // that only the first blow's height is kept.
    float highest = 0.0f, atBlow = 1e9f;
    while (world->time().time < 3.0) {
        world->Step(1.0f / 60.0f);
        if (chosen < 0.0 && brain->attacking) chosen = world->time().time;
        // The peak is tracked only from the choice of the attack until the blow, so a hoof lifted
        // at another time cannot pass for the rearing.
        if (chosen >= 0.0 && blows.empty()) highest = std::max(highest, hoof->position().y);
        if (blows.size() == 1 && atBlow > 1e8f) atBlow = hoof->position().y;
    }
    ASSERT_GE(chosen, 0.0);
    // The loop runs the full three seconds, long enough for a second stomp, so at least one blow
    // is asked for and the first is measured.
    ASSERT_GE(blows.size(), 1u);
    EXPECT_NEAR(blows[0] - chosen, 0.44, 0.05);
    EXPECT_GT(highest, 1.0f) << "reared up before it lands";
    EXPECT_LT(atBlow, 0.35f) << "the hoof is down at the blow";
}

TEST_F(ShippedCentaur, TheThrownGlaiveStartsNearWhereTheClipHasTheGlaiveInHandAsItLetsGo) {
    Look(Difficulty::Medium);
    GameObject& centaur = Spawn({0, 0, 0});
    auto* brain = centaur.GetComponent<CentaurBrain>();
    Hero({0, 0, 6});
    Transform* shaft = centaur.transform().Find("Model/Rig/Torso/ArmR/Glaive/Shaft");
    ASSERT_NE(shaft, nullptr);
    glm::vec3 lastInHand{0.0f};
    double aimed = -1.0, thrown = -1.0;
    while (world->time().time < 4.0 && thrown < 0.0) {
        // Read before the step: in the frame of the throw hasGlaive turns false during the step,
        // and this still holds the position from the last frame with the glaive in hand.
        if (brain->hasGlaive) lastInHand = shaft->position();
        world->Step(1.0f / 60.0f);
        if (aimed < 0.0 && brain->preparingSkillshot) aimed = world->time().time;
        if (!brain->hasGlaive) thrown = world->time().time;
    }
    ASSERT_GE(aimed, 0.0) << "the hero in front, six units off, draws a throw";
    ASSERT_GE(thrown, 0.0);
    // The wait from aim to throw has two parts: the brain's own delay, read from the template so
    // that retuning it does not break the test, and 0.38 s of clip until the release.
    EXPECT_NEAR(thrown - aimed, brain->glaiveThrowDelay + 0.38, 0.06) << "the aim, then the clip's release";
    // The loop ended in the frame of the throw, so the launch origin is read at that moment,
    // before the centaur can move on.
    EXPECT_LT(glm::distance(lastInHand, brain->launchOrigin->transform().position()), 0.5f)
        << "the thrown glaive appears where the one in hand was";
    Pool& glaives = *pools->GetPool(glaiveRecipe);
    // The pool is looked up by the glaive's recipe, which is what makes the cast below valid. One
    // active copy means one throw.
    ASSERT_EQ(glaives.actives.size(), 1u);
    EXPECT_TRUE(static_cast<GlaivePoolable*>(glaives.actives.front())->flying());
}

} // namespace
} // namespace br::game::test
