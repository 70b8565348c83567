#include "HeroesFixture.h"

#include "app/catalogue/Catalogue.h"
#include "combat/EventRangedAttack.h"
#include "combat/T3WizardAnimationEvents.h"
#include "platform/content/ContentLibrary.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/LayerCollisionMatrix.h"

namespace br::game::test {
namespace {

// The shipped hero templates on a walkable floor, with the shipped pools and the project's layer
// matrix, against an enemy that stands still within their reach and takes the blows.
struct ShippedHeroes : HeroesFixture {
    std::unique_ptr<ContentLibrary> lib;
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        app::RegisterEverything();
        lib = ContentLibrary::Load(BR_CONTENT_DIR);
        for (const ContentError& e : lib->errors()) ADD_FAILURE() << e.ToString();
        for (const char* name : {"Arrow", "Lance", "MagicBolt", "MagicBurst", "HitEffect", "DeathEffect", "ShieldBreak"}) {
            auto* recipe = lib->Find<PoolRecipe>("recipes", name);
            ASSERT_NE(recipe, nullptr) << name;
            moreRecipes.push_back(recipe);
        }
        HeroesFixture::SetUp();
        physics->SetLayerMatrix(LayerCollisionMatrix::FromMasks(lib->project().collisionMatrix));
        Floor();
    }
    void TearDown() override {
        world.reset(); // before the library that holds the templates
        lib.reset();
    }
    GameObject& Spawn(const GameObject& original) {
        return world->Instantiate(original, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    }
    /// An upright enemy like the shipped ones: feet at `at`, a capsule body 1.8 tall.
    UnitCore& Standing(const glm::vec3& at) {
        GameObject& g = Object("Enemy", at, kEnemyLayer);
        auto* body = g.AddComponent<CapsuleCollider>();
        body->radius = 0.5f;
        body->height = 1.8f;
        body->center = {0, 0.9f, 0};
        auto* u = g.AddComponent<UnitCore>();
        u->maxHP = u->currentHP = 1000.0f;
        physics->SyncTransforms();
        return *u;
    }
    std::size_t BoltsInFlight() const {
        return pools->GetPool(lib->Find<PoolRecipe>("recipes", "MagicBolt"))->actives.size();
    }
};

TEST_F(ShippedHeroes, EachTypeAtBothTiersIsItsTypeAndStrikesAnEnemyInReach) {
    struct Case {
        const char* hero;
        HeroType type;
        float enemyAt; // ahead of the hero, inside its reach
    };
    const Case cases[] = {
        {"heroes/Warrior", HeroType::Warrior, 1.3f},
        {"heroes/Lancer", HeroType::Lancer, 4.0f},
        {"heroes/Wizard", HeroType::Wizard, 4.0f},
        {"heroes/Ranger", HeroType::Ranger, 4.0f},
    };
    for (const Case& c : cases) {
        const GameObject* t1 = lib->FindTemplate(c.hero);
        ASSERT_NE(t1, nullptr) << c.hero;
        const auto* upgradable = t1->GetComponent<UpgradableHeroCore>();
        ASSERT_NE(upgradable, nullptr) << c.hero;
        const HeroUnitCore* t3 = upgradable->t3HeroPrefab.get();
        ASSERT_NE(t3, nullptr) << c.hero;
        EXPECT_EQ(t3->gameObject().GetComponent<UpgradableHeroCore>(), nullptr) << c.hero; // the end of the line

        const GameObject* tiers[] = {t1, &t3->gameObject()};
        for (const GameObject* original : tiers) {
            SCOPED_TRACE(original->name);
            GameObject& hero = Spawn(*original);
            auto* core = hero.GetComponent<HeroUnitCore>();
            ASSERT_NE(core, nullptr);
            EXPECT_EQ(core->heroType, c.type);
            EXPECT_EQ(core->heroTier, original == t1 ? HeroTier::T1 : HeroTier::T3);
            EXPECT_NE(core->heroBrain.get(), nullptr);
            EXPECT_NE(core->powerUpController.get(), nullptr);
            if (original != t1) {
                EXPECT_GT(core->maxHP, upgradable->upgradedHP); // tier 3 outlasts tier 2
            }

            UnitCore& enemy = Standing({0, 0, c.enemyAt});
            // Well past the first cooldown and a projectile's flight.
            const double start = world->time().time;
            while (world->time().time < start + 4.0 && enemy.currentHP == enemy.maxHP) world->Step(kDt);
            EXPECT_LT(enemy.currentHP, enemy.maxHP);
            EXPECT_EQ(core->currentHP, core->maxHP); // its own shots and swings spare it
            world->Destroy(hero);
            world->Destroy(enemy.gameObject());
            world->Step(kDt);
        }
    }
}

TEST_F(ShippedHeroes, TheTier3WizardReleasesItsBoltOnlyAtItsClipsEvent) {
    for (bool relayOn : {true, false}) {
        SCOPED_TRACE(relayOn ? "with its clip's relay" : "relay switched off");
        GameObject& wizard = Spawn(*lib->FindTemplate("heroes/WizardT3"));
        auto* attack = wizard.GetComponent<EventRangedAttack>();
        ASSERT_NE(attack, nullptr);
        auto* relay = wizard.GetComponentInChildren<T3WizardAnimationEvents>(true);
        ASSERT_NE(relay, nullptr);
        relay->SetEnabled(relayOn);
        std::vector<double> fired;
        attack->AttackEvent.Subscribe([&](const UnitList&) { fired.push_back(world->time().time); });
        UnitCore& enemy = Standing({0, 0, 4.0f});
        double launched = -1.0;
        const double start = world->time().time;
        while (world->time().time < start + 3.0) {
            world->Step(kDt);
            if (launched < 0.0 && BoltsInFlight() > 0) launched = world->time().time;
        }
        ASSERT_FALSE(fired.empty()); // the cast begins either way
        if (relayOn) {
            ASSERT_GE(launched, 0.0);
            // The clip lets the bolt go 0.45 s into the cast, not when the attack fires.
            EXPECT_NEAR(launched - fired[0], 0.45, 3 * kDt);
            EXPECT_LT(enemy.currentHP, enemy.maxHP);
        } else {
            EXPECT_LT(launched, 0.0);
            EXPECT_EQ(enemy.currentHP, enemy.maxHP);
        }
        world->Destroy(wizard);
        world->Destroy(enemy.gameObject());
        world->Step(kDt);
    }
}

} // namespace
} // namespace br::game::test
