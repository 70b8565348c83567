// Levels 2, 3 and 4 as shipped, fought to their end on Easy by the road player (app/bot), each from
// an empty wallet: what each level brings new shows in its trace. Level 2: harpies, which a lone
// warrior cannot reach, come only after the first chest has paid for the Ranger on the way, and
// the first merchant's stall opens for the party walking past and sells it something. Level 3:
// golems throw boulders whose landing is shown first; a chest secret lies off the road, which a
// party walking the road does not stumble into. Level 4: scorpions poison, and the arenas' chests
// drop hero upgrades that the party picks up. The side places (the stall's spots, the secret's
// trail) stand on walkable ground, or a player could not reach them.
#include "app/GameSession.h"
#include "app/bot/RoadPlayer.h"

#include "course/track/LevelTrackManager.h"
#include "economy/loot/MerchantController.h"
#include "flow/LevelEvents.h"
#include "flow/ProgressData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/store/Prefs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace br::app {
namespace {

constexpr float kDt = 1.0f / 60.0f;
const std::set<std::string> kHeroes = {"Warrior", "Ranger", "Lancer", "Wizard"};

struct LevelsTwoToFourTest : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<GameSession> session;
    std::vector<nlohmann::json> trace;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("bannerroad-levels24-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    /// Starts `scene` headless on a fresh data dir (an empty wallet, the Easy round).
    void Start(int scene) {
        session = std::make_unique<GameSession>();
        Options o;
        o.headless = true;
        o.contentDir = BR_CONTENT_DIR;
        o.dataDir = dir / "data";
        o.scene = scene;
        o.eventsFile = dir / "events.jsonl";
        std::ostringstream err;
        testing::internal::CaptureStdout();
        const bool started = session->Start(o, err);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(started) << err.str();
    }
    World& world() { return session->world(); }

    /// Plays `scene` with the road player until two seconds past the level's end or `limit`
    /// seconds of game time, then reads the trace back.
    void Play(int scene, double limit) {
        Start(scene);
        World& w = world();
        RoadPlayer player(w, session->pointer(), {.buy = true});
        double endedAt = -1.0;
        if (auto* level = w.service<game::LevelEvents>())
            level->LevelEnded.Subscribe([&](bool) { endedAt = w.time().time; });
        testing::internal::CaptureStdout();
        while (w.time().time < limit && (endedAt < 0.0 || w.time().time < endedAt + 2.5)) {
            player.Step();
            w.Step(kDt);
        }
        testing::internal::GetCapturedStdout();
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) trace.push_back(nlohmann::json::parse(line));
    }
    std::vector<nlohmann::json> Lines(const std::string& type) const {
        std::vector<nlohmann::json> out;
        for (const auto& l : trace)
            if (l["type"] == type) out.push_back(l);
        return out;
    }
    double TimeOf(const std::string& type, const std::string& key, const std::string& value) const {
        for (const auto& l : trace)
            if (l["type"] == type && l[key] == value) return l["t"].get<double>();
        return -1.0;
    }
    /// The heroes the party starts with, in the order they were made.
    std::vector<std::string> StartingParty() const {
        std::vector<std::string> out;
        for (const auto& h : Lines("HeroSpawned"))
            if (h["frame"] == 0) out.push_back(h["heroType"]);
        return out;
    }
    /// The enemy types that stood in `arena`'s waves.
    std::set<std::string> EnemyTypes(const std::string& arena) const {
        std::set<std::string> out;
        for (const auto& e : Lines("EnemySpawned"))
            if (e["arena"] == arena) out.insert(e["enemyType"]);
        return out;
    }
    /// Arena1..count started in order, each ended before the next started, every enemy of every
    /// wave dead; the level won, no hero lost, and the store moved on to `next`.
    void ExpectWonArenaByArena(int count, int next) const {
        const auto started = Lines("ArenaStarted");
        const auto ended = Lines("ArenaEnded");
        ASSERT_EQ(started.size(), static_cast<std::size_t>(count));
        ASSERT_EQ(ended.size(), static_cast<std::size_t>(count));
        for (int a = 0; a < count; ++a) {
            EXPECT_EQ(started[a]["arena"], "Arena" + std::to_string(a + 1));
            EXPECT_EQ(ended[a]["arena"], started[a]["arena"]);
            if (a > 0) {
                EXPECT_GT(started[a]["t"].get<double>(), ended[a - 1]["t"].get<double>());
            }
        }
        std::set<std::string> dead;
        for (const auto& d : Lines("UnitDied")) {
            EXPECT_FALSE(kHeroes.count(d["unit"])) << d["unit"] << " fell";
            dead.insert(d["unit"]);
        }
        for (const auto& e : Lines("EnemySpawned")) EXPECT_TRUE(dead.count(e["enemy"])) << e["enemy"] << " lived";
        const auto level = Lines("LevelEnded");
        ASSERT_EQ(level.size(), 1u);
        EXPECT_TRUE(level[0]["success"].get<bool>());
        EXPECT_EQ(Prefs::Of(session->world()).GetInt(game::ProgressData::lastLevelIndexKey, -1), next);
    }
};

