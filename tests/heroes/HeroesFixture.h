#pragma once
// Hero scenes built in code: the combat fixture (physics, pools, sound, a running level) plus
// tweens, recorded haptics and navigation, and heroes made of the parts a hero template carries.
#include "../combat/CombatFixture.h"

#include "combat/MeleeAttack.h"
#include "heroes/HeroBrain.h"
#include "heroes/HeroUnitMover.h"
#include "heroes/HeroesTypes.h"
#include "heroes/PartyView.h"
#include "heroes/PowerUpController.h"
#include "heroes/UpgradableHeroCore.h"
#include "platform/anim/Animator.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Renderer.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/services/HeadlessHaptics.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "units/HPBarController.h"
#include "units/UnitVFX.h"

#include <string>
#include <utility>
#include <vector>

namespace br::game::test {

using HeroType = HeroUnitCore::HeroType;
using HeroTier = HeroUnitCore::HeroTier;
using PowerUpType = PowerUpController::PowerUpType;

/// What a test hero is made of.
struct HeroOptions {
    HeroType type = HeroType::Warrior;
    glm::vec3 at{0.0f};
    float maxHP = 60.0f;
    float maxShield = 5.0f;
    float moveSpeed = 3.0f; ///< the mover's authored speed, replaced by freeSpeed on the first frame
    float freeSpeed = 6.0f;
    float lockedSpeed = 4.0f;
    float damage = 10.0f;
    float sight = 0.0f; ///< radius of the brain's sensor; 0: no sensor, the brain never finds anyone
    bool startWithPulse = false;
    glm::vec4 accent{0.2f, 0.4f, 1.0f, 1.0f};
};

/// A hero and the parts the tests look at.
struct TestHero {
    UpgradableHeroCore* core = nullptr;
    HeroBrain* brain = nullptr;
    HeroUnitMover* mover = nullptr;
    MeleeAttack* attack = nullptr;
    PowerUpController* powerUps = nullptr;
    GameObject* model = nullptr;   ///< carries the animator
    Renderer* body = nullptr;      ///< the model's mesh
    GameObject* bubble = nullptr;  ///< the shield sphere
    GameObject* trails = nullptr;
    ParticleSystem* upgradeEffect = nullptr;
    ParticleSystem* spawnEffect = nullptr;
    ParticleSystem* shieldForm = nullptr;
    ParticleSystem* warmongerBurst = nullptr;  ///< the damage boost's activation effect
    ParticleSystem* warmongerGlow = nullptr;   ///< one of the effects played on every boost
    Image* healthFill = nullptr;
    Image* shieldFill = nullptr;
    GameObject& object() const { return core->gameObject(); }
};

struct HeroesFixture : CombatFixture {
    TweenManager* tweens = nullptr;
    HeadlessHaptics* haptics = nullptr;
    NavigationWorld* nav = nullptr;

    void SetUp() override {
        CombatFixture::SetUp();
        RegisterHeroesTypes();
        // The standard services the fixture's world already has.
        tweens = world->service<TweenManager>();
        haptics = world->service<HeadlessHaptics>();
        nav = world->service<NavigationWorld>();
    }

    PartyView& party() { return PartyView::Of(*world); }


    /// A particle system below `parent`, in the parent's world, that waits to be played.
    static ParticleSystem& Effect(const std::string& name, Transform& parent) {
        auto* p = Make(parent.gameObject().world(), name, parent.position(), 0, &parent).AddComponent<ParticleSystem>();
        p->playOnAwake = false;
        return *p;
    }

    /// A tier-1 hero built as its template would be, every part in place before any creation hook.
    TestHero Hero(const std::string& name, const HeroOptions& options = {}) {
        World::BuildScope scope(*world);
        TestHero h = BuildHero(*world, name, options);
        if (options.sight > 0.0f) h.brain->unitSensor = &SphereSensor(name + "Sight", h.object().transform(), options.at, options.sight);
        return h;
    }
    /// The same hero as a template in the asset world, for the party to copy (`sight` is ignored:
    /// a template's brain finds nobody). Nothing of it is ever created or stepped.
    TestHero HeroTemplate(const std::string& name, const HeroOptions& options = {}) { return BuildHero(assets, name, options); }

