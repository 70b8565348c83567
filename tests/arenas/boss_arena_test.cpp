// The boss's clearing: entering drops the flag and the boss wakes as it lands; the boss's death
// drops the chest, and opening it ends the level two seconds later.
#include "ArenasFixture.h"

#include "arenas/BossArena.h"
#include "enemies/BossBrain.h"
#include "enemies/BossEvents.h"
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

namespace br::game::test {
namespace {

// Slack for the timing checks: a moment due at 0.75 s may only show on the next step, one sixtieth
// of a second later.
constexpr float kDt = 1.0f / 60.0f;

struct BossArenaTest : ArenasFixture {
    std::unique_ptr<AudioClipAsset> doorClip = MakeClip("Door");
    BossArena* arena = nullptr;
    UnitCollisionSignaller* trigger = nullptr;
    GameObject *anchor = nullptr, *blocker = nullptr, *flag = nullptr, *door = nullptr;
    ChestController* chest = nullptr;
    ParticleSystem* smoke = nullptr;
    BossBrain* boss = nullptr;
    std::vector<double> woke; ///< game times of BossWoke

    /// The arena at the origin as its template is: trigger, anchor, blocker, flag and chest held
    /// high, a door swung open, and a sleeping boss below it.
    void Build() {
        // The scope lasts until Build returns, so the references assigned at the end are in place
        // when the arena wakes. The tests rely on this: blocker and flag are already hidden right
        // after Build, before a single step.
        World::BuildScope scope(*world);
        GameObject& root = Object("Boss Arena", {});
        root.AddComponent<BoxCollider>()->isTrigger = true;
        trigger = root.AddComponent<UnitCollisionSignaller>();
        trigger->collisionMask = Mask(kHeroLayer);
        root.AddComponent<ImpulseSource>();
        anchor = &Object("Anchor", {0, 12, -10}, 0, &root.transform());
        blocker = &Object("Blocker", {0, 0, 0}, 0, &root.transform());
        blocker->AddComponent<NavMeshObstacle>()->size = {24, 2, 1};
        flag = &Object("Flag", {0, 10, 4}, 0, &root.transform());
        door = &Object("Door", {0, 0, -12}, 0, &root.transform());
        // Yawed a quarter turn, the door's local z points sideways, about 1.41 from +z as a
        // distance between unit vectors; shut means that distance has shrunk to almost nothing.
        door->transform().localRotation = math::Euler({0, 90, 0});
        GameObject& chestObject = Object("Chest", {0, 10, 0}, 0, &root.transform());
        chestObject.AddComponent<UnitCollisionSignaller>()->collisionMask = Mask(kHeroLayer);
        chest = chestObject.AddComponent<ChestController>();
        smoke = &Effect("Smoke", root.transform());
        // The boss hangs under the arena's root and is not assigned to the arena below; the first
        // test expects the arena to find it by itself.
        GameObject& bossObject = Object("Boss", {0, 0, 8}, kEnemyLayer, &root.transform());
        bossObject.AddComponent<CapsuleCollider>();
        bossObject.AddComponent<UnitCore>();
        boss = bossObject.AddComponent<BossBrain>();
        arena = root.AddComponent<BossArena>();
        arena->arenaCamTransform = anchor;
        arena->navmeshObstacle = blocker;
        arena->flagTransform = flag;
        arena->arenaDoor = door;
        arena->chest = chest;
        arena->doorSound = doorClip.get();
        arena->chestDropSound = chestDropClip.get();
        arena->flagSound = flagDropClip.get();
        arena->coinPoolRecipe = &coinRecipe;
        arena->diamondPoolRecipe = &diamondRecipe;
        arena->chestSmoke = smoke;
        // Times are kept instead of a flag, so that a test can check both when the boss woke and
        // that it woke only once. Call Build once per test, or each waking is recorded twice.
        world->service<BossEvents>()->BossWoke.Subscribe([this](BossBrain&) { woke.push_back(world->time().time); });
    }
    int Plays(const std::string& clip) const {
        const auto s = Sounds();
        return static_cast<int>(std::count(s.begin(), s.end(), clip));
    }
};

TEST_F(BossArenaTest, EnteringClosesTheArenaDropsTheFlagAndWakesTheBossAsItLandsOnce) {
    Build();
    EXPECT_FALSE(blocker->activeSelf());
    EXPECT_FALSE(flag->activeSelf());
    EXPECT_EQ(arena->boss.get(), boss);
    // Half a second passes first, so the wake time has to be measured from the entry and not from
    // the world's start.
    Run(0.5f);
    const double entered = world->time().time;
    // Raised by hand, without moving a hero through the trigger. No step runs before the checks
    // below, so they cover only what happens within the event itself.
    trigger->UnitCollisionEvent.Raise(*leader.core);
    EXPECT_TRUE(arena->activated);
    EXPECT_EQ(cam->arenaCam.get(), anchor);
    EXPECT_TRUE(blocker->activeSelf());
    EXPECT_TRUE(flag->activeSelf());
    EXPECT_EQ(Plays("FlagDrop"), 1);
    EXPECT_EQ(Plays("Door"), 1);
    EXPECT_TRUE(woke.empty()) << "not at entry";
    // The two runs bracket the landing: 0.7 s is short of 0.75 s, and 0.8 s is past it.
    Run(0.7f);
    EXPECT_TRUE(woke.empty());
    Run(0.1f);
    ASSERT_EQ(woke.size(), 1u);
    EXPECT_NEAR(woke[0] - entered, 0.75, kDt + 1e-6) << "as the flag lands";
    EXPECT_NEAR(flag->transform().localPosition.y, BossArena::kRestHeight, 1e-4f);
    Run(1.0f);
    // Comparing directions avoids comparing quaternions, where q and -q are the same rotation.
    const glm::vec3 facing = door->transform().localRotation * glm::vec3(0, 0, 1);
    EXPECT_LT(glm::distance(facing, glm::vec3(0, 0, 1)), 1e-3f) << "the door swung shut";
    trigger->UnitCollisionEvent.Raise(*leader.core); // a second entry
    // A full second outlasts the 0.75 s fall, so a repeated drop would have woken the boss again
    // by now.
    Run(1.0f);
    EXPECT_EQ(woke.size(), 1u);
    EXPECT_EQ(Plays("FlagDrop"), 1);
}

TEST_F(BossArenaTest, TheBossesDeathDropsTheChestAndOpeningItEndsTheLevelTwoSecondsLater) {
    Build();
    trigger->UnitCollisionEvent.Raise(*leader.core);
    // Long enough for the flag to land and the boss to wake before it dies.
    Run(1.0f);
    auto* coin = pools->Request<BaseCollectible>(&coinRecipe);
    coin->transform().SetPosition({6, 0, 6});
    EXPECT_EQ(Plays("ChestDrop"), 0);
    boss->OnBossDeath(); // the death clip's end
    EXPECT_EQ(Plays("ChestDrop"), 1);
    EXPECT_FALSE(smoke->isPlaying());
    Run(0.75f + kDt);
    EXPECT_NEAR(chest->transform().localPosition.y, BossArena::kRestHeight, 1e-4f);
    EXPECT_TRUE(smoke->isPlaying()) << "dust as it lands";
    chest->OnChestOpen(); // the opening moment
    Run(1.0f + kDt);
    EXPECT_EQ(coin->vacuum->target.get(), leader.core);
    EXPECT_EQ(coin->vacuum->vacuumSpeed, BossArena::kVacuumSpeed);
    EXPECT_TRUE(game->isLevelActive);
    // About 1.97 s after the opening, still short of two seconds; the next 0.1 s brings it to
    // about 2.07 s and over the limit.
    Run(0.95f);
    EXPECT_TRUE(game->isLevelActive);
    Run(0.1f);
    EXPECT_FALSE(game->isLevelActive);
    EXPECT_TRUE(game->isLevelSuccessful);
}

} // namespace
} // namespace br::game::test
