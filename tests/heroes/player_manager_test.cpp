/*
 * Covers the party of heroes: who is in it at the start, how it regroups after a death, upgrades
 * and joiners, shared power-ups, and steering by the joystick. Set-up builds a world with hero
 * templates, a camera and a scripted finger; Party then adds the manager, and the tests read its
 * list of heroes, in which index 0 leads. Deaths and upgrades take effect within the call, while
 * steering and the first free speed need frames. Random choices are checked by repeating the draws
 * on a second source with the same seed. Tests that try several parties call Restart at the top of
 * each round.
 */
#include "HeroesFixture.h"

#include "course/CameraManager.h"
#include "economy/TesselUtilites.h"
#include "effects/UpgradeIndicatorPoolable.h"
#include "flow/Difficulty.h"
#include "heroes/JoystickManager.h"
#include "heroes/PlayerManager.h"
#include "platform/camera/Camera.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/math/MathUtil.h"

#include <algorithm>
#include <map>
#include <set>

namespace br::game::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameTime = 1.0 / 60.0;
constexpr float kHeroSpeed = 6.0f; // the fixture heroes' free speed
// Offsets from the leader in world axes, in the order in which followers are slotted: left,
// behind, right.
const glm::vec3 kLeft{-2, 0, 0}, kBehind{0, 0, -2}, kRight{2, 0, 0};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what, float tolerance = 0.02f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A level with a floor, a main camera, a joystick on a scripted finger, an indicator pool and the
// tier-1 and tier-3 templates of all four types in the asset world. Parties are made per test.
struct PartyTest : HeroesFixture {
    ScriptedInputSource finger{{1080.0f, 1920.0f}}; // the joystick's full range: 270 pixels
    PoolRecipe indicatorRecipe;
    std::unique_ptr<AudioClipAsset> upgradeClip = MakeClip("Upgrade"), t3Clip = MakeClip("TierThree");
    std::map<HeroType, TestHero> tierOne, tierThree;
    GameObject* spawn = nullptr;
    GameObject* cameraObject = nullptr;
    JoystickManager* joystick = nullptr;
    std::vector<std::string> spawned, upgraded; // names of the heroes the party view heard of

    void SetUp() override {
        // The finger and, further down, the indicator recipe are handed over before the base
        // set-up runs, so that they are in place when it builds the level.
        services.input = &finger;
        // Restart runs this set-up again on the same object, so what an earlier round gathered is
        // emptied here; otherwise the recipe would be listed twice and old names would show up in
        // later checks.
        moreRecipes.clear();
        spawned.clear();
        upgraded.clear();
        device.ClearPlays();
        GameObject& indicator = assets.CreateObject("Indicator");
        auto* poolable = indicator.AddComponent<UpgradeIndicatorPoolable>();
        poolable->upgradeT1Rect = Make(assets, "T1Picture", {}, 0, &indicator.transform()).AddComponent<Image>();
        poolable->upgradeT2Rect = Make(assets, "T2Picture", {}, 0, &indicator.transform()).AddComponent<Image>();
        // Both pictures start switched off in the template, so one found active in a test was
        // switched on by that upgrade.
        poolable->upgradeT1Rect->gameObject().SetActive(false);
        poolable->upgradeT2Rect->gameObject().SetActive(false);
        indicatorRecipe.poolablePrefab = &indicator;
        indicatorRecipe.startingPoolSize = 2;
        indicatorRecipe.poolType = PoolType::Dynamic;
        moreRecipes.push_back(&indicatorRecipe);
        HeroesFixture::SetUp();
        Floor();

        const std::pair<HeroType, const char*> types[] = {
            {HeroType::Warrior, "Warrior"}, {HeroType::Lancer, "Lancer"}, {HeroType::Wizard, "Wizard"}, {HeroType::Ranger, "Ranger"}};
        for (const auto& [type, name] : types) {
            // Tier 3 is made first because the tier 1 template points at it. Its 150 health and 30
            // damage differ from 60 and 10, and its name ends in T3, so the tests can tell a
            // replaced hero from one upgraded in place.
            TestHero t3 = HeroTemplate(std::string(name) + "T3", {.type = type, .maxHP = 150.0f, .damage = 30.0f});
            t3.core->heroTier = HeroTier::T3;
            TestHero t1 = HeroTemplate(name, {.type = type, .maxHP = 60.0f, .damage = 10.0f});
            t1.core->t3HeroPrefab = t3.core;
            tierOne[type] = t1;
            tierThree[type] = t3;
        }

        // Ten units west of the origin and ten up, looking east and 45 degrees down: over the
        // ground its forward is +x and its right is -z.
        cameraObject = &Object("MainCamera", {-10, 10, 0});
        cameraObject->transform().SetRotation(math::LookRotation(glm::normalize(glm::vec3(1, -1, 0))));
        auto* cameras = Object("Cameras", {}).AddComponent<CameraManager>();
        cameras->mainCam = cameraObject->AddComponent<Camera>();
        // Made before the party, so the party reads each frame's touch in that frame.
        joystick = Object("Joystick", {}).AddComponent<JoystickManager>();
        // Off the origin on both ground axes, so heroes placed at the origin instead would fail
        // the position checks.
        spawn = &Object("Spawn", {1, 0, 2});

        // Subscribed on the shared party view before a manager exists, so the starting heroes are
        // heard as well.
        party().HeroSpawnedEvent.Subscribe([this](HeroUnitCore& h) { spawned.push_back(h.gameObject().name); });
        party().HeroUpgradedEvent.Subscribe([this](HeroUnitCore& h) { upgraded.push_back(h.gameObject().name); });
    }

