#include "../combat/ProjectileFixture.h"

#include "enemies/IceQuakeSlow.h"
#include "units/StatusEffectController.h"
#include "units/UnitEvents.h"

namespace br::game {
namespace {

// An ice-quake shot is an ordinary projectile with the slow beside it: every unit its blast
// damages is slowed, and only those.
struct IceQuakeSlowTest : test::ProjectileFixture {
    UnitCore& SlowableEnemy(const std::string& name, const glm::vec3& at) {
        World::BuildScope scope(*world); // the unit finds its controller on creation
        UnitCore& u = Enemy(name, at);
        world->CreateObject(name + "Status", &u.transform()).AddComponent<StatusEffectController>();
        return u;
    }
};

TEST_F(IceQuakeSlowTest, SlowsEveryUnitTheBlastStrikesAndNoOther) {
    SlowableEnemy("Near", {1, 0.5f, 0});
    SlowableEnemy("AlsoNear", {-1, 0.5f, 0});
    SlowableEnemy("Far", {8, 0.5f, 0});
    std::vector<std::string> slowed;
    world->service<UnitEvents>()->StatusApplied.Subscribe([&](UnitCore& u, StatusEffectController::StatusEffect e) {
        if (e == StatusEffectController::StatusEffect::Slow) slowed.push_back(u.gameObject().name);
    });
    GameObject& iceShot = world->Instantiate(*shotRecipe.poolablePrefab.get());
    iceShot.AddComponent<IceQuakeSlow>();
    auto* shot = iceShot.GetComponent<ProjectilePoolable>();
    SetBlastRadius(*shot, 2.0f);
    world->Step(0.25f);
    shot->Launch(Params(TargetType::Location, {0, 1, -6}, {0, 1, 0}, 2.0f));
    Frames(3, 0.25f);
    std::sort(slowed.begin(), slowed.end());
    EXPECT_EQ(slowed, (std::vector<std::string>{"AlsoNear", "Near"}));
    EXPECT_EQ(hits.size(), 2u);
}

} // namespace
} // namespace br::game
