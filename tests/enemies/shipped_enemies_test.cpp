#include "EnemiesFixture.h"

#include "app/catalogue/Catalogue.h"
#include "platform/content/ContentLibrary.h"
#include "platform/fx/ParticleSystem.h"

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

} // namespace
} // namespace br::game::test
