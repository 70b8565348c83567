// The road player and the secret paths, played through the shell's entry point as
// `bannerroad --headless --bot [--bot-secrets]` plays them, on the small secret levels laid over the
// shipped content (tests/app/fixtures/secrets: a straight road, the chest secret "Grove" off it to
// the right; the special secret "Hollow", a loop beside the road). With the option the bot turns
// in, opens the chest at the dead end and walks back out, or walks the loop through to where it
// rejoins the road; without it, it walks past. Each run ends stuck at the road's end: the trial
// levels hold no fight to finish them. Then, with a full wallet, a merchant's dead end of its own
// (the stall's spots bought before the bot walks back), and a chest secret whose path runs on off
// the walkable ground (given up once the leader gains no more ground along it; the road goes on).
#include "app/App.h"
#include "app/GameSession.h"
#include "app/bot/RoadPlayer.h"

#include "economy/CurrencyCanvasController.h"
#include "heroes/PartyView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace br::app {
namespace {

namespace fs = std::filesystem;

struct BotSecretsTest : ::testing::Test {
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("bannerroad-bot-secrets-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string out; ///< the last run's standard output: a progress line each second
    /// The trace of a bot run of trial `scene`, each run on a data folder of its own.
    std::vector<nlohmann::json> Play(int scene, bool secrets) {
        static int runs = 0;
        const std::string n = std::to_string(++runs);
        const fs::path events = dir / ("events" + n + ".jsonl");
        std::vector<std::string> args = {"bannerroad", "--headless", "--bot", "--content",
                                         BR_SOURCE_DIR "/tests/app/fixtures/secrets", "--scene", std::to_string(scene),
                                         "--data-dir", (dir / ("data" + n)).string(), "--events", events.string()};
        if (secrets) args.push_back("--bot-secrets");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = Main(static_cast<int>(argv.size()), argv.data());
        const std::string err = testing::internal::GetCapturedStderr();
        out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 3) << "stuck at the road's end, not lost nor crashed: " << err;
        std::vector<nlohmann::json> trace;
        std::ifstream in(events);
        for (std::string line; std::getline(in, line);) trace.push_back(nlohmann::json::parse(line));
        return trace;
    }
    /// How far up the road (z) the leader stood at the first progress line from `frame` on.
    float LeaderZFrom(int frame) const {
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            int at = -1;
            float x = 0.0f, y = 0.0f, z = 0.0f;
            const auto f = line.find(" frame ");
            const auto l = line.find(" at (");
            if (f == std::string::npos || l == std::string::npos) continue;
            if (std::sscanf(line.c_str() + f, " frame %d", &at) == 1 && at >= frame &&
                std::sscanf(line.c_str() + l, " at (%f, %f, %f)", &x, &y, &z) == 3)
                return z;
        }
        return -1000.0f;
    }
    static std::vector<nlohmann::json> Of(const std::vector<nlohmann::json>& trace, const std::string& type) {
        std::vector<nlohmann::json> out;
        for (const auto& l : trace)
            if (l["type"] == type) out.push_back(l);
        return out;
    }
};

TEST_F(BotSecretsTest, WithTheOptionTheBotOpensTheChestAtTheDeadEndAndWalksBackOut) {
    const auto trace = Play(0, true);
    const auto entered = Of(trace, "SecretEntered");
    const auto left = Of(trace, "SecretLeft");
    const auto opened = Of(trace, "ChestOpened");
    ASSERT_EQ(entered.size(), 1u) << "in once, and not again on the way on";
    EXPECT_EQ(entered[0]["secret"], "Grove");
    EXPECT_EQ(entered[0]["secretType"], "Chest");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["chest"], "Chest");
    ASSERT_EQ(left.size(), 1u) << "back out onto the road";
    EXPECT_LT(entered[0]["frame"].get<int>(), opened[0]["frame"].get<int>());
    EXPECT_LT(opened[0]["frame"].get<int>(), left[0]["frame"].get<int>());
    EXPECT_LT(LeaderZFrom(left[0]["frame"].get<int>()), 20.0f) << "out where it went in, beside z 14";
}

TEST_F(BotSecretsTest, WithTheOptionTheBotWalksTheLoopThroughToWhereItRejoinsTheRoad) {
    const auto trace = Play(1, true);
    const auto entered = Of(trace, "SecretEntered");
    const auto left = Of(trace, "SecretLeft");
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0]["secret"], "Hollow");
    EXPECT_EQ(entered[0]["secretType"], "Shortcut") << "in by the end it met first";
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["secretType"], "Shortcut");
    EXPECT_GT(LeaderZFrom(left[0]["frame"].get<int>()), 28.0f) << "out by the far end (z 34), not the way in (z 10)";
}

TEST_F(BotSecretsTest, WithoutTheOptionTheBotWalksPastEverySecret) {
    for (int scene : {0, 1}) {
        const auto trace = Play(scene, false);
        EXPECT_TRUE(Of(trace, "SecretEntered").empty()) << "scene " << scene;
        EXPECT_TRUE(Of(trace, "ChestOpened").empty()) << "scene " << scene;
    }
}

