// The road player before a heavy hitter, headless: the shipped warrior leads the shipped ranger up
// a short road whose end the enemy, a few units beyond, comes to (given a lot of health, so that it
// lives to strike many times): the bot stands there as it stands in an arena. Each sweep or stomp
// a centaur chooses with the leader inside the move's sensor is walked out of before the move is
// over, and the leader takes fewer of those blows than a party whose leader stands where the
// centaur meets it; so too with a troll's club.
#include "app/GameSession.h"
#include "app/bot/RoadPlayer.h"

#include "enemies/CentaurBrain.h"
#include "heroes/PartyView.h"
#include "units/SphereSensorPrimitive.h"
#include "units/UnitSensor.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace br::app {
namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.0f / 60.0f;

struct BotHeavyHitters : ::testing::Test {
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("bannerroad-heavy-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "content" / "scenes");
    }
    void TearDown() override { fs::remove_all(dir); }

    /// The scene, with `unit` (a template of content/templates/units) given `health`, at z = `z`
    /// (near enough to see the party: a troll's eyes reach 8 units, a centaur's 10).
    void Scene(const std::string& unit, int health, int z) {
        // A folder laid over the shipped content: one scene, the road along +z from behind the
        // party's spawn (z = -3) to z = 0, the enemy further up, facing the party.
        std::ofstream(dir / "content" / "project.json")
            << nlohmann::json{{"base", BR_CONTENT_DIR}, {"buildList", {"scenes/Road.json"}}}.dump();
        std::ofstream(dir / "content" / "scenes" / "Road.json") << R"({
          "name": "Road",
          "objects": [
            {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 10], "scale": [40, 1, 60],
             "components": [{"type": "Renderer", "fields": {"mesh": "Cube", "color": "#6FA35A"}},
                            {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
                            {"type": "NavMeshSource", "fields": {"shape": "Box", "area": "Walkable", "size": [1, 1, 1]}}]},
            {"template": "level/LevelBase", "overrides": [{"path": "Track", "components": [{"type": "SmoothPath",
              "fields": {"waypoints": [[0, 0, -8], [0, 0, -4], [0, 0, 0]]}}]}]},
            {"template": "level/Party",
             "overrides": [{"path": "", "components": [{"type": "PlayerManager", "fields": {"startingHeroes": ["Warrior", "Ranger"]}}]}]},
            {"template": "units/)" + unit + R"(", "position": [0, 0, )" + std::to_string(z) + R"(], "rotation": [0, 180, 0],
             "overrides": [{"path": "", "components": [{"type": "UnitCore", "fields": {"maxHP": )" +
                                                                    std::to_string(health) + R"(}}]}]}
          ]})";
    }

    struct Fight {
        int moves = 0;       ///< sweeps and stomps chosen with the leader inside their sensor
        int walkedOut = 0;   ///< of those, the ones the leader was out of before they were over
        double blows = 0.0;  ///< damage the leader took from sweeps and stomps (from anything, troll)
    };

    /// Whether `at` lies inside a sphere of `sensor`.
    static bool Inside(const game::UnitSensor* sensor, const glm::vec3& at) {
        for (const auto* p : sensor->sensorPrimitives)
            if (const auto* s = dynamic_cast<const game::SphereSensorPrimitive*>(p)) {
                const glm::vec3 d = at - s->transform().position();
                if (glm::length(glm::vec2(d.x, d.z)) < s->size) return true;
            }
        return false;
    }

    /// Twenty seconds of the fight, with the road player at the pointer or with nobody.
    Fight Play(bool player) {
        Fight f;
        const fs::path trace = dir / (player ? "bot.jsonl" : "still.jsonl");
        bool withCentaur = false;
        {
            GameSession session;
            Options o;
            o.headless = true;
            o.contentDir = dir / "content";
            o.dataDir = dir / (player ? "data-bot" : "data-still");
            o.eventsFile = trace;
            o.scene = 0;
            std::ostringstream err;
            testing::internal::CaptureStdout();
            const bool started = session.Start(o, err);
            testing::internal::GetCapturedStdout();
            EXPECT_TRUE(started) << err.str();
            if (!started) return f;
            World& world = session.world();
            Ref<game::CentaurBrain> centaur = world.FindObjectOfType<game::CentaurBrain>();
            withCentaur = static_cast<bool>(centaur);
            std::unique_ptr<RoadPlayer> bot;
            if (player) bot = std::make_unique<RoadPlayer>(world, session.pointer(), RoadPlayer::Options{.buy = false});
            bool attacking = false, threatened = false;
            while (world.time().time < 20.0) {
                if (bot) bot->Step();
                world.Step(kDt);
                const auto* leader = game::PartyView::Of(world).activeHero.get();
                if (!leader) break;
                if (!centaur) continue;
                const glm::vec3 at = leader->transform().position();
                const bool inside = Inside(centaur->sweepSensor.get(), at) || Inside(centaur->stompSensor.get(), at);
                if (centaur->attacking && !attacking && inside) {
                    threatened = true;
                    ++f.moves;
                }
                if (threatened && !inside) {
                    threatened = false;
                    ++f.walkedOut;
                }
                if (!centaur->attacking) threatened = false;
                attacking = centaur->attacking;
            }
        }
        // The blows: the leader's damage in the frames a sweep or a stomp sounds, or all of it.
        std::vector<nlohmann::json> lines;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        if (!withCentaur) {
            for (const auto& d : lines)
                if (d["type"] == "UnitDamaged" && d["unit"] == "Warrior") f.blows += d["amount"].get<double>();
            return f;
        }
        for (const auto& s : lines) {
            if (s["type"] != "Sound" || (s["clip"] != "CentaurSweep" && s["clip"] != "CentaurStomp")) continue;
            for (const auto& d : lines)
                if (d["type"] == "UnitDamaged" && d["frame"] == s["frame"] && d["unit"] == "Warrior")
                    f.blows += d["amount"].get<double>();
        }
        return f;
    }
};

TEST_F(BotHeavyHitters, TheLeaderWalksOutOfACentaursSweepsAndStompsAndTakesFewerOfThem) {
    Scene("Centaur", 60, 7);
    const Fight still = Play(false);
    const Fight bot = Play(true);
    ASSERT_GT(still.moves, 0) << "a leader who stands is swept or stomped";
    ASSERT_GT(still.blows, 0.0);
    ASSERT_GT(bot.moves, 0) << "the bot met the centaur's moves";
    EXPECT_EQ(bot.walkedOut, bot.moves) << "out of each before it was over";
    EXPECT_LT(bot.blows, still.blows) << "the bot's leader took " << bot.blows << ", a still one " << still.blows;
}

TEST_F(BotHeavyHitters, TheLeaderStepsOutOfATrollsReachAsItsClubComesRound) {
    Scene("MeleeTroll", 60, 3);
    const Fight still = Play(false);
    const Fight bot = Play(true);
    ASSERT_GT(still.blows, 0.0) << "a leader who stands is clubbed";
    EXPECT_LT(bot.blows, still.blows / 2) << "the bot's leader took " << bot.blows << ", a still one " << still.blows;
}

} // namespace
} // namespace br::app
