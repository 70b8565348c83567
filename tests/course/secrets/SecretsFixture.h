#pragma once
// Secret-path scenes built in code: the HUD fixture (heroes, sound, tweens, a main camera) plus a
// main road along +X with its track manager, the HUD's secret label and tally, a difficulty look,
// and secret paths made of the parts a secret template carries: an entrance relay, the two
// collider sets, a prop that fades (with a mesh child and a particle child) and a torch.
// Passes through an entrance (and the special secret's trigger) are reported by raising its relay,
// as physics would; the relays have no collider, so that physics reports nothing of its own.
#include "../../ui/hud/HudFixture.h"

#include "course/secrets/SecretEvents.h"
#include "course/secrets/SecretPathCamController.h"
#include "course/secrets/SecretPathPropFader.h"
#include "course/secrets/SecretTorch.h"
#include "course/secrets/SecretsTypes.h"
#include "course/secrets/SpecialSecret.h"
#include "course/track/LevelTrackManager.h"
#include "course/track/TrackTypes.h"
#include "flow/DifficultyManager.h"
#include "platform/camera/SmoothPath.h"
#include "platform/ui/Sprite.h"
#include "ui/hud/IndicatorController.h"
#include "ui/hud/SecretPathIconController.h"
#include "units/UnitCollisionSignaller.h"

#include <string>
#include <vector>

namespace br::game::test {

/// One secret path and the parts the tests look at.
struct TestSecret {
    SecretPathCamController* path = nullptr;
    UnitCollisionSignaller* entrance = nullptr;
    BoxCollider* onPathWall = nullptr;   ///< under the on-path colliders, below an inactive object
    BoxCollider* onPathFloor = nullptr;  ///< under the on-path colliders
    BoxCollider* offPathBlock = nullptr; ///< under the off-path colliders
    SecretPathPropFader* fader = nullptr;
    Renderer* prop = nullptr;     ///< the fader's own renderer
    Renderer* leaves = nullptr;   ///< a mesh child of the prop
    Renderer* sparkle = nullptr;  ///< a particle child of the prop
    SecretTorch* torch = nullptr;
    ParticleSystem* flame = nullptr;
    ParticleSystem* embers = nullptr; ///< below the flame
    SpecialSecret* special = nullptr;
    UnitCollisionSignaller* specialTrigger = nullptr;
    GameObject* shortcutEntrance = nullptr;
    GameObject* merchantEntrance = nullptr;
};

struct SecretsFixture : HudFixture {
    static constexpr glm::vec4 kTint{0.6f, 0.7f, 1.0f, 1.0f};

    std::unique_ptr<AudioClipAsset> foundClip = MakeClip("SecretFound"), torchClip = MakeClip("Torch");
    Sprite chestFound, merchantFound, shortcutFound;
    LevelTrackManager* track = nullptr;
    IndicatorController* labels = nullptr;
    Image* foundLabel = nullptr;
    SecretPathIconController* tally = nullptr;
    TestHero hero;
    std::vector<std::string> heard; ///< the world's secret events: "entered Name Chest first", "left Name Chest"

    void SetUp() override {
        HudFixture::SetUp();
        RegisterTrackTypes();
        RegisterSecretsTypes();
        SoundManager* sound = SoundManager::instance(*world);
        sound->secretFoundSound = foundClip.get();
        sound->torchSound = torchClip.get();
        {
            World::BuildScope scope(*world);
            GameObject& road = Object("Road", {0, 0, 0});
            road.AddComponent<SmoothPath>()->waypoints = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}};
            track = road.AddComponent<LevelTrackManager>();

            auto* look = Object("Difficulty", {0, 0, 0}).AddComponent<DifficultyManager>();
            DifficultyMaterialOverride easy;
            easy.tint = kTint;
            look->materialOverrides.push_back(easy);

            GameObject& holder = Object("Labels", {0, 2.5f, 0});
            GameObject& label = Object("SecretFound", {0, 2.5f, 0}, 0, &holder.transform());
            label.SetActive(false);
            foundLabel = label.AddComponent<Image>();
            labels = holder.AddComponent<IndicatorController>();
            labels->secretFoundRect = foundLabel;