    static GameObject& Make(World& w, const std::string& name, const glm::vec3& position, int layer = 0,
                            Transform* parent = nullptr) {
        GameObject& g = w.CreateObject(name, parent);
        g.transform().SetPosition(position);
        g.SetLayer(layer);
        return g;
    }

    TestHero BuildHero(World& w, const std::string& name, const HeroOptions& options) {
        TestHero h;
        GameObject& g = Make(w, name, options.at, kHeroLayer);
        g.AddComponent<SphereCollider>()->radius = 0.5f;
        g.AddComponent<NavMeshAgent>();
        h.brain = g.AddComponent<HeroBrain>();
        h.brain->obstacleLayers = Mask(kWallLayer);
        h.mover = g.AddComponent<HeroUnitMover>();
        h.mover->moveSpeed = options.moveSpeed;
        h.attack = g.AddComponent<MeleeAttack>();
        h.attack->damage = options.damage; // no attack sensor: it never fires
        g.AddComponent<UnitVFX>();

        h.model = &Make(w, name + "Model", options.at, kHeroLayer, &g.transform());
        h.model->AddComponent<Animator>();
        h.body = h.model->AddComponent<Renderer>();

        GameObject& powers = Make(w, name + "PowerUps", options.at, kHeroLayer, &g.transform());
        h.bubble = &Make(w, name + "Bubble", options.at, kHeroLayer, &powers.transform());
        h.bubble->SetActive(false);
        h.trails = &Make(w, name + "Trails", options.at, kHeroLayer, &powers.transform());
        h.trails->SetActive(false);
        h.shieldForm = &Effect(name + "ShieldForm", powers.transform());
        h.warmongerBurst = &Effect(name + "WarmongerBurst", powers.transform());
        h.warmongerGlow = &Effect(name + "WarmongerGlow", powers.transform());
        h.powerUps = powers.AddComponent<PowerUpController>();
        h.powerUps->shieldSphere = h.bubble;
        h.powerUps->shieldFormEffect = h.shieldForm;
        h.powerUps->shieldBreakEffect = &hitRecipe; // the fixture's one pooled effect
        h.powerUps->hotshotTrails = h.trails;
        h.powerUps->warmongerActivationEffect = h.warmongerBurst;
        h.powerUps->warmongerEffects = {h.warmongerGlow};

        GameObject& bar = Make(w, name + "Bar", options.at, 0, &g.transform());
        GameObject& fills = Make(w, name + "Fills", options.at, 0, &bar.transform());
        h.healthFill = Make(w, name + "Health", options.at, 0, &fills.transform()).AddComponent<Image>();
        h.shieldFill = Make(w, name + "Shield", options.at, 0, &fills.transform()).AddComponent<Image>();
        auto* hpBar = bar.AddComponent<HPBarController>();
        hpBar->fillImage = h.healthFill;
        hpBar->shieldImage = h.shieldFill;
        hpBar->hpBarCanvas = &fills;

        h.upgradeEffect = &Effect(name + "Upgrade", g.transform());
        h.spawnEffect = &Effect(name + "Spawn", g.transform());
        h.core = g.AddComponent<UpgradableHeroCore>();
        h.core->maxHP = options.maxHP;
        h.core->maxShield = options.maxShield;
        h.core->freeSpeed = options.freeSpeed;
        h.core->lockedSpeed = options.lockedSpeed;
        h.core->heroType = options.type;
        h.core->startWithPulse = options.startWithPulse;
        h.core->accentColor = options.accent;
        h.core->upgradeEffect = h.upgradeEffect;
        h.core->spawnEffect = h.spawnEffect;
        return h;
    }

    /// Records every HeroTargetEvent as (type, target name or "none").
    struct TargetLog {
        std::vector<std::pair<HeroType, std::string>> entries;
    };
    TargetLog& ListenToTargets() {
        party().HeroTargetEvent.Subscribe([this](HeroType type, GameObject* target) {
            targets.entries.emplace_back(type, target ? target->name : "none");
        });
        return targets;
    }
    TargetLog targets;

    /// Steps whole frames until `seconds` of game time have passed.
    void RunFor(float seconds, float dt = 1.0f / 60.0f) { Frames(static_cast<int>(seconds / dt + 0.5f), dt); }
};

} // namespace br::game::test