    PlayerManager& Party(std::vector<HeroType> starting, Difficulty difficulty = Difficulty::Easy, std::uint64_t seed = 1) {
        // Difficulty and seed are set before the manager is built, and its fields while the build
        // scope is still open: callers read the finished starting party straight after this
        // returns, with no frame stepped. A setting made after that would come too late for the
        // starting heroes.
        SetStoredDifficulty(*world, difficulty);
        world->random().Seed(seed);
        World::BuildScope scope(*world);
        auto* pm = Object("Party", {}).AddComponent<PlayerManager>();
        pm->upgradeIndicatorRecipe = &indicatorRecipe;
        pm->spawnPosition = spawn;
        // A straight line from (0.2, 0) to (1, 1): a stick at 0.5 gives (0.5 - 0.2) / 0.8 = 0.375
        // of full speed.
        pm->inputCurve = Curve::Linear(0.2f, 0.0f, 1.0f, 1.0f); // a dead zone under a fifth of the range
        pm->startingHeroes = std::move(starting);
        pm->warriorPrefab = tierOne[HeroType::Warrior].core;
        pm->lancerPrefab = tierOne[HeroType::Lancer].core;
        pm->wizardPrefab = tierOne[HeroType::Wizard].core;
        pm->rangerPrefab = tierOne[HeroType::Ranger].core;
        pm->upgradeSound = upgradeClip.get();
        pm->t3Sound = t3Clip.get();
        return *pm;
    }

    static HeroUnitCore& At(const PlayerManager& pm, std::size_t i) { return *pm.party.at(i); }
    static std::vector<HeroType> Types(const PlayerManager& pm) {
        std::vector<HeroType> out;
        for (const auto& h : pm.party) out.push_back(h->heroType);
        return out;
    }
    /// The leader is party[0] with no follow target, here and in the party view; every follower
    /// follows it from the slot given.
    void ExpectFormation(const PlayerManager& pm, const std::vector<glm::vec3>& slots) {
        // The slots list the followers alone, so party[j] is checked against slots[j - 1]. A wrong
        // size ends this helper here, before any indexing, but not the test that called it.
        ASSERT_EQ(pm.party.size(), slots.size() + 1);
        HeroUnitCore& leader = At(pm, 0);
        EXPECT_EQ(pm.activeHero.get(), &leader);
        EXPECT_EQ(party().activeHero.get(), &leader);
        EXPECT_EQ(leader.heroBrain->followTarget.get(), nullptr);
        for (std::size_t j = 1; j < pm.party.size(); ++j) {
            SCOPED_TRACE("follower " + std::to_string(j));
            EXPECT_EQ(At(pm, j).heroBrain->followTarget.get(), &leader);
            EXPECT_EQ(At(pm, j).heroBrain->formationOffset, slots[j - 1]);
        }
    }
    // Far more than the 150 health of the strongest template and a shield of 5 together, so one
    // call kills. The death is handled inside the call: tests see the party shrink without
    // stepping a frame.
    void Kill(HeroUnitCore& hero) { hero.Damage(1000.0f); }
    /// A fresh level, for tests that try several parties.
    void Restart() {
        // Each teardown here is followed by a new set-up, so the one the test framework runs at
        // the end still has its match. References taken from the earlier level must not be used
        // afterwards.
        TearDown();
        SetUp();
    }
    Pool& indicatorPool() const { return *pools->GetPool(&indicatorRecipe); }
    double Next() const { return finger.lastPollTime() + kFrameTime; }
    static glm::vec3 Velocity(const HeroUnitCore& hero) { return hero.mover->navAgent()->velocity(); }
};

