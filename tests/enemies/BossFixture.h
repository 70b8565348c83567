#pragma once
// A boss scene built in code: the boss as its template carries it (hitbox, unit, brain, a model
// with an animator declaring the six triggers, a turning top with three breakable pieces), its
// telegraph and rock pools, the health bar, and one hero standing in front of it. The animator's
// only state takes no transition, so a trigger stays set until the test resets it; the tests call
// the clip moments (OnWakeUp, TriggerBarrage, OnBossDeath) themselves.
#include "EnemiesFixture.h"
#include "../combat/ProjectileFixture.h" // Close

#include "combat/HeavyRockPoolable.h"
#include "combat/RockBarragePoolable.h"
#include "combat/SkillshotPoolable.h"
#include "enemies/BossBrain.h"
#include "enemies/BossEvents.h"
#include "enemies/BossHPCanvasController.h"
#include "platform/anim/AnimatorController.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/CanvasGroup.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace br::game::test {

inline constexpr const char* kBossController = R"({
  "parameters": [ {"name": "WakeUp", "type": "trigger"}, {"name": "RockThrowBegin", "type": "trigger"},
                  {"name": "RockThrowEnd", "type": "trigger"}, {"name": "ShootBegin", "type": "trigger"},
                  {"name": "ShootEnd", "type": "trigger"}, {"name": "Death", "type": "trigger"} ],
  "clips": { "Idle": {"length": 1, "loop": true} },
  "layers": [ {"name": "Base", "defaultState": "Idle", "states": [ {"name": "Idle", "clip": "Idle"} ]} ]
})";

struct BossFixture : EnemiesFixture {
    static constexpr glm::vec3 kBossAt{0.0f, 0.0f, 0.0f};
    PoolRecipe indicatorRecipe, rockRecipe, barrageRecipe;
    std::unique_ptr<AnimatorController> controller;
    std::unique_ptr<AudioClipAsset> wakeClip = MakeClip("BossWake"), throwClip = MakeClip("BossThrow"),
                                    deathClip = MakeClip("BossDeath"), blastClip = MakeClip("Blast");
    BossBrain* boss = nullptr;
    UnitCore* core = nullptr;
    Animator* animator = nullptr;
    GameObject* top = nullptr;
    std::vector<Rigidbody*> pieces;
    BossHPCanvasController* bar = nullptr;
    Image* fill = nullptr;
    TestHero hero;

    void SetUp() override {
        GameObject& ring = assets.CreateObject("Telegraph");
        auto* indicator = ring.AddComponent<SkillshotPoolable>();
        indicator->innerCircle = &assets.CreateObject("Charge", &ring.transform());
        Dynamic(indicatorRecipe, ring);
        Dynamic(rockRecipe, RockTemplate<HeavyRockPoolable>("Rock"));
        GameObject& barrage = RockTemplate<RockBarragePoolable>("BarrageRock");
        auto* b = barrage.GetComponent<RockBarragePoolable>();
        b->chargeDuration = 1.0f;
        b->skillshotRecipe = &indicatorRecipe;
        Dynamic(barrageRecipe, barrage);
        moreRecipes.insert(moreRecipes.end(), {&indicatorRecipe, &rockRecipe, &barrageRecipe});
        EnemiesFixture::SetUp();
        AssetIssues issues;
        controller = ParseAnimatorController(nlohmann::json::parse(kBossController), issues);
        ASSERT_TRUE(issues.empty());
    }
    void TearDown() override {
        world.reset();
        controller.reset();
    }

    static void Dynamic(PoolRecipe& recipe, GameObject& prefab) {
        recipe.poolablePrefab = &prefab;
        recipe.startingPoolSize = 1;
        recipe.poolType = PoolType::Dynamic;
    }
    /// A rock whose blast of radius 2 hurts heroes; it falls at 25 units a second.
    template <class R> GameObject& RockTemplate(const std::string& name) {
        GameObject& root = assets.CreateObject(name);
        auto* rock = root.AddComponent<R>();
        rock->speed = 25.0f;
        rock->damage = 3.0f;
        rock->explosionSound = blastClip.get();
        rock->mesh = &assets.CreateObject("Mesh", &root.transform());
        GameObject& blast = assets.CreateObject("Blast", &root.transform());
        blast.AddComponent<SphereSensorPrimitive>()->size = 2.0f;
        blast.AddComponent<UnitSensor>()->targetLayers = Mask(kHeroLayer);
        return root;
    }

