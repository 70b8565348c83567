// The boss arena fought to its end, headless, in a small scene laid over the shipped content
// (tests/app/fixtures/boss: a straight road into the boss arena, the three-hero party), by the
// road player (app/bot): it walks the party in and stands it a sword's reach from the boss,
// where the heroes fight on their own, on a spot no barrage rock's circle covers; it leads the
// party out of a thrown rock's blast once its telegraph has stopped following the leader, and
// back; when the boss has broken apart it walks onto the chest. No hero may fall. The trace must show
// the whole fight: the boss woken, barrages once it is below half health, its death, the chest
// opened and the level won two seconds later.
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
constexpr int kBossScene = 12; // the fixture's boss scene stands where the last level is
TEST(BossLevel, TheRoadPlayersPartyWinsTheBossArenaThroughItsBarragesItsDeathAndItsChest) {
    const auto dir = std::filesystem::temp_directory_path() / ("bannerroad-boss-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<nlohmann::json> trace;
    {
        GameSession session;
        Options o;
        o.headless = true;
        o.contentDir = BR_SOURCE_DIR "/tests/app/fixtures/boss";
        o.dataDir = dir / "data";
        o.scene = kBossScene;
        o.eventsFile = dir / "events.jsonl";
        std::ostringstream err;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(session.Start(o, err)) << err.str();
        World& world = session.world();
        RoadPlayer player(world, session.pointer(), RoadPlayer::Options{});
        double endedAt = -1.0;
        world.service<game::LevelEvents>()->LevelEnded.Subscribe([&](bool) { endedAt = world.time().time; });
        while (world.time().time < 400.0 && (endedAt < 0.0 || world.time().time < endedAt + 1.0)) {
            player.Step();
            world.Step(kDt);
        }
        testing::internal::GetCapturedStdout();
        std::ifstream in(*o.eventsFile);
        for (std::string line; std::getline(in, line);) trace.push_back(nlohmann::json::parse(line));
    }
    std::filesystem::remove_all(dir);
    auto lines = [&](const std::string& type) {
        std::vector<nlohmann::json> out;
        for (const auto& l : trace)
            if (l["type"] == type) out.push_back(l);
        return out;
    };
    ASSERT_EQ(lines("BossWoke").size(), 1u);
    EXPECT_TRUE(lines("UnitDied").empty()) << "the party dodged every blow it had to";
    const auto barrages = lines("BossBarrage");
    ASSERT_GE(barrages.size(), 1u) << "below half health the boss rains rocks";
    for (const auto& b : barrages) {
        EXPECT_GE(b["rocks"].get<int>(), 5);
        EXPECT_LE(b["rocks"].get<int>(), 8);
    }
    // Every barrage comes after the hit that left the boss below half its health (300 on Easy).
    double belowHalf = -1.0;
    for (const auto& l : trace)
        if (belowHalf < 0.0 && l["type"] == "UnitDamaged" && l["unit"] == "Boss" && l["hp"].get<double>() < 150.0)
            belowHalf = l["t"].get<double>();
    ASSERT_GE(belowHalf, 0.0);
    EXPECT_GT(barrages.front()["t"].get<double>(), belowHalf);
    const auto died = lines("BossDied");
    ASSERT_EQ(died.size(), 1u);
    const auto opened = lines("ChestOpened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_GT(opened[0]["t"].get<double>(), died[0]["t"].get<double>());
    const auto ended = lines("LevelEnded");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_TRUE(ended[0]["success"].get<bool>());
    EXPECT_NEAR(ended[0]["t"].get<double>() - opened[0]["t"].get<double>(), 2.0, 0.05);
}

} // namespace
} // namespace br::app