TEST_F(PartyTest, OnEasyTheAuthoredListInOrderFromTheSpawnPointWithTheFollowersInTheirSlots) {
    PlayerManager& pm = Party({HeroType::Ranger, HeroType::Wizard, HeroType::Lancer});
    EXPECT_EQ(pm.formationOffsets[0], kLeft);
    EXPECT_EQ(pm.formationOffsets[1], kBehind);
    EXPECT_EQ(pm.formationOffsets[2], kRight);
    EXPECT_EQ(pm.mainCamTransform.get(), cameraObject);
    EXPECT_EQ(Types(pm), (std::vector{HeroType::Ranger, HeroType::Wizard, HeroType::Lancer}));
    ExpectFormation(pm, {kLeft, kBehind});
    ExpectNear(At(pm, 0).transform().position(), {1, 0, 2}, "leader");
    // Offsets are added to the spawn point unrotated: left is (-1, 0, 2) and behind is (1, 0, 0).
    ExpectNear(At(pm, 1).transform().position(), glm::vec3(1, 0, 2) + kLeft, "left");
    ExpectNear(At(pm, 2).transform().position(), glm::vec3(1, 0, 2) + kBehind, "behind");
    EXPECT_EQ(spawned, (std::vector<std::string>{"Ranger", "Wizard", "Lancer"}));

    // Each hero is a copy of its type's template, watched for its death.
    EXPECT_NE(&At(pm, 0).gameObject(), &tierOne[HeroType::Ranger].object());
    Kill(At(pm, 1));
    EXPECT_EQ(Types(pm), (std::vector{HeroType::Ranger, HeroType::Lancer}));
}

