#pragma once
// A live world with the shell's services, sound recorded, and a pool manager, for pooled effects
// built from templates made in code.
#include "app/catalogue/GameServices.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/World.h"
#include "platform/fx/FxSystem.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/runtime/StandardServices.h"
#include "pooling/PoolingManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace br::game::test {

struct EffectsFixture : ::testing::Test {
    World assets{World::Kind::Assets};
    std::vector<std::unique_ptr<PoolRecipe>> recipes;
    HeadlessAudioDevice device;
    std::unique_ptr<World> world = std::make_unique<World>();
    PoolingManager* manager = nullptr;

    void SetUp() override {
        AddStandardServices(*world, {.audio = &device});
        app::AddGameServices(*world);
        world->CreateObject("Sound").AddComponent<SoundManager>();
    }
    void TearDown() override { world.reset(); }

    PoolRecipe& Recipe(GameObject& prefab, int size, PoolType type = PoolType::Dynamic) {
        auto r = std::make_unique<PoolRecipe>();
        r->poolablePrefab = &prefab;
        r->startingPoolSize = size;
        r->poolType = type;
        recipes.push_back(std::move(r));
        return *recipes.back();
    }
    /// The scene's pool manager over every recipe made so far.
    void BuildPools() {
        World::BuildScope scope(*world);
        manager = world->CreateObject("Pools").AddComponent<PoolingManager>();
        for (auto& r : recipes) manager->poolRecipes.emplace_back(r.get());
    }
    /// A template whose particle system, on a child, bursts `count` particles living `life` s.
    template <class P>
    GameObject& EffectTemplate(const char* name, int count = 6, float life = 0.3f) {
        GameObject& root = assets.CreateObject(name);
        root.AddComponent<P>();
        GameObject& child = assets.CreateObject("Sparks", &root.transform());
        auto* ps = child.AddComponent<ParticleSystem>();
        ps->duration = 0.1f;
        ps->emissionRate = 0.0f;
        ps->bursts = {{0.0f, count}};
        ps->startLifetime = {life, life};
        ps->playOnAwake = true; // the poolable must keep it from playing by itself
        return root;
    }
    void RunFor(float seconds, float dt = 1.0f / 60.0f) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) world->Step(dt);
    }
};

} // namespace br::game::test
