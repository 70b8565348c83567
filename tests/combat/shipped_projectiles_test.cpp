#include "CombatFixture.h"

#include "app/catalogue/Catalogue.h"
#include "combat/ProjectilePoolable.h"
#include "platform/content/ContentLibrary.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/LayerCollisionMatrix.h"

namespace br::game::test {
namespace {

using TargetType = ProjectilePoolable::TargetType;

// The shipped projectile templates, from their shipped pools, in a world with the project's layer
// matrix: the heroes' shots must touch enemies and walls through their own trigger and body, pass
// through heroes, and hurt what their blast finds; the enemies' shots the other way round.
struct ShippedProjectiles : CombatFixture {
    std::unique_ptr<ContentLibrary> lib;

    void SetUp() override {
        app::RegisterEverything();
        lib = ContentLibrary::Load(BR_CONTENT_DIR);
        for (const ContentError& e : lib->errors()) ADD_FAILURE() << e.ToString();
        for (const char* name : {"Arrow", "Lance", "MagicBolt", "MagicBurst", "Feather", "HitEffect"}) {
            auto* recipe = lib->Find<PoolRecipe>("recipes", name);
            ASSERT_NE(recipe, nullptr) << name;
            moreRecipes.push_back(recipe);
        }
        CombatFixture::SetUp();
        physics->SetLayerMatrix(LayerCollisionMatrix::FromMasks(lib->project().collisionMatrix));
    }
    void TearDown() override {
        world.reset(); // before the library that holds the templates
        lib.reset();
    }
    /// A straight shot of 5 damage from (0, 1, 0) at `target`, run until it is back in its pool.
    void ShootAt(const char* recipe, const UnitCore& target) {
        auto* shot = pools->Request<ProjectilePoolable>(&Recipe(recipe));
        ASSERT_NE(shot, nullptr);
        ProjectilePoolable::LaunchParams p;
        p.targetType = TargetType::Direction;
        p.from = {0, 1, 0};
        p.to = ProjectilePoolable::AimPoint(target);
        p.damage = 5.0f;
        p.speed = 9.0f;
        p.lifetime = 3.0f;
        p.hitEffect = &Recipe("HitEffect");
        p.hitSound = hitClip.get();
        shot->Launch(p);
        for (int i = 0; i < 180 && !shot->insidePool; ++i) world->Step(1.0f / 60.0f);
        EXPECT_TRUE(shot->insidePool);
    }
    PoolRecipe& Recipe(const char* name) const { return *lib->Find<PoolRecipe>("recipes", name); }
    /// An upright unit like the shipped ones: feet at `at`, a capsule body 1.8 tall.
    UnitCore& Standing(const std::string& name, const glm::vec3& at, int layer) {
        GameObject& g = Object(name, at, layer);
        auto* body = g.AddComponent<CapsuleCollider>();
        body->radius = 0.45f;
        body->height = 1.8f;
        body->center = {0, 0.9f, 0};
        auto* u = g.AddComponent<UnitCore>();
        u->maxHP = u->currentHP = 100.0f;
        physics->SyncTransforms();
        return *u;
    }
};

TEST_F(ShippedProjectiles, EachHitsTheEnemyItIsShotAtThroughAHeroInTheWayAndGoesBackToItsPool) {
    struct Case {
        const char* recipe;
        TargetType type;
        float speed;
        bool wall;          // a wall between the shooter and the enemy
        int struck;         // enemies damaged
        std::size_t bursts; // impact effects placed
    };
    const Case cases[] = {
        {"Arrow", TargetType::Direction, 20.0f, false, 1, 0},
        {"Arrow", TargetType::Direction, 20.0f, true, 0, 0},
        {"Lance", TargetType::Direction, 16.0f, false, 1, 0},
        {"MagicBolt", TargetType::Location, 1.5f, false, 2, 1}, // its blast also catches the one beside
    };
    const float dt = 1.0f / 60.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recipe << (c.wall ? " at a wall" : ""));
        UnitCore& enemy = Standing("Enemy", {0, 0, 8}, kEnemyLayer);
        UnitCore& beside = Standing("Beside", {1.4f, 0, 8}, kEnemyLayer);
        UnitCore& hero = Standing("Hero", {0, 0, 3}, kHeroLayer);
        GameObject* wall = c.wall ? &Wall("Wall", {0, 1, 5.5f}, {4, 4, 0.5f}).gameObject() : nullptr;
        world->Step(dt);
        const double launched = world->time().time;
        const std::size_t burstsBefore = pools->GetPool(&Recipe("MagicBurst"))->actives.size();
        auto* shot = pools->Request<ProjectilePoolable>(&Recipe(c.recipe));
        ASSERT_NE(shot, nullptr);
        ProjectilePoolable::LaunchParams p;
        p.targetType = c.type;
        p.from = {0, 1, 0};
        p.to = ProjectilePoolable::AimPoint(enemy);
        p.damage = 5.0f;
        p.speed = c.speed;
        p.height = 2.0f;
        p.lifetime = 3.0f;
        p.hitEffect = &Recipe("HitEffect");
        p.hitSound = hitClip.get();
        shot->Launch(p);
        for (int i = 0; i < 180 && !shot->insidePool; ++i) world->Step(dt);
        EXPECT_TRUE(shot->insidePool);
        EXPECT_LT(world->time().time - launched, 1.0); // by contact or landing, long before its lifetime ends
        EXPECT_EQ(hero.currentHP, hero.maxHP);
        const int struck = (enemy.currentHP < enemy.maxHP) + (beside.currentHP < beside.maxHP);
        EXPECT_EQ(struck, c.struck);
        if (c.struck > 0) {
            EXPECT_EQ(enemy.currentHP, enemy.maxHP - 5.0f);
        }
        EXPECT_EQ(pools->GetPool(&Recipe("MagicBurst"))->actives.size() - burstsBefore, c.bursts);
        for (GameObject* g : {&enemy.gameObject(), &beside.gameObject(), &hero.gameObject(), wall})
            if (g) world->Destroy(*g);
        world->Step(dt);
    }
}

TEST_F(ShippedProjectiles, AFeatherHitsTheHeroItIsShotAtThroughAnEnemyInTheWay) {
    for (const bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "at a wall" : "in the open");
        UnitCore& hero = Standing("Hero", {0, 0, 8}, kHeroLayer);
        UnitCore& beside = Standing("Beside", {1.4f, 0, 8}, kHeroLayer);
        UnitCore& enemy = Standing("Enemy", {0, 0, 3}, kEnemyLayer);
        GameObject* w = wall ? &Wall("Wall", {0, 1, 5.5f}, {4, 4, 0.5f}).gameObject() : nullptr;
        world->Step(1.0f / 60.0f);
        ShootAt("Feather", hero);
        EXPECT_EQ(enemy.currentHP, enemy.maxHP);
        EXPECT_EQ(beside.currentHP, beside.maxHP) << "a feather's blast is narrow";
        EXPECT_EQ(hero.currentHP, wall ? hero.maxHP : hero.maxHP - 5.0f);
        for (GameObject* g : {&enemy.gameObject(), &beside.gameObject(), &hero.gameObject(), w})
            if (g) world->Destroy(*g);
        world->Step(1.0f / 60.0f);
    }
}

} // namespace
} // namespace br::game::test