TEST_F(LevelsTwoToFourTest, LevelTwoBuysAShooterForTheHarpiesAndOpensTheFirstMerchant) {
    Play(4, 400.0);
    ASSERT_NO_FATAL_FAILURE(ExpectWonArenaByArena(3, 5));
    EXPECT_EQ(StartingParty(), std::vector<std::string>{"Warrior"});
    EXPECT_EQ(EnemyTypes("Arena1"), std::set<std::string>{"Troll"}) << "no harpy before the party can shoot";
    EXPECT_TRUE(EnemyTypes("Arena2").count("Harpie"));
    EXPECT_TRUE(EnemyTypes("Arena3").count("Harpie"));

    // The first arena's chest pays for the Ranger, who joins before the harpies come.
    const double arena2 = TimeOf("ArenaStarted", "arena", "Arena2");
    const auto bought = Lines("Bought");
    ASSERT_FALSE(bought.empty());
    EXPECT_EQ(bought[0]["spot"], "HeroSpot");
    EXPECT_GT(bought[0]["t"].get<double>(), TimeOf("ArenaEnded", "arena", "Arena1"));
    const auto spawned = Lines("HeroSpawned");
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(spawned[1]["heroType"], "Ranger");
    EXPECT_LT(spawned[1]["t"].get<double>(), arena2);

    // The stall opens for the party walking past: three orbs thrown in one frame, between the
    // first two arenas, and one of the spots they show is bought before the second.
    std::vector<nlohmann::json> throws;
    for (const auto& s : Lines("Sound"))
        if (s["clip"] == "Throw" && s["t"].get<double>() > bought[0]["t"].get<double>() && s["t"].get<double>() < arena2)
            throws.push_back(s);
    ASSERT_EQ(throws.size(), 3u) << "one orb per landing";
    EXPECT_EQ(throws[0]["frame"], throws[2]["frame"]);
    bool boughtAtStall = false;
    for (const auto& b : bought)
        boughtAtStall = boughtAtStall || (b["t"].get<double>() > throws[0]["t"].get<double>() && b["t"].get<double>() < arena2);
    EXPECT_TRUE(boughtAtStall) << "the gold left after the Ranger buys something at the stall";
    auto* merchant = world().FindObjectOfType<game::MerchantController>(true);
    ASSERT_NE(merchant, nullptr);
    EXPECT_TRUE(merchant->triggered);
}

