#pragma once
// Unit scenes for the attacks: the unit fixture plus recorded sound, a hit-effect pool and a level
// that runs. Attackers are built in code with their sensors as sphere shapes.
#include "../units/UnitsFixture.h"

#include "audio/SoundManager.h"
#include "combat/BaseAttack.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/content/PoolRecipe.h"
#include "pooling/PoolingManager.h"
#include "pooling/StandardPoolable.h"

#include <memory>
#include <string>
#include <vector>

namespace br::game::test {

inline std::unique_ptr<AudioClipAsset> MakeClip(const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples.assign(441, 0.1f);
    return std::make_unique<AudioClipAsset>(clip);
}

struct CombatFixture : UnitsFixture {
    World assets{World::Kind::Assets};
    HeadlessAudioDevice device{[this] { return world ? world->time().time : 0.0; }};
    std::unique_ptr<AudioClipAsset> hitClip = MakeClip("Hit"), swingClip = MakeClip("Swing");
    PoolRecipe hitRecipe;
    /// Further pools of the scene: fill before CombatFixture::SetUp, which builds the manager.
    std::vector<PoolRecipe*> moreRecipes;
    PoolingManager* pools = nullptr;
    GameManager* game = nullptr;

    void SetUp() override {
        services.audio = &device;
        UnitsFixture::SetUp();
        world->CreateObject("Sound").AddComponent<SoundManager>();
        GameObject& spark = assets.CreateObject("Spark");
        spark.AddComponent<StandardPoolable>();
        hitRecipe.poolablePrefab = &spark;
        hitRecipe.startingPoolSize = 4;
        hitRecipe.poolType = PoolType::Dynamic;
        {
            World::BuildScope scope(*world);
            pools = world->CreateObject("Pools").AddComponent<PoolingManager>();
            pools->poolRecipes.emplace_back(&hitRecipe);
            for (PoolRecipe* r : moreRecipes) pools->poolRecipes.emplace_back(r);
        }
        game = &ActiveLevel();
    }

    /// A sensor of one sphere on its own object below `parent`, looking for `targets`.
    UnitSensor& SphereSensor(const std::string& name, Transform& parent, const glm::vec3& position, float radius,
                             LayerMask targets = Mask(kEnemyLayer)) {
        GameObject& g = Object(name, position, 0, &parent);
        SphereShape(g, radius);
        return Sensor(g, targets);
    }
    /// An attacker of type A at `position` whose attack sensor reaches `reach` around it. The
    /// attack is created last, once `setup` has filled in its fields.
    template <class A, class Setup>
    A& Attacker(const std::string& name, const glm::vec3& position, float reach, Setup&& setup) {
        GameObject& g = Object(name, position, kHeroLayer);
        UnitSensor& reachSensor = SphereSensor(name + "Reach", g.transform(), position, reach);
        g.SetActive(false);
        auto* attack = g.AddComponent<A>();
        attack->attackSensor = &reachSensor;
        attack->hitSound = hitClip.get();
        attack->attackSound = swingClip.get();
        attack->hitEffectRecipe = &hitRecipe;
        setup(*attack);
        g.SetActive(true);
        return *attack;
    }
    std::vector<std::string> Sounds() const {
        std::vector<std::string> out;
        for (const SoundPlayed& p : device.plays()) out.push_back(p.clip);
        return out;
    }
    Pool& hitPool() const { return *pools->GetPool(&hitRecipe); }
};

/// Records every AttackEvent of an attack with the game time and the units' names.
struct AttackLog {
    struct Entry {
        double time;
        std::vector<std::string> units;
    };
    std::vector<Entry> entries;
    void Listen(BaseAttack& attack, const World& world) {
        attack.AttackEvent.Subscribe([this, &world](const UnitList& units) {
            entries.push_back({world.time().time, UnitsFixture::NamesOf(units)});
        });
    }
};

} // namespace br::game::test
