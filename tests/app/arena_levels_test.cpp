// The shipped road levels fought to their end, headless, by the road player (app/bot): a program
// that steers only through the scripted pointer, as a finger does, walking the road, onto spots
// it can pay for, to the middle of each arena (the heroes fight on their own) and onto the last
// chest. The tutorial is won (each wave, the chest, success two seconds after it opens, the next
// level stored); level 1 is won by a party that buys the Ranger with the tutorial's gold, and lost
// by a lone warrior who buys nothing (the last hero's death, the fail sound a quarter of a second
// later). A player that decides from the world, not a timed script, keeps these true when the
// balance moves.
#include "app/GameSession.h"
#include "app/bot/RoadPlayer.h"

#include "economy/CurrencyCanvasController.h"
#include "flow/LevelEvents.h"
#include "flow/ProgressData.h"
#include "platform/store/Prefs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace br::app {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct ArenaLevelsTest : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<GameSession> session = std::make_unique<GameSession>();
    std::vector<nlohmann::json> trace;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("bannerroad-arena-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    /// Plays `scene` until the level ends (plus `after` seconds) or `limit` seconds of game time,
    /// with the road player at the pointer, then reads the trace back. A second call is a new
    /// session on the same data dir, as when the player starts the game again.
    void Play(int scene, bool buy, double limit, double after = 2.5) {
        session.reset();
        session = std::make_unique<GameSession>();
        trace.clear();
        Options o;
        o.headless = true;
        o.contentDir = BR_CONTENT_DIR;
        o.dataDir = dir / "data";
        o.scene = scene;
        o.eventsFile = dir / "events.jsonl";
        std::ostringstream err;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(session->Start(o, err)) << err.str();
        World& world = session->world();
        RoadPlayer player(world, session->pointer(), {.buy = buy});
        double endedAt = -1.0;
        auto* level = world.service<game::LevelEvents>();
        if (level) level->LevelEnded.Subscribe([&](bool) { endedAt = world.time().time; });
        while (world.time().time < limit && (endedAt < 0.0 || world.time().time < endedAt + after)) {
            player.Step();
            world.Step(kDt);
        }
        testing::internal::GetCapturedStdout();
        std::ifstream in(*o.eventsFile);
        for (std::string line; std::getline(in, line);) trace.push_back(nlohmann::json::parse(line));
    }
    /// Each hero's health after the last blow or heal the trace reports; a hero that was never hit
    /// is absent.
    std::map<std::string, double> HeroHealth() const {
        std::map<std::string, double> heroes;
        for (const auto& l : trace) {
            if (l["type"] == "HeroSpawned") heroes[l["hero"]] = -1.0;
            const bool change = l["type"] == "UnitDamaged" || l["type"] == "UnitHealed";
            if (change && heroes.count(l["unit"])) heroes[l["unit"]] = l["hp"].get<double>();
        }
        std::erase_if(heroes, [](const auto& h) { return h.second < 0.0; });
        return heroes;
    }
    std::vector<nlohmann::json> Lines(const std::string& type) const {
        std::vector<nlohmann::json> out;
        for (const auto& l : trace)
            if (l["type"] == type) out.push_back(l);
        return out;
    }
};

TEST_F(ArenaLevelsTest, ThePlayerWinsTheTutorial) {
    Play(2, true, 150.0);
    ASSERT_EQ(Lines("ArenaStarted").size(), 1u);
    const auto waves = Lines("WaveStarted");
    ASSERT_EQ(waves.size(), 2u) << "two waves";
    for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(waves[w]["wave"], w);
        EXPECT_EQ(waves[w]["enemies"], 2);
    }
    EXPECT_EQ(Lines("EnemySpawned").size(), 4u);
    ASSERT_EQ(Lines("ArenaEnded").size(), 1u);
    const auto opened = Lines("ChestOpened");
    ASSERT_EQ(opened.size(), 1u);
    const auto ended = Lines("LevelEnded");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_TRUE(ended[0]["success"].get<bool>());
    EXPECT_NEAR(ended[0]["t"].get<double>() - opened[0]["t"].get<double>(), 2.0, 0.05)
        << "success comes two seconds after the chest opens";
    EXPECT_TRUE(Lines("UnitDied").size() >= 4u);
    for (const auto& d : Lines("UnitDied")) EXPECT_NE(d["unit"], "Warrior");
    // Won: the store holds the level after the tutorial (level 1, build index 3).
    EXPECT_EQ(Prefs::Of(session->world()).GetInt(game::ProgressData::lastLevelIndexKey, -1), 3);
}