            GameObject& canvas = Object("SecretTally", {0, 0, 0});
            tally = canvas.AddComponent<SecretPathIconController>();
            tally->chestIcon = Object("Chest", {0, 0, 0}, 0, &canvas.transform()).AddComponent<Image>();
            tally->merchantIcon = Object("Merchant", {0, 0, 0}, 0, &canvas.transform()).AddComponent<Image>();
            tally->shortcutIcon = Object("Shortcut", {0, 0, 0}, 0, &canvas.transform()).AddComponent<Image>();
            tally->chestFoundIcon = &chestFound;
            tally->merchantFoundIcon = &merchantFound;
            tally->shortcutFoundIcon = &shortcutFound;
            for (int i = 0; i < 3; ++i) {
                GameObject& bg = Object("Background" + std::to_string(i + 1), {0, 0, 0}, 0, &canvas.transform());
                bg.SetActive(false);
                tally->bgs.emplace_back(&bg);
            }
        }
        hero = Hero("Warrior", {.at = {15, 0, 1}});
        party().activeHero = hero.core;
        auto& events = *world->service<SecretEvents>();
        events.SecretEntered.Subscribe([this](SecretPathCamController& p, bool first) {
            heard.push_back("entered " + p.gameObject().name + " " + EnumName(p.secretType) + (first ? " first" : ""));
        });
        events.SecretLeft.Subscribe([this](SecretPathCamController& p, bool first) {
            heard.push_back("left " + p.gameObject().name + " " + EnumName(p.secretType) + (first ? " first" : ""));
        });
    }

    /// A secret path leaving the road at x = 15 along +Z, its entrance on the road.
    TestSecret Secret(const std::string& name, SecretType type, bool special = false) {
        World::BuildScope scope(*world);
        TestSecret s;
        GameObject& root = Object(name, {15, 0, 2});
        // In the path's own space: (15, 0, 2), (15, 0, 12), (25, 0, 22), (15, 0, 32) in the world's.
        root.AddComponent<SmoothPath>()->waypoints = {{0, 0, 0}, {0, 0, 10}, {10, 0, 20}, {0, 0, 30}};
        s.entrance = root.AddComponent<UnitCollisionSignaller>();
        s.entrance->collisionMask = Mask(kHeroLayer);

        GameObject& on = Object(name + "OnPath", {15, 0, 10}, 0, &root.transform());
        s.onPathFloor = on.AddComponent<BoxCollider>();
        GameObject& wallObject = Object(name + "Wall", {16, 0, 10}, 0, &on.transform());
        s.onPathWall = wallObject.AddComponent<BoxCollider>();
        wallObject.SetActive(false);
        GameObject& off = Object(name + "OffPath", {15, 0, 3}, 0, &root.transform());
        s.offPathBlock = off.AddComponent<BoxCollider>();

        GameObject& bush = Object(name + "Bush", {15, 0, 4}, 0, &root.transform());
        s.prop = bush.AddComponent<Renderer>();
        s.leaves = Object(name + "Leaves", {15, 1, 4}, 0, &bush.transform()).AddComponent<Renderer>();
        s.sparkle = Object(name + "Sparkle", {15, 1, 4}, 0, &bush.transform()).AddComponent<Renderer>();
        s.sparkle->kind = RendererKind::Particle;
        s.fader = bush.AddComponent<SecretPathPropFader>();

        GameObject& torchObject = Object(name + "Torch", {16, 0, 8}, 0, &root.transform());
        s.flame = &Effect(name + "Flame", torchObject.transform());
        s.embers = &Effect(name + "Embers", s.flame->transform());
        s.torch = torchObject.AddComponent<SecretTorch>();
        s.torch->torch = s.flame;

        if (special) {
            GameObject& merchantSide = Object(name + "MerchantSide", {15, 0, 30}, 0, &root.transform());
            s.merchantEntrance = &Object(name + "MerchantEntrance", {15, 0, 32}, 0, &root.transform());
            s.shortcutEntrance = &Object(name + "ShortcutEntrance", {15, 0, 2}, 0, &root.transform());
            s.specialTrigger = merchantSide.AddComponent<UnitCollisionSignaller>();
            s.specialTrigger->collisionMask = Mask(kHeroLayer);
            s.special = merchantSide.AddComponent<SpecialSecret>();
            s.special->shortcutEntrance = s.shortcutEntrance;
            s.special->merchantEntrance = s.merchantEntrance;
        }
        auto* path = root.AddComponent<SecretPathCamController>();
        path->secretType = type;
        path->activeCollidersParent = &on;
        path->deactiveCollidersParent = &off;
        s.path = path;
        return s;
    }

    /// The active hero passes through the entrance (at `at`, where it stands as it does).
    void Pass(const TestSecret& s, const glm::vec3& at) {
        hero.core->transform().SetPosition(at);
        s.entrance->UnitCollisionEvent.Raise(*hero.core);
    }
    int Plays(const std::string& clip) const {
        int n = 0;
        for (const std::string& s : Sounds()) n += s == clip;
        return n;
    }
    bool LabelShown() const { return foundLabel->gameObject().activeSelf(); }
    static float Alpha(const Renderer& r) { return r.propertyBlock().GetFloat(SecretPathPropFader::alphaID(), -1.0f); }
};

} // namespace br::game::test