TEST_F(PartyTest, HowManyStartDependsOnTheStoredDifficulty) {
    struct Case {
        const char* name;
        Difficulty difficulty;
        std::vector<HeroType> authored;
        std::size_t size;
    };
    // There is one leader and three slots, so an authored list is cut at four. Off Easy the list
    // does not count: one warrior, or nobody, still gives a party of four.
    const Case cases[] = {
        {"Easy, one warrior", Difficulty::Easy, {HeroType::Warrior}, 1},
        {"Easy, five authored: no slot for the fifth", Difficulty::Easy,
         {HeroType::Warrior, HeroType::Lancer, HeroType::Wizard, HeroType::Ranger, HeroType::Warrior}, 4},
        {"Medium ignores the authored list", Difficulty::Medium, {HeroType::Warrior}, 4},
        {"Hard", Difficulty::Hard, {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        PlayerManager& pm = Party(c.authored, c.difficulty);
        ASSERT_EQ(pm.party.size(), c.size);
        if (c.difficulty != Difficulty::Easy) {
            const std::vector<HeroType> order = Types(pm);
            const std::set<HeroType> types(order.begin(), order.end());
            EXPECT_EQ(types.size(), 4u) << "one of each type";
        }
        std::vector<glm::vec3> slots(pm.formationOffsets.begin(), pm.formationOffsets.begin() + (c.size - 1));
        ExpectFormation(pm, slots);
    }
}

TEST_F(PartyTest, OnMediumTheLeaderIsWhicheverTypeTheShuffleOfTheWorldsRandomSourcePutsFirst) {
    std::set<HeroType> leaders;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        Restart();
        // The same draws the party makes, on a copy of the source seeded alike.
        Random probe(seed);
        // This list has to start in the same order as the manager's own does before its shuffle;
        // the same draws on another order would give another party.
        std::vector<HeroType> expected{HeroType::Lancer, HeroType::Warrior, HeroType::Wizard, HeroType::Ranger};
        TesselUtilites::Shuffle(probe, expected);
        PlayerManager& pm = Party({HeroType::Warrior}, Difficulty::Medium, seed);
        EXPECT_EQ(Types(pm), expected) << "seed " << seed;
        leaders.insert(At(pm, 0).heroType);
    }
    // The comparison above would also pass if the shuffle never moved anything, since both sides
    // share it; the twelve seeds must therefore yield at least two different leaders.
    EXPECT_GT(leaders.size(), 1u) << "the leader changes with the draw";
}

// Party [A leader, B left, C behind]: a follower's death re-slots nobody, and a newcomer takes the
// slot of the party's size before it joined, even if someone already stands there.
TEST_F(PartyTest, AfterAFollowersDeathTheSurvivorsKeepTheirSlotsAndANewcomerTakesTheSlotOfThePartySize) {
    struct Case {
        const char* name;
        std::size_t dies;
        std::vector<glm::vec3> slotsAfter; // of the followers, the newcomer last
    };
    const Case cases[] = {
        {"C dies: B keeps the left, the ranger goes behind", 2, {kLeft, kBehind}},
        {"B dies: C keeps behind and the ranger shares it", 1, {kBehind, kBehind}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        PlayerManager& pm = Party({HeroType::Warrior, HeroType::Lancer, HeroType::Wizard});
        HeroUnitCore& a = At(pm, 0);
        a.transform().SetPosition({3, 0, 3}); // the leader has walked off the spawn point
        // Index 1 is the lancer on the left, index 2 the wizard behind. Two heroes remain either
        // way, so the newcomer takes formationOffsets[2 - 1], behind, which after the lancer's
        // death is the wizard's place too.
        Kill(At(pm, c.dies));
        ASSERT_EQ(pm.party.size(), 2u);
        EXPECT_EQ(At(pm, 1).heroBrain->formationOffset, c.slotsAfter[0]);

        EXPECT_TRUE(pm.TryUpgrade(HeroType::Ranger));
        ASSERT_EQ(Types(pm).back(), HeroType::Ranger);
        HeroUnitCore& ranger = At(pm, 2);
        ExpectFormation(pm, c.slotsAfter);
        // (3, 0, 3) + (0, 0, -2) = (3, 0, 1): the newcomer appears by the leader's present place,
        // not by the spawn point.
        ExpectNear(ranger.transform().position(), glm::vec3(3, 0, 3) + kBehind, "beside the leader, in world axes");
        EXPECT_EQ(ranger.heroTier, HeroTier::T1);
        EXPECT_TRUE(static_cast<UpgradableHeroCore&>(ranger).spawnEffect->isPlaying()) << "the joining effect";
        // Set-up cleared the sounds, so this is the join alone: it plays the upgrade sound,
        // although it shows no indicator and raises no upgrade event.
        EXPECT_EQ(Sounds(), std::vector<std::string>{"Upgrade"});
        EXPECT_TRUE(indicatorPool().actives.empty()) << "joining shows no upgrade indicator";
        EXPECT_TRUE(upgraded.empty());
    }
}

TEST_F(PartyTest, WhenTheLeaderDiesADrawnSurvivorLeadsAndTheOtherTakesTheLeftSlot) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Restart();
        PlayerManager& pm = Party({HeroType::Warrior, HeroType::Lancer, HeroType::Wizard});
        const std::vector<HeroUnitCore*> survivors{&At(pm, 1), &At(pm, 2)};
        // Reseeded after the party is built, so that the manager's next draw is the one that picks
        // the successor. The probe repeats it: Range(0, 2) yields 0 or 1, the index among the
        // survivors in party order.
        world->random().Seed(seed);
        Random probe(seed);
        HeroUnitCore* successor = survivors[static_cast<std::size_t>(probe.Range(0, 2))];
        HeroUnitCore* other = survivors[0] == successor ? survivors[1] : survivors[0];

        Kill(At(pm, 0));
        ASSERT_EQ(pm.party.size(), 2u);
        EXPECT_EQ(&At(pm, 0), successor);
        // Unlike after a follower's death, the slots are dealt afresh: when the lancer takes the
        // lead, the wizard moves from behind to the left.
        EXPECT_EQ(&At(pm, 1), other);
        ExpectFormation(pm, {kLeft});
        EXPECT_TRUE(game->isLevelActive);
    }
}

