// The road player against the boss, headless, in the boss fixture's clearing (tests/app/fixtures/boss).
//
// - With its warrior alone and the boss woken with a fifth of its health, so that its barrage
//   opens at the first blow and every move of the fight, rocks and throws by turns, comes down on
//   a hero who must stand at the stone to hurt it. A warrior that walks away from each rock lands
//   no blow for the whole barrage, which the run watch calls stuck; one that steps round the boss
//   to where no telegraph reaches keeps hitting between the rocks.
// - With the fixture's party, on the harder settings (all four heroes, a boss with more health):
//   the thrown rock's blast is wider than the party, and a leader who walks out of it the
//   shortest way from its side leaves the heroes behind it in it; no hero may be hit by one.
#include "app/GameSession.h"
#include "app/bot/RoadPlayer.h"
#include "app/bot/RunWatch.h"

#include "enemies/BossBrain.h"
#include "enemies/BossEvents.h"
#include "units/UnitCore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace br::app {
namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kBossScene = 12; // the fixture's boss scene stands where the last level is

TEST(BotBoss, ALoneWarriorKeepsLandingBlowsThroughTheBarragesAndBreaksTheBoss) {
    const fs::path dir = fs::temp_directory_path() / ("bannerroad-lone-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "content" / "scenes");
    {
        // The fixture's scene, its party the warrior alone.
        nlohmann::json scene = nlohmann::json::parse(std::ifstream(BR_SOURCE_DIR "/tests/app/fixtures/boss/scenes/Level10.json"));
        for (auto& object : scene["objects"])
            if (object.value("template", "") == "level/Party")
                object["overrides"][0]["components"][0]["fields"]["startingHeroes"] = {"Warrior"};
        std::ofstream(dir / "content" / "scenes" / "Level10.json") << scene.dump();
        std::ofstream(dir / "content" / "project.json") << nlohmann::json{{"base", BR_CONTENT_DIR}}.dump();
    }
    RunWatch::Result result = RunWatch::Result::Playing;
    double longestWithoutBlow = 0.0, bossDiedAt = -1.0, blowsLanded = 0.0;
    int barrages = 0;
    {
        GameSession session;
        Options o;
        o.headless = true;
        o.contentDir = dir / "content";
        o.dataDir = dir / "data";
        o.scene = kBossScene;
        std::ostringstream err;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(session.Start(o, err)) << err.str();
        World& world = session.world();
        RoadPlayer player(world, session.pointer(), RoadPlayer::Options{});
        RunWatch watch(world);
        auto* bosses = world.service<game::BossEvents>();
        ASSERT_NE(bosses, nullptr);
        game::UnitCore* bossUnit = nullptr;
        double lastBlow = -1.0;
        bosses->BossWoke.Subscribe([&](game::BossBrain& boss) {
            bossUnit = boss.coreUnit.get();
            if (bossUnit) bossUnit->currentHP = bossUnit->maxHP / 5.0f;
            lastBlow = world.time().time;
        });
        bosses->BossBarrage.Subscribe([&](game::BossBrain&, int) { ++barrages; });
        bosses->BossDied.Subscribe([&](game::BossBrain&) { bossDiedAt = world.time().time; });
        float hp = -1.0f;
        while (world.time().time < 240.0 && watch.result() == RunWatch::Result::Playing) {
            player.Step();
            world.Step(kDt);
            watch.Step();
            if (!bossUnit || bossDiedAt >= 0.0) continue;
            if (hp >= 0.0f && bossUnit->currentHP < hp) {
                blowsLanded += hp - bossUnit->currentHP;
                longestWithoutBlow = std::max(longestWithoutBlow, world.time().time - lastBlow);
                lastBlow = world.time().time;
            }
            hp = bossUnit->currentHP;
        }
        testing::internal::GetCapturedStdout();
        result = watch.result();
    }
    fs::remove_all(dir);
    ASSERT_GE(barrages, 2) << "the fight had its barrages";
    EXPECT_GT(blowsLanded, 0.0);
    EXPECT_GE(bossDiedAt, 0.0) << "the boss broke apart";
    EXPECT_EQ(result, RunWatch::Result::Won) << RunWatch::Name(result);
    // Between the rocks, not only between the barrages: well inside the run watch's ten seconds.
    EXPECT_LT(longestWithoutBlow, 4.0) << "seconds between two blows on the boss";
}

struct ThrowCase {
    int difficulty; // 1 Medium, 2 Hard
    std::uint64_t seed;
};

class BotBossThrows : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(BotBossThrows, ThePartyIsLedOutOfEveryThrownRockAndWins) {
    const ThrowCase c = GetParam();
    // A thrown rock's blow is told from a barrage rock's by its damage.
    const nlohmann::json thrown = nlohmann::json::parse(std::ifstream(BR_CONTENT_DIR "/templates/projectiles/BossRock.json"));
    const nlohmann::json barrage = nlohmann::json::parse(std::ifstream(BR_CONTENT_DIR "/templates/projectiles/BarrageRock.json"));
    const double throwDamage = thrown["components"][0]["fields"]["damage"].get<double>();
    ASSERT_NE(throwDamage, barrage["components"][0]["fields"]["damage"].get<double>());
    const fs::path dir = fs::temp_directory_path() /
                         ("bannerroad-throws-" + std::to_string(::getpid()) + "-" + std::to_string(c.difficulty) + "-" + std::to_string(c.seed));
    fs::remove_all(dir);
    RunWatch::Result result = RunWatch::Result::Playing;
    int throws = 0, heroesHit = 0;
    {
        GameSession session;
        Options o;
        o.headless = true;
        o.contentDir = BR_SOURCE_DIR "/tests/app/fixtures/boss";
        o.dataDir = dir / "data";
        o.scene = kBossScene;
        o.seed = c.seed;
        o.difficulty = c.difficulty;
        o.eventsFile = dir / "events.jsonl";
        std::ostringstream err;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(session.Start(o, err)) << err.str();
        World& world = session.world();
        RoadPlayer player(world, session.pointer(), RoadPlayer::Options{});
        RunWatch watch(world);
        while (world.time().time < 400.0 && watch.result() == RunWatch::Result::Playing) {
            player.Step();
            world.Step(kDt);
            watch.Step();
        }
        testing::internal::GetCapturedStdout();
        result = watch.result();
    }
    std::ifstream in(dir / "events.jsonl");
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json l = nlohmann::json::parse(line);
        if (l["type"] == "Sound" && l["clip"] == "BossThrow") ++throws;
        if (l["type"] == "UnitDamaged" && l["unit"] != "Boss" && l["amount"].get<double>() == throwDamage) ++heroesHit;
    }
    in.close();
    fs::remove_all(dir);
    EXPECT_EQ(result, RunWatch::Result::Won) << RunWatch::Name(result);
    ASSERT_GE(throws, 5) << "the boss threw its rocks";
    EXPECT_EQ(heroesHit, 0) << "heroes hit by " << throws << " thrown rocks";
}

// Cases whose leader, walking out the shortest way, left heroes behind it in the blast.
INSTANTIATE_TEST_SUITE_P(Settings, BotBossThrows, ::testing::Values(ThrowCase{1, 2}, ThrowCase{2, 4}),
                         [](const auto& tested) {
                             return std::string(tested.param.difficulty == 1 ? "Medium" : "Hard") + "Seed" +
                                    std::to_string(tested.param.seed);
                         });

} // namespace
} // namespace br::app
