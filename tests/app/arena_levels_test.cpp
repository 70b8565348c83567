// The shipped road levels fought to their end, headless, by a scripted finger: the tutorial won
// (each wave, the chest, success two seconds after it opens, the next level stored), level 1 won
// by a player who brings the tutorial's gold, buys the Ranger and stops in each clearing to fight,
// and level 1's first arena lost by a lone warrior who stops in it (the last hero's death, the
// fail sound a quarter of a second later). The scripts' times hold because a run is
// deterministic: the same scene, seed and input give the same frames.
#include "app/GameSession.h"

#include "economy/CurrencyCanvasController.h"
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

// Press below the middle and push up: the joystick leans forward, the leader walks up the road
// (the camera turns with it) until the finger lifts.
constexpr const char* kWalkUp = R"({"time": 1.0, "event": "press", "x": 540, "y": 500}
{"time": 1.0, "event": "drag", "until": 1.2, "x": 540, "y": 716}
)";

// Up the road into the tutorial's arena, pushing while the warrior fights, then back down from
// the exit gate to the chest that has fallen in the middle.
constexpr const char* kTutorialWon = R"({"time": 46.0, "event": "release", "x": 540, "y": 716}
{"time": 46.5, "event": "press", "x": 540, "y": 700}
{"time": 46.5, "event": "drag", "until": 46.7, "x": 540, "y": 484}
{"time": 50.0, "event": "release", "x": 540, "y": 484}
)";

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

    /// Plays `scene` for `seconds` of game time on `input`, then reads the trace back. A second
    /// call is a new session on the same data dir, as when the player starts the game again.
    void Play(int scene, const std::string& input, double seconds) {
        session.reset();
        session = std::make_unique<GameSession>();
        trace.clear();
        Options o;
        o.headless = true;
        o.contentDir = BR_CONTENT_DIR;
        o.dataDir = dir / "data";
        o.scene = scene;
        o.inputFile = dir / "input.jsonl";
        o.eventsFile = dir / "events.jsonl";
        std::ofstream(*o.inputFile) << input;
        std::ostringstream err;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(session->Start(o, err)) << err.str();
        World& world = session->world();
        while (world.time().time < seconds) world.Step(kDt);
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

TEST_F(ArenaLevelsTest, WalkingIntoTheTutorialsArenaAndBackToItsChestWinsIt) {
    Play(2, std::string(kWalkUp) + kTutorialWon, 56.0);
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

// Level 1 as a sensible player plays it: up the road, right onto the hero spot (the Ranger joins
// for 20 of the tutorial's gold), back to the middle of the road, then into each clearing at a
// walk (at a run the Ranger, a second ahead in its slot, reaches the trigger first and the gates
// close on the warrior), letting go in its middle while the trolls come and walking on once it
// is cleared; after the last arena a few steps onto the fallen chest.
constexpr const char* kLevelOneWon = R"({"time": 15.0, "event": "move", "x": 756, "y": 500}
{"time": 18.5, "event": "move", "x": 324, "y": 540}
{"time": 21.5, "event": "move", "x": 540, "y": 716}
{"time": 25.0, "event": "move", "x": 540, "y": 640}
{"time": 33.5, "event": "release", "x": 540, "y": 640}
{"time": 49.3, "event": "press", "x": 540, "y": 500}
{"time": 49.3, "event": "drag", "until": 49.5, "x": 540, "y": 640}
{"time": 92.7, "event": "release", "x": 540, "y": 640}
{"time": 108.3, "event": "press", "x": 540, "y": 500}
{"time": 108.3, "event": "drag", "until": 108.5, "x": 540, "y": 640}
{"time": 147.7, "event": "release", "x": 540, "y": 640}
{"time": 175.5, "event": "press", "x": 540, "y": 500}
{"time": 175.5, "event": "drag", "until": 175.7, "x": 380, "y": 640}
{"time": 178.5, "event": "release", "x": 380, "y": 640}
)";

TEST_F(ArenaLevelsTest, APlayerWhoBuysTheRangerWinsLevelOneWithTheTutorialsGold) {
    Play(2, std::string(kWalkUp) + kTutorialWon, 56.0);
    ASSERT_EQ(Lines("LevelEnded").size(), 1u);
    ASSERT_TRUE(Lines("LevelEnded")[0]["success"].get<bool>()) << "the tutorial pays for the Ranger";
    const int gold = Prefs::Of(session->world()).GetInt(game::CurrencyCanvasController::goldKey, 0);
    ASSERT_GT(gold, 20) << "a tutorial's gold buys a 20-gold spot";

    Play(3, std::string(kWalkUp) + kLevelOneWon, 184.0);
    ASSERT_FALSE(Lines("Wallet").empty());
    EXPECT_EQ(Lines("Wallet")[0]["gold"], gold) << "level 1 starts with the stored wallet";

    // The purchase: the Ranger joins in the frame the spot is bought, and the wallet pays 20.
    const auto bought = Lines("Bought");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0]["spot"], "HeroSpot");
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
    const auto opened = Lines("ChestOpened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_GT(opened[0]["t"].get<double>(), cleared[2]["t"].get<double>());
    const auto ended = Lines("LevelEnded");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_TRUE(ended[0]["success"].get<bool>());
    EXPECT_NEAR(ended[0]["t"].get<double>() - opened[0]["t"].get<double>(), 2.0, 0.05);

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

TEST_F(ArenaLevelsTest, ALoneWarriorWhoStopsInLevelOnesFirstArenaLosesIt) {
    // Walk up the road and let go as the gates close: four trolls on one warrior.
    Play(3, std::string(kWalkUp) + R"({"time": 23.0, "event": "release", "x": 540, "y": 716}
)",
         90.0);
    ASSERT_EQ(Lines("ArenaStarted").size(), 1u);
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