TEST_F(PartyTest, TheLastDeathFailsTheLevel) {
    PlayerManager& pm = Party({HeroType::Warrior, HeroType::Lancer});
    int failures = 0;
    game->LevelFailedEvent.Subscribe([&failures] { ++failures; });
    // The follower goes first, which shows that the level outlasts a death while somebody is left;
    // the leader's death, as the last, then fails it exactly once.
    Kill(At(pm, 1));
    EXPECT_TRUE(game->isLevelActive);
    Kill(At(pm, 0));
    EXPECT_TRUE(pm.party.empty());
    EXPECT_FALSE(game->isLevelActive);
    EXPECT_FALSE(game->isLevelSuccessful);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(pm.TryUpgrade(HeroType::Ranger)) << "nobody left to join";
}

TEST_F(PartyTest, ATierOneHeroBecomesTierTwoInPlaceUnderItsIndicator) {
    PlayerManager& pm = Party({HeroType::Warrior, HeroType::Lancer});
    HeroUnitCore* lancer = &At(pm, 1);
    EXPECT_TRUE(pm.TryUpgrade(HeroType::Lancer));
    // Tier 2 is a change to the same object, so pointers to the hero stay good; it is tier 3 that
    // swaps the object.
    EXPECT_EQ(&At(pm, 1), lancer);
    EXPECT_EQ(lancer->heroTier, HeroTier::T2);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Upgrade"});
    EXPECT_EQ(upgraded, std::vector<std::string>{"Lancer"});
    ASSERT_EQ(indicatorPool().actives.size(), 1u);
    auto* indicator = dynamic_cast<UpgradeIndicatorPoolable*>(indicatorPool().actives[0]);
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->followTarget.get(), &lancer->gameObject());
    EXPECT_TRUE(indicator->upgradeT1Rect->gameObject().activeSelf());
    EXPECT_FALSE(indicator->upgradeT2Rect->gameObject().activeSelf());
}

TEST_F(PartyTest, ATierTwoFollowerIsReplacedByItsTierThreeCopyInItsPlaceWithItsPowerUpsButNotItsHealth) {
    PlayerManager& pm = Party({HeroType::Warrior, HeroType::Lancer, HeroType::Wizard});
    ASSERT_TRUE(pm.TryUpgrade(HeroType::Wizard));
    // The power-ups are taken between the two upgrades, so they sit on the tier 2 form that is
    // about to be replaced.
    pm.TryPowerUp(PowerUpType::Shield);
    pm.TryPowerUp(PowerUpType::Hotshot);
    pm.TryPowerUp(PowerUpType::Warmonger);
    Frames(1);
    HeroUnitCore* old = &At(pm, 2);
    old->Damage(2.0f); // the shield of 5 takes it: 3 left, not the 5 a fresh shield has
    ASSERT_EQ(old->currentShield, 3.0f);
    int gains = 0;
    // Counting starts after the three power-ups were gained, so anything counted would come from
    // the replacement, which must announce none.
    party().PowerUpGainedEvent.Subscribe([&gains](PowerUpType) { ++gains; });
    device.ClearPlays();
    spawned.clear();
    upgraded.clear();

    EXPECT_TRUE(pm.TryUpgrade(HeroType::Wizard));
    ASSERT_EQ(pm.party.size(), 3u);
    HeroUnitCore& copy = At(pm, 2);
    EXPECT_NE(&copy, old);
    EXPECT_EQ(copy.heroTier, HeroTier::T3);
    EXPECT_EQ(copy.currentHP, 150.0f) << "the template's full health";
    ExpectFormation(pm, {kLeft, kBehind});
    EXPECT_EQ(copy.currentShield, 3.0f);
    EXPECT_TRUE(copy.powerUpController->shieldActive);
    EXPECT_EQ(copy.mover->moveSpeedMultiplier, PowerUpController::kHotshotMultiplier);
    // The boost is applied to the new form's own base: 30 from the tier 3 template, times two.
    EXPECT_EQ(copy.GetComponent<MeleeAttack>()->damage, 60.0f) << "the tier-3 damage, doubled";
    PowerUpController& powers = *copy.powerUpController;
    EXPECT_FALSE(powers.shieldFormEffect->isPlaying()) << "carried over without activation effects";
    EXPECT_FALSE(powers.warmongerActivationEffect->isPlaying());
    EXPECT_EQ(gains, 0);
    EXPECT_TRUE(copy.upgradeEffect->isPlaying());
    EXPECT_EQ(Sounds(), std::vector<std::string>{"TierThree"});
    EXPECT_EQ(spawned, std::vector<std::string>{"WizardT3"});
    EXPECT_EQ(upgraded, std::vector<std::string>{"WizardT3"});
    // The first indicator still belongs to the upgrade to tier 2, so the new one is at index 1.
    ASSERT_EQ(indicatorPool().actives.size(), 2u);
    auto* indicator = dynamic_cast<UpgradeIndicatorPoolable*>(indicatorPool().actives[1]);
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->followTarget.get(), &copy.gameObject());
    EXPECT_TRUE(indicator->upgradeT2Rect->gameObject().activeSelf());

    // The old form goes without dying: nobody leaves the party and the level runs on.
    const Ref<HeroUnitCore> gone = old;
    // The old object is gone once this frame has run: the Ref then reads as empty, and the raw
    // pointer must no longer be followed.
    Frames(1);
    EXPECT_FALSE(gone);
    EXPECT_EQ(pm.party.size(), 3u);
    EXPECT_TRUE(game->isLevelActive);
    EXPECT_FALSE(pm.TryUpgrade(HeroType::Wizard)) << "tier 3 is the last";
    EXPECT_EQ(Sounds(), std::vector<std::string>{"TierThree"});
    // The copy is the party's: its death is heard.
    Kill(copy);
    EXPECT_EQ(Types(pm), (std::vector{HeroType::Warrior, HeroType::Lancer}));
}