TEST_F(ArenaLevelsTest, APlayerWhoBuysTheRangerWinsLevelOneWithTheTutorialsGold) {
    Play(2, true, 150.0);
    ASSERT_EQ(Lines("LevelEnded").size(), 1u);
    ASSERT_TRUE(Lines("LevelEnded")[0]["success"].get<bool>()) << "the tutorial pays for the Ranger";
    const int gold = Prefs::Of(session->world()).GetInt(game::CurrencyCanvasController::goldKey, 0);
    ASSERT_GT(gold, 20) << "a tutorial's gold buys a 20-gold spot";

    Play(3, true, 400.0);
    ASSERT_FALSE(Lines("Wallet").empty());
    EXPECT_EQ(Lines("Wallet")[0]["gold"], gold) << "level 1 starts with the stored wallet";

    // The purchases: first the Ranger, who joins in the frame the spot is bought (the wallet pays
    // 20), then the healing before the last arena (8) with the gold the first chests gave: the
    // party is hurt by then, and the player pays for healing only when it is.
    const auto bought = Lines("Bought");
    ASSERT_EQ(bought.size(), 2u);
    EXPECT_EQ(bought[0]["spot"], "HeroSpot");
    EXPECT_EQ(bought[1]["spot"], "HealSpot");
    EXPECT_EQ(bought[1]["price"], 8);
    EXPECT_EQ(bought[0]["costType"], "Gold");
    EXPECT_EQ(bought[0]["price"], 20);
    const auto spawned = Lines("HeroSpawned");
    ASSERT_EQ(spawned.size(), 2u) << "the warrior, then the Ranger";
    EXPECT_EQ(spawned[1]["heroType"], "Ranger");
    EXPECT_EQ(spawned[1]["frame"], bought[0]["frame"]);
    int before = -1, after = -1;
    for (const auto& w : Lines("Wallet")) {
        if (w["frame"] < bought[0]["frame"]) before = w["gold"];
        if (w["frame"] == bought[0]["frame"]) after = w["gold"];
    }
    EXPECT_EQ(after, before - 20);

    // Three arenas, each cleared before the next starts, the last one's chest ending the level.
    const auto started = Lines("ArenaStarted");
    const auto cleared = Lines("ArenaEnded");
    ASSERT_EQ(started.size(), 3u);
    ASSERT_EQ(cleared.size(), 3u);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(started[a]["arena"], "Arena" + std::to_string(a + 1));
        EXPECT_EQ(cleared[a]["arena"], started[a]["arena"]);
        EXPECT_GT(cleared[a]["t"].get<double>(), started[a]["t"].get<double>());
        if (a > 0) {
            EXPECT_GT(started[a]["t"].get<double>(), cleared[a - 1]["t"].get<double>());
        }
    }
    EXPECT_GT(started[0]["t"].get<double>(), bought[0]["t"].get<double>()) << "bought before the first arena";
    // Every arena drops its chest; the first two are rewards on the way, the last one ends it.
    const auto opened = Lines("ChestOpened");
    ASSERT_EQ(opened.size(), 3u);
    for (int a = 0; a < 3; ++a) EXPECT_GT(opened[a]["t"].get<double>(), cleared[a]["t"].get<double>());
    const auto ended = Lines("LevelEnded");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_TRUE(ended[0]["success"].get<bool>());
    EXPECT_NEAR(ended[0]["t"].get<double>() - opened[2]["t"].get<double>(), 2.0, 0.05);

    // With margin: both heroes stand at the end, with a quarter of their 32 health or more.
    for (const auto& d : Lines("UnitDied")) {
        EXPECT_NE(d["unit"], "Warrior");
        EXPECT_NE(d["unit"], "Ranger");
    }
    double health = 0.0;
    for (const auto& [hero, hp] : HeroHealth()) health += hp;
    EXPECT_GE(health, 8.0) << "the party ends the level well above its last hit point";

    // Won: the store holds level 2 (build index 4).
    EXPECT_EQ(Prefs::Of(session->world()).GetInt(game::ProgressData::lastLevelIndexKey, -1), 4);
}

TEST_F(ArenaLevelsTest, ALoneWarriorWhoBuysNothingLosesLevelOneInAnArena) {
    // Nothing bought (and nothing to buy with): one warrior against the level's trolls.
    Play(3, false, 300.0);
    ASSERT_FALSE(Lines("ArenaStarted").empty());
    EXPECT_EQ(Lines("ArenaStarted").size(), Lines("ArenaEnded").size() + 1) << "it falls inside an arena";
    const auto ended = Lines("LevelEnded");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_FALSE(ended[0]["success"].get<bool>());
    bool warriorDied = false;
    for (const auto& d : Lines("UnitDied")) warriorDied = warriorDied || (d["unit"] == "Warrior" && d["frame"] == ended[0]["frame"]);
    EXPECT_TRUE(warriorDied) << "the level fails inside the last hero's death";
    double failAt = -1.0;
    for (const auto& s : Lines("Sound"))
        if (s["clip"] == "Fail") failAt = s["t"].get<double>();
    EXPECT_NEAR(failAt - ended[0]["t"].get<double>(), 0.25, 0.02) << "the fail sound follows a quarter second later";
    EXPECT_TRUE(Lines("ChestOpened").empty());
}

} // namespace
} // namespace br::app
