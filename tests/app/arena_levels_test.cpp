// The shipped road levels fought to their end, headless, by a scripted finger: the tutorial won
// (each wave, the chest, success two seconds after it opens, the next level stored) and level 1's
// first arena lost by a lone warrior who stops in it (the last hero's death, the fail sound a
// quarter of a second later). The scripts' times hold because a run is deterministic: the same
// scene, seed and input give the same frames.
#include "app/GameSession.h"

#include "flow/ProgressData.h"
#include "platform/store/Prefs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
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

    /// Plays `scene` for `seconds` of game time on `input`, then reads the trace back.
    void Play(int scene, const std::string& input, double seconds) {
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
    std::vector<nlohmann::json> Lines(const std::string& type) const {
        std::vector<nlohmann::json> out;
        for (const auto& l : trace)
            if (l["type"] == type) out.push_back(l);
        return out;
    }
};

TEST_F(ArenaLevelsTest, WalkingIntoTheTutorialsArenaAndBackToItsChestWinsIt) {
    // Walk up the road into the arena and keep pushing while the warrior fights, then come back
    // down from the exit gate to the chest that has fallen in the middle.
    Play(2, std::string(kWalkUp) + R"({"time": 46.0, "event": "release", "x": 540, "y": 716}
{"time": 46.5, "event": "press", "x": 540, "y": 700}
{"time": 46.5, "event": "drag", "until": 46.7, "x": 540, "y": 484}
{"time": 50.0, "event": "release", "x": 540, "y": 484}
)",
         56.0);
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