TEST_F(PartyTest, TheLeadersTierThreeCopyLeadsAndIsSteeredFromTheNextFrame) {
    PlayerManager& pm = Party({HeroType::Warrior, HeroType::Ranger});
    Frames(1);
    // The joystick is not switched on by hand here; with the level running it reads the finger
    // anyway. The press is due in the first of the two frames, the move of 270 pixels in the
    // second.
    finger.Press(Next(), {500, 500}).MoveTo(Next() + kFrameTime, {500, 770}); // stick fully up
    Frames(2);
    ASSERT_EQ(joystick->inputData.touchState, JoystickManager::TouchState::Touching);
    // Tier 1 to 2 in place, then 2 to 3 by replacement, with no frame between, so the copy has not
    // been steered yet.
    ASSERT_TRUE(pm.TryUpgrade(HeroType::Warrior));
    ASSERT_TRUE(pm.TryUpgrade(HeroType::Warrior));
    HeroUnitCore& copy = At(pm, 0);
    EXPECT_EQ(copy.heroTier, HeroTier::T3);
    ExpectFormation(pm, {kLeft});
    Frames(1);
    // The follower in the crowd beside it takes a little off its speed: the heading is the stick's.
    const glm::vec3 v = Velocity(copy);
    // The bound of 4.5 out of 6 leaves room for the crowd, while a copy left unsteered would be at
    // rest.
    EXPECT_GT(glm::length(v), 0.75f * kHeroSpeed);
    ExpectNear(glm::normalize(v), {1, 0, 0}, "away from the camera");
}

TEST_F(PartyTest, ThePartyRefusesAFifthHero) {
    PlayerManager& pm = Party({HeroType::Warrior, HeroType::Warrior, HeroType::Lancer, HeroType::Wizard});
    // The party is full and has no ranger, so this would be a join and is refused; raising a hero
    // who is already there adds nobody and still works.
    EXPECT_FALSE(pm.TryUpgrade(HeroType::Ranger));
    EXPECT_EQ(pm.party.size(), 4u);
    EXPECT_TRUE(Sounds().empty());
    // The first hero of a type is the one that goes up a tier.
    EXPECT_TRUE(pm.TryUpgrade(HeroType::Warrior));
    EXPECT_EQ(At(pm, 0).heroTier, HeroTier::T2);
    EXPECT_EQ(At(pm, 1).heroTier, HeroTier::T1);
}

