// A river crossing fought to its end, headless, by the road player (app/bot): the test scene
// tests/content/boat (laid over the shipped content) walks the party from the shore onto the
// shipped boat arena's raft, fights its two waves while the world slides past, opens the reward
// chest on the deck, lands, walks off onto the landing shore and wins the level's last arena.
#include "app/GameSession.h"
#include "app/bot/RoadPlayer.h"

#include "flow/LevelEvents.h"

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

struct BoatRideTest : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("bannerroad-boat-" + std::to_string(::getpid()));
    std::vector<nlohmann::json> trace;

    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    /// Plays the boat scene with the road player until the level ends (plus 1 s) or `limit`.
    void Play(double limit) {
        GameSession session;
        Options o;
        o.headless = true;
        o.contentDir = std::filesystem::path(BR_CONTENT_DIR) / ".." / "tests" / "content" / "boat";
        o.dataDir = dir / "data";
        o.scene = 3;
        o.eventsFile = dir / "events.jsonl";
        std::ostringstream err;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(session.Start(o, err)) << err.str();
        World& world = session.world();
        RoadPlayer player(world, session.pointer(), {.buy = false});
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
    std::vector<nlohmann::json> Lines(const std::string& type, const std::string& arena = "") const {
        std::vector<nlohmann::json> out;
        for (const auto& l : trace)
            if (l["type"] == type && (arena.empty() || l.value("arena", "") == arena)) out.push_back(l);
        return out;
    }
    bool SoundIn(const std::string& clip, int frame) const {
        for (const auto& s : Lines("Sound"))
            if (s["clip"] == clip && s["frame"] == frame) return true;
        return false;
    }
};

TEST_F(BoatRideTest, ThePlayerCrossesTheRiverOnTheRaftLandsAndWinsTheLevel) {
    Play(240.0);
    const auto started = Lines("ArenaStarted", "Boat");
    const auto conveyorStarted = Lines("ConveyorStarted", "Boat");
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(conveyorStarted.size(), 1u);
    EXPECT_EQ(conveyorStarted[0]["conveyor"], "Conveyor");
    EXPECT_EQ(conveyorStarted[0]["frame"], started[0]["frame"]) << "the world starts to slide as the fight starts";
    EXPECT_TRUE(SoundIn("ChainBurst", started[0]["frame"])) << "the chains burst at the start";

    const auto waves = Lines("WaveStarted", "Boat");
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_EQ(waves[0]["frame"], started[0]["frame"]);
    EXPECT_EQ(waves[1]["wave"], 1);
    const auto cleared = Lines("ArenaEnded", "Boat");
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_GT(cleared[0]["t"].get<double>(), waves[1]["t"].get<double>());

    // The landing comes after the fight, with the whole authored slide behind it.
    const auto stopped = Lines("ConveyorStopped", "Boat");
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_GT(stopped[0]["t"].get<double>(), cleared[0]["t"].get<double>());
    EXPECT_NEAR(stopped[0]["travelled"].get<double>(), 125.0, 0.5) << "the endpoint lies 125 ahead of the raft";
    EXPECT_TRUE(SoundIn("Splash", stopped[0]["frame"]));
    EXPECT_TRUE(SoundIn("RaftImpact", stopped[0]["frame"]));

    // The raft's chest is a reward: opened on the deck, and the level goes on past it.
    const auto opened = Lines("ChestOpened");
    ASSERT_EQ(opened.size(), 2u) << "the raft's chest, then the last arena's";
    EXPECT_GT(opened[0]["t"].get<double>(), cleared[0]["t"].get<double>());
    const auto last = Lines("ArenaStarted", "Arena1");
    ASSERT_EQ(last.size(), 1u) << "the party walked off the raft onto the landing shore";
    EXPECT_GT(last[0]["t"].get<double>(), stopped[0]["t"].get<double>());
    EXPECT_GT(last[0]["t"].get<double>(), opened[0]["t"].get<double>());

    const auto ended = Lines("LevelEnded");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_TRUE(ended[0]["success"].get<bool>());
    EXPECT_GT(ended[0]["t"].get<double>(), opened[1]["t"].get<double>());
    EXPECT_NEAR(ended[0]["t"].get<double>() - opened[1]["t"].get<double>(), 2.0, 0.05);
}

} // namespace
} // namespace br::app
