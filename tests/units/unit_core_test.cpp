/*
 * Exercises a unit's health, shield, healing and death, mostly through a fixture whose units write
 * their own events into one shared log. Damage first spends a positive shield, then lowers health,
 * raises the damage event and only afterwards decides on death, so a subscriber can still change
 * the outcome. The boolean from Damage tells whether that very call killed the unit, and the one
 * from Heal whether the healing was accepted. Later tests cover what a unit looks up on creation
 * and the world service that hears of it after the unit's own subscribers.
 */
#include "platform/core/World.h"
#include "units/UnitCore.h"
#include "units/UnitEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace br::game::test {
namespace {

// Any brain will do: the unit only needs to find one.
class IdleBrain final : public BaseBrain {
    BR_COMPONENT(IdleBrain)
public:
    void DoUpdate() override {}
};

struct UnitCoreTest : ::testing::Test {
    std::unique_ptr<World> world = std::make_unique<World>();
    std::vector<std::string> events;

    /// A live unit with the given health and shield, its events written to `events`.
    UnitCore& Unit(float maxHP, float shield, float hp = -1.0f) {
        GameObject& g = world->CreateObject("Troll");
        auto* unit = g.AddComponent<UnitCore>(); // created at once: currentHP <- maxHP (10)
        // Creation has already copied the default maximum into currentHP, so both values must be
        // written again here, the maximum first. A negative hp stands for full health, which lets
        // a test still ask for exactly 0.
        unit->maxHP = maxHP;
        unit->currentHP = hp < 0.0f ? maxHP : hp;
        unit->currentShield = shield;
        unit->DamageEvent.Subscribe([this](UnitCore&, float d) { events.push_back("damage " + Num(d)); });
        unit->HealEvent.Subscribe([this](UnitCore&, float h) { events.push_back("heal " + Num(h)); });
        unit->DeathEvent.Subscribe([this](UnitCore&) { events.push_back("death"); });
        return *unit;
    }
    // std::to_string prints six decimals, so trailing zeros are cut, then a bare point: 5 gives
    // "5.000000", "5." and finally "5", while 2.5 stays "2.5". Zeros before the point survive,
    // because the point itself stops the search: 10 gives "10." and then "10".
    static std::string Num(float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }
};

TEST_F(UnitCoreTest, TheShieldTakesWholeHitsWhileAboveZeroAndTheBreakingHitCarriesItsExcessToHealth) {
    struct Case {
        float hp, shield;
        std::vector<float> hits;
        float hpAfter, shieldAfter;
    };
    const Case cases[] = {
        {10, 3, {5}, 8, -2},      // breaks: the excess 2 goes to health, the shield keeps -2
        {10, 3, {2}, 10, 1},      // absorbed whole
        {10, 3, {5, 1}, 7, -2},   // a broken shield absorbs nothing
        {10, 0, {4}, 6, 0},       // a shield of exactly 0 is no shield
        {10, 3, {3, 2}, 8, 0},    // a hit that brings it to exactly 0 absorbs all of itself
        {10, -1, {4}, 6, -1},
    };
    for (const Case& c : cases) {
        // Units of earlier cases stay in the same world and write to the same log, so it is
        // emptied before each new one.
        events.clear();
        UnitCore& unit = Unit(c.hp, c.shield);
        for (float hit : c.hits) EXPECT_FALSE(unit.Damage(hit));
        EXPECT_FLOAT_EQ(unit.currentHP, c.hpAfter) << c.hp << "/" << c.shield;
        EXPECT_FLOAT_EQ(unit.currentShield, c.shieldAfter) << c.hp << "/" << c.shield;
        // One entry per hit also proves that no case raised a death or heal event. The text of the
        // first entry shows that subscribers get the whole hit, for example 5, even when the
        // shield kept 3 of it.
        ASSERT_EQ(events.size(), c.hits.size());
        EXPECT_EQ(events[0], "damage " + Num(c.hits[0])) << "the full amount of the hit";
    }
}

TEST_F(UnitCoreTest, TheKillingHitRaisesDamageThenDeathOnceAndTheObjectGoesAtTheEndOfTheFrame) {
    UnitCore& unit = Unit(1, 0);
    unit.transform().SetPosition({4, 0, 2});
    glm::vec3 diedAt{0.0f};
    // Reads the position inside the event, which shows that the transform is still usable while
    // death is being reported.
    unit.DeathEvent.Subscribe([&](UnitCore& u) { diedAt = u.transform().position(); });
    // The Ref turns false once its object is destroyed. After the step below, `unit` refers to a
    // destroyed component and must not be touched, so only this handle is checked.
    Ref<GameObject> object = &unit.gameObject();

    EXPECT_TRUE(unit.Damage(1));
    EXPECT_FLOAT_EQ(unit.currentHP, 0.0f);
    EXPECT_EQ(diedAt, glm::vec3(4, 0, 2));
    EXPECT_FALSE(unit.Damage(1)) << "a dead unit ignores hits";
    EXPECT_FALSE(unit.Heal(1));
    EXPECT_FLOAT_EQ(unit.currentHP, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"damage 1", "death"}));
    EXPECT_TRUE(object) << "still there until the end of the frame";
    world->Step(0.016f);
    EXPECT_FALSE(object);
}