TEST_F(PartyTest, APowerUpGoesToEveryHeroAndIsAnnouncedOncePerHero) {
    PlayerManager& pm = Party({HeroType::Warrior, HeroType::Lancer, HeroType::Wizard});
    std::vector<PowerUpType> gains;
    party().PowerUpGainedEvent.Subscribe([&gains](PowerUpType type) { gains.push_back(type); });
    Frames(1);
    EXPECT_TRUE(pm.TryPowerUp(PowerUpType::Shield));
    EXPECT_TRUE(pm.TryPowerUp(PowerUpType::Warmonger));
    // Three heroes give three events for each call, and the shield's all come before the first of
    // the damage boost.
    EXPECT_EQ(gains, (std::vector{PowerUpType::Shield, PowerUpType::Shield, PowerUpType::Shield, PowerUpType::Warmonger,
                                  PowerUpType::Warmonger, PowerUpType::Warmonger}));
    for (const Ref<HeroUnitCore>& h : pm.party) {
        EXPECT_EQ(h->currentShield, h->maxShield);
        EXPECT_TRUE(h->powerUpController->shieldFormEffect->isPlaying());
        EXPECT_TRUE(h->powerUpController->warmongerActivationEffect->isPlaying());
        EXPECT_EQ(h->GetComponent<MeleeAttack>()->damage, 20.0f);
    }
}

TEST_F(PartyTest, OnlyTheLeadersSpeedBoostPassesToAHeroWhoJoinsLater) {
    PlayerManager& pm = Party({HeroType::Warrior});
    Frames(1);
    pm.TryPowerUp(PowerUpType::Shield);
    pm.TryPowerUp(PowerUpType::Warmonger);
    // The lancer joins a leader who holds the shield and the damage boost but no speed boost, so
    // it must start with none of the three.
    ASSERT_TRUE(pm.TryUpgrade(HeroType::Lancer));
    const PowerUpController& withoutBoost = *At(pm, 1).powerUpController;
    EXPECT_FALSE(withoutBoost.hotshotActive);
    EXPECT_FALSE(withoutBoost.warmongerActive);
    EXPECT_FALSE(withoutBoost.shieldActive);
    EXPECT_EQ(At(pm, 1).currentShield, 0.0f);

    // Now the leader has the speed boost as well, so the ranger takes that one and still not the
    // damage boost: its damage stays at the plain 10.
    pm.TryPowerUp(PowerUpType::Hotshot);
    ASSERT_TRUE(pm.TryUpgrade(HeroType::Ranger));
    HeroUnitCore& ranger = At(pm, 2);
    EXPECT_TRUE(ranger.powerUpController->hotshotActive);
    EXPECT_TRUE(ranger.powerUpController->hotshotTrails->activeSelf());
    EXPECT_FALSE(ranger.powerUpController->warmongerActive);
    EXPECT_EQ(ranger.GetComponent<MeleeAttack>()->damage, 10.0f);
    Frames(1); // its first frame sets its free speed under the boost's multiplier
    EXPECT_FLOAT_EQ(ranger.mover->moveSpeed, kHeroSpeed * PowerUpController::kHotshotMultiplier);
}