// A straight road along +z as in the trial levels, a secret 4 units to its right at z = 14 turned
// to lead away from it, and the road player with secrets on, the wallet holding 200 gold.
struct BotSecretsInAScene : ::testing::Test {
    fs::path dir;
    std::vector<nlohmann::json> trace;
    float leaderZ = -1000.0f; ///< where the leader stood at the end

    void SetUp() override {
        dir = fs::temp_directory_path() / ("bannerroad-bot-secret-scene-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "content" / "scenes");
    }
    void TearDown() override { fs::remove_all(dir); }

    void Play(const std::string& secret, double seconds) {
        std::ofstream(dir / "content" / "project.json")
            << nlohmann::json{{"base", BR_CONTENT_DIR}, {"buildList", {"scenes/Trial.json"}}}.dump();
        std::ofstream(dir / "content" / "scenes" / "Trial.json") << R"({"name": "Trial", "objects": [
            {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 20], "scale": [80, 1, 100],
             "components": [{"type": "Renderer", "fields": {"kind": "Mesh", "mesh": "Cube", "color": "#78A852"}},
                            {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]},
            {"name": "Walkable", "layer": "Ground", "position": [0, -0.5, 20],
             "components": [{"type": "NavMeshSource", "fields": {"size": [60, 1, 80], "area": "Walkable"}}]},
            )" + secret + R"(,
            {"template": "level/LevelBase", "overrides": [{"path": "Track", "components": [{"type": "SmoothPath",
              "fields": {"waypoints": [[0, 0, -8], [0, 0, 10], [0, 0, 28], [0, 0, 46]]}}]}]},
            {"template": "level/Party"}]})";
        {
            GameSession session;
            Options o;
            o.headless = true;
            o.contentDir = dir / "content";
            o.dataDir = dir / "data";
            o.eventsFile = dir / "events.jsonl";
            o.scene = 0;
            std::ostringstream err;
            testing::internal::CaptureStdout();
            const bool started = session.Start(o, err);
            testing::internal::GetCapturedStdout();
            ASSERT_TRUE(started) << err.str();
            World& world = session.world();
            world.Step(1.0f / 60.0f);
            auto* wallet = game::CurrencyCanvasController::instance(world);
            ASSERT_NE(wallet, nullptr);
            wallet->AddCoin(200);
            RoadPlayer bot(world, session.pointer(), {.secrets = true});
            while (world.time().time < seconds) {
                bot.Step();
                world.Step(1.0f / 60.0f);
            }
            if (const auto* leader = game::PartyView::Of(world).activeHero.get()) leaderZ = leader->transform().position().z;
        }
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) trace.push_back(nlohmann::json::parse(line));
    }
    std::vector<nlohmann::json> Of(const std::string& type) const { return BotSecretsTest::Of(trace, type); }
};

TEST_F(BotSecretsInAScene, AtAMerchantsDeadEndTheStallsSpotsAreBoughtBeforeTheWayBack) {
    ASSERT_NO_FATAL_FAILURE(Play(R"({"template": "secrets/MerchantSecret", "name": "Stall", "position": [4, 0, 14], "rotation": [0, 90, 0]})", 40.0));
    const auto entered = Of("SecretEntered");
    const auto left = Of("SecretLeft");
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0]["secretType"], "Merchant");
    ASSERT_EQ(left.size(), 1u);
    const auto bought = Of("Bought");
    ASSERT_FALSE(bought.empty()) << "200 gold buys a spot of the stall";
    for (const auto& b : bought) {
        EXPECT_GT(b["frame"].get<int>(), entered[0]["frame"].get<int>()) << b["spot"];
        EXPECT_LT(b["frame"].get<int>(), left[0]["frame"].get<int>()) << b["spot"];
    }
    EXPECT_GT(leaderZ, 40.0f) << "on up the road afterwards";
}

TEST_F(BotSecretsInAScene, ASecretWhoseEndCannotBeReachedIsGivenUpAndTheRoadGoesOn) {
    // The chest secret's path runs on 40 units, far past the walkable ground (which ends 30 units
    // right of the road).
    ASSERT_NO_FATAL_FAILURE(Play(R"({"template": "secrets/ChestSecret", "name": "Grove", "position": [4, 0, 14], "rotation": [0, 90, 0],
        "overrides": [{"path": "", "components": [{"type": "SmoothPath", "fields": {"waypoints": [[0, 0, 0], [0, 0, 5], [0, 0, 40]]}}]}]})", 40.0));
    ASSERT_EQ(Of("SecretEntered").size(), 1u) << "it went in";
    EXPECT_EQ(Of("SecretLeft").size(), 1u) << "and back out the way it came";
    EXPECT_GT(leaderZ, 40.0f) << "and gave the path up for the road";
}

} // namespace
} // namespace br::app