TEST_F(UnitCoreTest, ADamageSubscriberThatRestoresHealthPreventsTheDeath) {
    UnitCore& unit = Unit(5, 0);
    bool saved = false;
    // Subscribed after the fixture's logger. The hit takes health from 5 to -45, this handler
    // lifts it to 1, and the death check that follows finds a living unit. The `saved` flag limits
    // the rescue to one hit, so the later hit of 1 brings health to 0 and kills.
    unit.DamageEvent.Subscribe([&saved](UnitCore& u, float) {
        if (u.currentHP <= 0.0f && !saved) {
            u.currentHP = 1.0f;
            saved = true;
        }
    });
    EXPECT_FALSE(unit.Damage(50));
    EXPECT_FLOAT_EQ(unit.currentHP, 1.0f);
    EXPECT_EQ(events, std::vector<std::string>{"damage 50"});
    world->Step(0.016f);
    EXPECT_FALSE(unit.gameObject().destroyQueued());
    EXPECT_TRUE(unit.Damage(1)) << "still alive, so a later hit kills it";
}

TEST_F(UnitCoreTest, AHitThatReachesTheUnitFromInsideItsOwnEventsDoesNotKillItTwice) {
    // A subscriber's own hit landing while the first one is being handled (a blast that catches
    // the unit as it dies, a chain that bounces back).
    UnitCore& fromDamage = Unit(2, 0);
    // The outer hit of 2 leaves 0 health and raises its event, from which the nested hit of 1 logs
    // its damage and carries out the death. Back in the outer call the unit is already dead, so it
    // returns false and raises no second death. The 1.5 limit keeps the nested hit from nesting
    // again.
    fromDamage.DamageEvent.Subscribe([](UnitCore& u, float d) {
        if (d > 1.5f) u.Damage(1);
    });
    EXPECT_FALSE(fromDamage.Damage(2)) << "the inner call did the killing";
    EXPECT_EQ(events, (std::vector<std::string>{"damage 2", "damage 1", "death"}));

    events.clear();
    UnitCore& fromDeath = Unit(1, 0);
    // Starts as true so that the false expected below can only come from the handler having run.
    bool innerResult = true;
    fromDeath.DeathEvent.Subscribe([&](UnitCore& u) { innerResult = u.Damage(5); });
    EXPECT_TRUE(fromDeath.Damage(1));
    EXPECT_FALSE(innerResult);
    EXPECT_EQ(events, (std::vector<std::string>{"damage 1", "death"}));
}

