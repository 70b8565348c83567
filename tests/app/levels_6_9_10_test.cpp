// The shipped levels with a river crossing or the boss fought to their end on Easy, headless, by
// the road player (app/bot) from an empty wallet: level 6 (build index 8) rides the raft between
// its arenas, level 9 (index 11) rides a second raft between elite waves, level 10 (index 12) ends
// in the boss's clearing. Each run's trace must show the level's own shape: its starting party,
// its arenas in road order (each cleared before the next starts), the raft's conveyor started and
// stopped, the boss woken and broken, and the chest that ends the level opened two seconds before
// the level is won.
#include "app/GameSession.h"
#include "app/bot/RoadPlayer.h"

#include "enemies/EnemyBrain.h"
#include "flow/LevelEvents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace br::app {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct LevelRunTest : ::testing::Test {
    std::filesystem::path dir;
    std::vector<nlohmann::json> trace;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("bannerroad-levels-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    /// Plays the shipped `scene` with the road player (buying what it can) until the level ends
    /// plus a second, or `limit` seconds of game time, then reads the trace back.
    void Play(int scene, double limit) {
        GameSession session;
        Options o;
        o.headless = true;
        o.contentDir = BR_CONTENT_DIR;
        o.dataDir = dir / "data";
        o.scene = scene;
        o.eventsFile = dir / "events.jsonl";
        std::ostringstream err;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(session.Start(o, err)) << err.str();
        World& world = session.world();
        RoadPlayer player(world, session.pointer(), {.buy = true});
        double endedAt = -1.0;
        if (auto* level = world.service<game::LevelEvents>())
            level->LevelEnded.Subscribe([&](bool) { endedAt = world.time().time; });
        while (world.time().time < limit && (endedAt < 0.0 || world.time().time < endedAt + 1.0)) {
            player.Step();
            world.Step(kDt);
        }
        testing::internal::GetCapturedStdout();
        std::ifstream in(*o.eventsFile);
        for (std::string line; std::getline(in, line);) trace.push_back(nlohmann::json::parse(line));
    }
    std::vector<nlohmann::json> Lines(const std::string& type) const {
        std::vector<nlohmann::json> out;
        for (const auto& l : trace)
            if (l["type"] == type) out.push_back(l);
        return out;
    }
    double FirstTime(const std::string& type, const std::string& key, const std::string& value) const {
        for (const auto& l : trace)
            if (l["type"] == type && l.value(key, "") == value) return l["t"].get<double>();
        return -1.0;
    }
    /// How many of each enemy type the arenas summoned.
    std::map<std::string, int> Summoned() const {
        std::map<std::string, int> out;
        for (const auto& e : Lines("EnemySpawned")) ++out[e["enemyType"].get<std::string>()];
        return out;
    }
    /// A unit's health before its first blow (the health the trace reports after it, plus it).
    double StartingHealth(const std::string& unit) const {
        for (const auto& l : Lines("UnitDamaged"))
            if (l["unit"] == unit) return l["hp"].get<double>() + l["amount"].get<double>();
        return -1.0;
    }
    std::vector<std::string> StartingParty() const {
        std::vector<std::string> out;
        for (const auto& l : Lines("HeroSpawned"))
            if (l["frame"] == 0) out.push_back(l["heroType"]);
        return out;
    }
    /// The arenas started in `order`, each ended before the next started, none started twice.
    void ExpectArenasInOrder(const std::vector<std::string>& order) const {
        const auto started = Lines("ArenaStarted");
        const auto ended = Lines("ArenaEnded");
        ASSERT_EQ(started.size(), order.size());
        ASSERT_EQ(ended.size(), order.size());
        for (size_t a = 0; a < order.size(); ++a) {
            EXPECT_EQ(started[a]["arena"], order[a]);
            EXPECT_EQ(ended[a]["arena"], order[a]);
            EXPECT_GT(ended[a]["t"].get<double>(), started[a]["t"].get<double>());
            if (a > 0) {
                EXPECT_GT(started[a]["t"].get<double>(), ended[a - 1]["t"].get<double>()) << order[a];
            }
        }
    }
    /// The raft's ride: its conveyor starts with the deck's fight, stops (the raft landed) after the
    /// deck is cleared, and the arena after it starts only once the party is off the raft.
    void ExpectRaftRide(const std::string& raft, const std::string& after) const {
        const auto started = Lines("ConveyorStarted");
        const auto stopped = Lines("ConveyorStopped");
        ASSERT_EQ(started.size(), 1u);
        ASSERT_EQ(stopped.size(), 1u);
        EXPECT_EQ(started[0]["arena"], raft);
        EXPECT_EQ(stopped[0]["arena"], raft);
        EXPECT_NEAR(started[0]["t"].get<double>(), FirstTime("ArenaStarted", "arena", raft), 0.05);
        EXPECT_GT(stopped[0]["t"].get<double>(), FirstTime("ArenaEnded", "arena", raft));
        EXPECT_GT(FirstTime("ArenaStarted", "arena", after), stopped[0]["t"].get<double>());
    }
    /// Won: one LevelEnded, a success, two seconds after the last chest opened.
    void ExpectWon() const {
        const auto ended = Lines("LevelEnded");
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_TRUE(ended[0]["success"].get<bool>());
        const auto opened = Lines("ChestOpened");
        ASSERT_FALSE(opened.empty());
        EXPECT_NEAR(ended[0]["t"].get<double>() - opened.back()["t"].get<double>(), 2.0, 0.05);
    }
};