    /// The scene: difficulty `d`, the health bar, the boss at the origin facing +Z (its face, on
    /// the top's −Z side, looks at −Z), and a hero at `heroAt` as the party's active hero.
    void Scene(Difficulty d = Difficulty::Easy, const glm::vec3& heroAt = {0, 0, -8}) {
        DifficultyManager::SetDifficulty(*world, d);
        hero = Hero("Warrior", {.at = heroAt, .maxHP = 1000.0f});
        party().activeHero = hero.core;
        World::BuildScope scope(*world);
        GameObject& canvas = Object("BossHP", {0, 0, 0});
        canvas.AddComponent<CanvasGroup>();
        fill = Object("Fill", {0, 0, 0}, 0, &canvas.transform()).AddComponent<Image>();
        bar = canvas.AddComponent<BossHPCanvasController>();
        bar->hpFill = fill;

        GameObject& g = Object("Boss", kBossAt, kEnemyLayer);
        auto* capsule = g.AddComponent<CapsuleCollider>();
        capsule->radius = 1.5f;
        capsule->height = 6.0f;
        core = g.AddComponent<UnitCore>();
        animator = Object("Model", kBossAt, 0, &g.transform()).AddComponent<Animator>();
        animator->SetController(controller.get());
        top = &Object("Top", kBossAt + glm::vec3(0, 3, 0), 0, &animator->transform());
        for (int i = 0; i < 3; ++i) {
            GameObject& piece = Object("Piece" + std::to_string(i), kBossAt + glm::vec3(0, 2.0f + i, 0), 0,
                                       &top->transform());
            auto* mesh = piece.AddComponent<MeshCollider>();
            const std::vector<glm::vec3> v = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0, 0.5f, -0.5f}, {0, 0, 0.5f}};
            const std::vector<int> tris = {0, 1, 2, 0, 1, 3, 1, 2, 3, 2, 0, 3};
            mesh->SetMesh(v, tris);
            mesh->convex = true;
            mesh->SetEnabled(false);
            auto* body = piece.AddComponent<Rigidbody>();
            body->isKinematic = true;
            pieces.push_back(body);
        }
        boss = g.AddComponent<BossBrain>();
        boss->rotationRoot = top;
        boss->arenaWidth = 10.0f;
        boss->arenaHeigth = 6.0f;
        boss->arenaCenter = {0, 0, -10};
        boss->skillshotRecipe = &indicatorRecipe;
        boss->rockThrowRecipe = &rockRecipe;
        boss->rockBarrageRecipe = &barrageRecipe;
        boss->rockBarrageRange = {3, 6};
        boss->wakeUpSound = wakeClip.get();
        boss->rockThrowSound = throwClip.get();
        boss->deathSound = deathClip.get();
        boss->decisionRandom = 0.0f; // the first move exactly decisionDelay after waking
    }

    /// Wakes the boss and plays its clip's wake-up moment at once.
    void Wake() {
        boss->StartBoss();
        boss->OnWakeUp();
    }
    /// Whether `name` was set since the last call that reset it; resets it.
    bool Took(const char* name) {
        const bool set = animator->IsTriggerSet(Animator::StringToHash(name));
        animator->ResetTrigger(name);
        return set;
    }
    Pool& pool(const PoolRecipe& recipe) const { return *pools->GetPool(&recipe); }
    int Plays(const std::string& clip) const {
        int n = 0;
        for (const std::string& s : Sounds()) n += s == clip ? 1 : 0;
        return n;
    }
};

} // namespace br::game::test