TEST_F(LevelsTwoToFourTest, LevelThreesGolemsThrowShownBouldersAndItsSecretStaysOffTheRoad) {
    Play(5, 400.0);
    ASSERT_NO_FATAL_FAILURE(ExpectWonArenaByArena(3, 6));
    EXPECT_EQ(StartingParty(), (std::vector<std::string>{"Warrior", "Ranger"}));
    std::set<std::string> kinds;
    for (const auto& e : Lines("EnemySpawned")) kinds.insert(e["enemyType"]);
    EXPECT_EQ(kinds, (std::set<std::string>{"Troll", "Golem"}));
    // Every boulder's landing is shown on the ground before it falls.
    EXPECT_GE(Lines("Skillshot").size(), 5u);
    // The road player keeps to the road: a secret's way in lies beside it, not across it.
    EXPECT_TRUE(Lines("SecretEntered").empty());
}

TEST_F(LevelsTwoToFourTest, LevelFoursScorpionsPoisonAndItsChestsGiveTheParty) {
    Play(6, 400.0);
    ASSERT_NO_FATAL_FAILURE(ExpectWonArenaByArena(3, 7));
    EXPECT_EQ(StartingParty(), (std::vector<std::string>{"Warrior", "Ranger"}));
    std::set<std::string> kinds;
    for (const auto& e : Lines("EnemySpawned")) kinds.insert(e["enemyType"]);
    EXPECT_EQ(kinds, (std::set<std::string>{"Scorpio", "Harpie"}));
    bool poisoned = false;
    for (const auto& s : Lines("StatusEffect")) poisoned = poisoned || (s["kind"] == "Poison" && kHeroes.count(s["unit"]));
    EXPECT_TRUE(poisoned) << "a scorpion's sting poisons a hero";

    // The first arena's chest drops a hero upgrade, and the party has it: a hero joins or rises
    // a tier during the level.
    const auto chests = Lines("ChestOpened");
    ASSERT_FALSE(chests.empty());
    const std::uint64_t firstChest = chests[0]["frame"];
    bool upgradeFromChest = false;
    for (const auto& d : Lines("LootDropped")) {
        const std::string item = d["item"];
        upgradeFromChest = upgradeFromChest || (d["frame"] == firstChest && item.find("Upgrade") != std::string::npos);
    }
    EXPECT_TRUE(upgradeFromChest);
    int gained = 0;
    for (const auto& h : Lines("HeroSpawned")) gained += h["frame"] != 0;
    gained += static_cast<int>(Lines("HeroUpgraded").size());
    EXPECT_GE(gained, 1) << "an upgrade was picked up";
}

// Where a side place meets the ground: each of the stall's landings in level 2, and the trail to
// level 3's secret chest, joined to the road by the walkable ground.
TEST_F(LevelsTwoToFourTest, TheStallsSpotsAndTheSecretsChestStandOnGroundTheRoadReaches) {
    struct Case {
        int scene;
        std::vector<std::string> places;
    };
    const Case cases[] = {{4, {"Merchant/Landing0", "Merchant/Landing1", "Merchant/Landing2"}},
                          {5, {"HollowOak/Chest"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        Start(c.scene);
        world().Step(kDt);
        const auto* nav = world().service<NavigationWorld>();
        const auto* track = game::LevelTrackManager::instance(world());
        ASSERT_TRUE(nav && nav->hasMesh() && track && track->path.get());
        const glm::vec3 start = track->path->EvaluatePosition(0.2f);
        for (const std::string& place : c.places) {
            const std::string root = place.substr(0, place.find('/'));
            const GameObject* holder = world().Find(root);
            ASSERT_NE(holder, nullptr) << root;
            const Transform* t = holder->transform().Find(place.substr(place.find('/') + 1));
            ASSERT_NE(t, nullptr) << place;
            const glm::vec3 at = t->position();
            std::vector<glm::vec3> corners;
            bool complete = false;
            ASSERT_TRUE(nav->CalculatePath(start, at, corners, &complete)) << place;
            EXPECT_TRUE(complete) << place;
            ASSERT_FALSE(corners.empty());
            const glm::vec3 end = corners.back();
            EXPECT_LT(glm::distance(glm::vec2(end.x, end.z), glm::vec2(at.x, at.z)), 1.0f)
                << place << " is off the walkable ground";
        }
    }
}

} // namespace
} // namespace br::app