TEST_F(LevelRunTest, LevelSixsPartyCrossesTheRiverOnTheRaftBetweenItsArenasAndWins) {
    Play(8, 400.0);
    EXPECT_EQ(StartingParty(), (std::vector<std::string>{"Warrior", "Lancer"}));
    ExpectArenasInOrder({"Arena1", "Boat", "Arena2"});
    ExpectRaftRide("Boat", "Arena2");
    EXPECT_EQ(Summoned(), (std::map<std::string, int>{{"Golem", 1}, {"Harpie", 3}, {"Troll", 6}}));
    EXPECT_EQ(Lines("ChestOpened").size(), 3u) << "the shore's, the deck's and the landing's";
    ExpectWon();
}

TEST_F(LevelRunTest, LevelNinesPartyHoldsOutThroughEliteWavesAndASecondRaftAndWins) {
    Play(11, 500.0);
    EXPECT_EQ(StartingParty(), (std::vector<std::string>{"Warrior", "Wizard"}));
    ExpectArenasInOrder({"Arena1", "Arena2", "Boat", "Arena3", "Arena4"});
    ExpectRaftRide("Boat", "Arena3");
    EXPECT_EQ(Summoned(),
              (std::map<std::string, int>{{"Centaur", 1}, {"Golem", 2}, {"Harpie", 5}, {"Troll", 8}}));
    // Elite: the trolls of the arenas and the raft's own (an override inside the raft's template)
    // start with 15 health, not the authored 12, before the Easy round's share.
    for (const std::string troll : {"Arena1 EliteTroll1A", "Troll A", "Troll C"})
        EXPECT_NEAR(StartingHealth(troll), 15.0 * game::EnemyBrain::kEasyHealthShare, 1e-3) << troll;
    EXPECT_EQ(Lines("ChestOpened").size(), 5u);
    ExpectWon();
}

TEST_F(LevelRunTest, LevelTensPartyFightsPastHarpiesAndGolemsToTheBossAndBreaksIt) {
    Play(12, 500.0);
    EXPECT_EQ(StartingParty(), (std::vector<std::string>{"Warrior", "Ranger", "Lancer"}));
    // The two arenas before the gate, then the boss's clearing (which reports no ArenaStarted:
    // it has no waves, the boss wakes as its flag lands).
    ExpectArenasInOrder({"Arena1", "Arena2"});
    EXPECT_EQ(Summoned(), (std::map<std::string, int>{{"Golem", 3}, {"Harpie", 6}}));
    const auto woke = Lines("BossWoke");
    ASSERT_EQ(woke.size(), 1u);
    EXPECT_GT(woke[0]["t"].get<double>(), Lines("ArenaEnded").back()["t"].get<double>());
    const auto died = Lines("BossDied");
    ASSERT_EQ(died.size(), 1u);
    const auto opened = Lines("ChestOpened");
    ASSERT_EQ(opened.size(), 3u) << "a chest for each arena, the boss's last";
    EXPECT_GT(opened.back()["t"].get<double>(), died[0]["t"].get<double>());
    ExpectWon();
}

} // namespace
} // namespace br::app