TEST_F(UnitCoreTest, HealingIsAcceptedBelowFullHealthOnlyAndNeverPassesIt) {
    struct Case {
        float hp, heal;
        bool accepted;
        float hpAfter;
    };
    // 8 + 5 would be 13 and is capped at 10, yet the event still carries 5. A unit above its
    // maximum, 12 of 10, is refused and left at 12 rather than lowered.
    const Case cases[] = {{8, 5, true, 10}, {10, 5, false, 10}, {3, 2, true, 5}, {12, 1, false, 12}};
    for (const Case& c : cases) {
        events.clear();
        UnitCore& unit = Unit(10, 2, c.hp);
        EXPECT_EQ(unit.Heal(c.heal), c.accepted) << c.hp;
        EXPECT_FLOAT_EQ(unit.currentHP, c.hpAfter) << c.hp;
        EXPECT_FLOAT_EQ(unit.currentShield, 2.0f) << "healing never touches the shield";
        EXPECT_EQ(events, c.accepted ? std::vector<std::string>{"heal " + Num(c.heal)} : std::vector<std::string>{})
            << "the amount asked for, not the amount restored";
    }
}

TEST_F(UnitCoreTest, OnCreationFindsItsCompanionsAndFillsHealthButKeepsTheAuthoredShield) {
    // The prefab is built in a separate world and then instantiated into the fixture's one. Its
    // health of 2 must be replaced by the maximum of 30 on the copy, while its shield of 4 must
    // come through unchanged.
    World assets{World::Kind::Assets};
    GameObject& stray = assets.CreateObject("Elsewhere");
    GameObject& prefab = assets.CreateObject("Golem");
    auto* core = prefab.AddComponent<UnitCore>();
    core->maxHP = 30;
    core->currentHP = 2;
    core->currentShield = 4;
    core->mover = stray.AddComponent<UnitMover>(); // authored, and overwritten by what is there
    prefab.AddComponent<IdleBrain>();
    prefab.AddComponent<UnitVFX>();
    GameObject& body = assets.CreateObject("Body", &prefab.transform());
    // The status controller sits on an inactive child, so the lookup has to search below the unit
    // and include inactive objects. The mover, in contrast, is expected on the unit's own object
    // only.
    body.SetActive(false);
    body.AddComponent<StatusEffectController>();

    GameObject& golem = world->Instantiate(prefab);
    auto* unit = golem.GetComponent<UnitCore>();
    EXPECT_FLOAT_EQ(unit->currentHP, 30.0f);
    EXPECT_FLOAT_EQ(unit->currentShield, 4.0f);
    EXPECT_EQ(unit->brain.get(), golem.GetComponent<BaseBrain>());
    EXPECT_EQ(unit->unitVFX.get(), golem.GetComponent<UnitVFX>());
    EXPECT_EQ(unit->mover.get(), nullptr) << "no mover on the unit itself";
    EXPECT_EQ(unit->statusEffectController.get(), golem.transform().GetChild(0)->gameObject().GetComponent<StatusEffectController>());
    // The local asset world would otherwise be destroyed before the fixture's world, which holds
    // the copy made from it. Resetting here makes the copy go first.
    world.reset();
}

TEST_F(UnitCoreTest, TheWorldsUnitEventsHearEveryUnitAfterItsOwnEvents) {
    std::vector<std::string> trace;
    auto& units = world->AddService<UnitEvents>(); // before the unit: it finds the service on creation
    units.Damaged.Subscribe([&](UnitCore& u, float a) {
        trace.push_back("damaged " + u.gameObject().name + " " + Num(a) + " hp " + Num(u.currentHP) + " shield " + Num(u.currentShield));
    });
    units.Healed.Subscribe([&](UnitCore& u, float a) { trace.push_back("healed " + Num(a) + " hp " + Num(u.currentHP)); });
    units.Died.Subscribe([&](UnitCore& u, float a) { trace.push_back("died " + u.gameObject().name + " " + Num(a)); });
    UnitCore& unit = Unit(10, 3);
    unit.DamageEvent.Subscribe([&](UnitCore&, float) { trace.push_back("own"); });
    // The handlers see values after the change: 5 breaks the shield of 3 to -2 and takes 2 from
    // health, leaving 8; healing makes it 9; 20 against the broken shield gives -11. Health is not
    // clamped at 0, and the death report carries the amount of the killing hit.
    unit.Damage(5);
    unit.Heal(1);
    unit.Damage(20);
    EXPECT_EQ(trace, (std::vector<std::string>{"own", "damaged Troll 5 hp 8 shield -2", "healed 1 hp 9", "own",
                                               "damaged Troll 20 hp -11 shield -2", "died Troll 20"}));
}

} // namespace
} // namespace br::game::test
