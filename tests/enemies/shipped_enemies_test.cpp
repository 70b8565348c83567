#include "EnemiesFixture.h"

#include "app/catalogue/Catalogue.h"
#include "platform/content/ContentLibrary.h"
#include "platform/anim/Animator.h"
#include "platform/fx/ParticleSystem.h"

#include <cmath>

namespace br::game::test {
namespace {

// The shipped enemy templates, instanced into an enemy scene under each difficulty: what the
// brain makes of the health and shield each template authors.
struct ShippedEnemies : EnemiesFixture {
    std::unique_ptr<ContentLibrary> lib;

    void SetUp() override {
        app::RegisterEverything();
        lib = ContentLibrary::Load(BR_CONTENT_DIR);
        for (const ContentError& e : lib->errors()) ADD_FAILURE() << e.ToString();
        EnemiesFixture::SetUp();
    }
    void TearDown() override {
        world.reset(); // before the library that holds the templates and clips
        lib.reset();
    }
    GameObject& Spawn(const char* name, const glm::vec3& at) {
        const GameObject* original = lib->FindTemplate(name);
        EXPECT_NE(original, nullptr) << name;
        return world->Instantiate(*original, at, glm::quat(1, 0, 0, 0));
    }
};

TEST_F(ShippedEnemies, EasyLeavesThreeQuartersOfTheHealthAndHardAFullShieldOnBothKinds) {
    struct Case {
        const char* unit;
        Difficulty difficulty;
        float hp;     // max and current after the first frame
        float shield; // current after the first frame
    };
    // The troll authors 12 health and a shield of 6, the harpy 8 and 4.
    const Case cases[] = {
        {"units/MeleeTroll", Difficulty::Easy, 9.0f, 0.0f},  {"units/MeleeTroll", Difficulty::Medium, 12.0f, 0.0f},
        {"units/MeleeTroll", Difficulty::Hard, 12.0f, 6.0f}, {"units/Harpy", Difficulty::Easy, 6.0f, 0.0f},
        {"units/Harpy", Difficulty::Medium, 8.0f, 0.0f},     {"units/Harpy", Difficulty::Hard, 8.0f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << " on " << EnumName(c.difficulty));
        Look(c.difficulty);
        GameObject& enemy = Spawn(c.unit, {0, 0, 0});
        Frames(1);
        auto* core = enemy.GetComponent<UnitCore>();
        ASSERT_NE(core, nullptr);
        EXPECT_FLOAT_EQ(core->maxHP, c.hp);
        EXPECT_FLOAT_EQ(core->currentHP, c.hp);
        EXPECT_FLOAT_EQ(core->currentShield, c.shield);
        auto* shield = enemy.transform().Find("Shield")->gameObject().GetComponent<ParticleSystem>();
        ASSERT_NE(shield, nullptr);
        EXPECT_EQ(shield->isPlaying(), c.difficulty == Difficulty::Hard) << "the shield shows on Hard only";
        world->Destroy(enemy);
        world->Destroy(*world->Find("Difficulty"));
        Frames(1);
    }
}

// The troll's blow is dealt in the frame its attack fires, so its clip must bring the club down at
// once: the troll walks up to a hero, and within a few frames of each hit the club's head is on
// the ground at the hero's feet, having been overhead in the frame of the hit.
TEST_F(ShippedEnemies, TheTrollWalksUpToAHeroAndItsClubComesDownOnItWithEachBlow) {
    Floor();
    GameObject& troll = Spawn("units/MeleeTroll", {0, 0, 0});
    UnitCore& hero = Unit("Hero", {0, 1, 5}, kHeroLayer, 0.5f);
    hero.maxHP = hero.currentHP = 1000.0f;
    auto* animator = troll.GetComponentInChildren<Animator>(true);
    ASSERT_NE(animator, nullptr);
    Transform* knob = troll.transform().Find("Model/Rig/Torso/ArmR/Club/Knob");
    ASSERT_NE(knob, nullptr);

    struct Blow {
        double at = 0.0;
        float raisedHeight = 0.0f;   // the knob's height in the frame of the hit
        float lowestHeight = 1e9f;   // the lowest in the next 0.15 s
        float distanceToHero = 1e9f; // horizontal, at that lowest point
    };
    std::vector<Blow> blows;
    hero.DamageEvent.Subscribe([&](UnitCore&, float) { blows.push_back({world->time().time}); });
    bool walked = false;
    while (world->time().time < 5.0) {
        const std::size_t before = blows.size();
        world->Step(1.0f / 60.0f);
        walked = walked || animator->IsInState(0, "Walk");
        const glm::vec3 k = knob->position();
        if (blows.size() > before) {
            EXPECT_TRUE(animator->IsInState(0, "Attack")) << "the swing starts with the blow";
            blows.back().raisedHeight = k.y;
        }
        for (Blow& b : blows)
            if (world->time().time - b.at <= 0.15 && k.y < b.lowestHeight) {
                const glm::vec3 d = k - hero.transform().position();
                b.lowestHeight = k.y;
                b.distanceToHero = std::sqrt(d.x * d.x + d.z * d.z);
            }
    }
    EXPECT_TRUE(walked) << "the troll walked to the hero";
    ASSERT_GE(blows.size(), 2u);
    for (const Blow& b : blows) {
        SCOPED_TRACE(testing::Message() << "blow at " << b.at);
        EXPECT_GT(b.raisedHeight, 2.0f) << "overhead in the frame of the hit";
        EXPECT_LT(b.lowestHeight, 0.5f) << "on the ground soon after";
        EXPECT_LT(b.distanceToHero, 1.0f) << "at the hero's feet";
    }
}

} // namespace
} // namespace br::game::test