// The camera looks east (+x) and down; its right is south (-z). The curve gives nothing under a
// fifth of the stick's range and rises in a straight line to full speed at the rim.
TEST_F(PartyTest, TheStickSteersTheLeaderRelativeToTheCameraOverTheGroundThroughTheInputCurve) {
    // The expected directions below hold only for a camera that faces east and is tilted down;
    // these two lines stop the test if the rig changes.
    ASSERT_GT(cameraObject->transform().forward().x, 0.5f);
    ASSERT_LT(cameraObject->transform().forward().y, -0.5f) << "the camera looks down";
    struct Case {
        const char* name;
        glm::vec2 drag; // pixels
        glm::vec3 velocity;
    };
    // The curve's output at half deflection, 0.3 / 0.8 = 0.375, so a drag of 135 pixels steers at
    // 2.25 units a second.
    const float quarter = (0.5f - 0.2f) / 0.8f;
    // Drags are measured against 270 pixels: 27 gives 0.1, under the dead zone's 0.2, and 190.9188
    // on both axes has a length of 270, so the diagonal runs at full speed and no faster. The 600
    // is cut to the rim.
    const Case cases[] = {
        {"up: away from the camera", {0, 270}, {kHeroSpeed, 0, 0}},
        {"right: to the camera's right", {270, 0}, {0, 0, -kHeroSpeed}},
        {"down, past the rim: towards the camera", {0, -600}, {-kHeroSpeed, 0, 0}},
        {"half right: the curve's fraction", {135, 0}, {0, 0, -kHeroSpeed * quarter}},
        {"a nudge inside the dead zone", {27, 0}, {0, 0, 0}},
        {"up and right", {190.9188f, 190.9188f}, glm::vec3(0.70711f, 0, -0.70711f) * kHeroSpeed},
    };
    PlayerManager& pm = Party({HeroType::Warrior});
    HeroUnitCore& leader = At(pm, 0);
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finger.Press(Next(), {500, 500});
        Frames(1);
        ASSERT_EQ(joystick->inputData.touchState, JoystickManager::TouchState::Started);
        finger.MoveTo(Next(), glm::vec2{500, 500} + c.drag);
        Frames(1);
        ExpectNear(Velocity(leader), c.velocity, "held", 1e-2f);
        // No new event is queued for this frame: a finger held still has to keep steering.
        Frames(1);
        ExpectNear(Velocity(leader), c.velocity, "still held", 1e-2f);
        finger.Release(Next());
        Frames(1);
        ASSERT_EQ(joystick->inputData.touchState, JoystickManager::TouchState::Ended);
        ExpectNear(Velocity(leader), {0, 0, 0}, "released: stopped in that frame");
        // Lets the state leave Ended before the next case presses, which must report Started.
        Frames(1);
    }
}

// Each frame's touch state on its own, written where the party reads it: the joystick is switched
// off so that it does not overwrite them.
TEST_F(PartyTest, OnlyATouchInProgressGivesAVelocityAndOnlyAReleaseTakesItAway) {
    using TouchState = JoystickManager::TouchState;
    struct Step {
        TouchState state;
        glm::vec3 stick;
        glm::vec3 velocity; // after the frame
    };
    // The rows build on one another and must stay in order: where a row sets no velocity, the
    // expected value is what the row before it left. The stick is non-zero in every row, so a
    // state that ignores it can be told from a stick at rest.
    const Step steps[] = {
        {TouchState::Touching, {0, 1, 0}, {kHeroSpeed, 0, 0}},
        {TouchState::Started, {1, 0, 0}, {kHeroSpeed, 0, 0}},    // no new velocity: the old one stays
        {TouchState::NotTouching, {1, 0, 0}, {kHeroSpeed, 0, 0}},
        {TouchState::Touching, {1, 0, 0}, {0, 0, -kHeroSpeed}},
        {TouchState::Ended, {1, 0, 0}, {0, 0, 0}},
        {TouchState::Started, {0, 1, 0}, {0, 0, 0}},              // a fresh touch gives none in its first frame
    };
    PlayerManager& pm = Party({HeroType::Warrior});
    Frames(1);
    joystick->SetEnabled(false);
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.state));
        joystick->inputData = {s.state, s.stick};
        Frames(1);
        ExpectNear(Velocity(At(pm, 0)), s.velocity, "after the frame", 1e-2f);
    }
}

TEST_F(PartyTest, NothingIsSteeredWhileTheLevelIsNotRunning) {
    PlayerManager& pm = Party({HeroType::Warrior});
    Frames(1);
    game->isLevelActive = false;
    // With the level stopped the joystick has to be switched on to read at all. The check on
    // Touching below then shows that the party ignores a live stick, not that the stick reports
    // nothing.
    joystick->ToggleState(true); // the joystick reads the finger all the same
    finger.Press(Next(), {500, 500}).MoveTo(Next() + kFrameTime, {500, 770});
    Frames(2);
    ASSERT_EQ(joystick->inputData.touchState, JoystickManager::TouchState::Touching);
    ExpectNear(Velocity(At(pm, 0)), {0, 0, 0}, "not steered");
    // The finger is still held from before, so one frame is enough to steer again without a new
    // press.
    game->isLevelActive = true;
    Frames(1);
    ExpectNear(Velocity(At(pm, 0)), {kHeroSpeed, 0, 0}, "steered once it runs");
}

} // namespace
} // namespace br::game::test
