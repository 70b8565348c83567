// The road player and a healing spot, headless: the shipped warrior and ranger walk a straight
// road with the shipped healing spot 3 units off it and gold enough in the wallet. The spot is
// bought only when the party is hurt: a hero below 60 % of its health, or the party below 75 % of
// its total; a party that has lost less walks past it, keeping its gold.
#include "app/GameSession.h"
#include "app/bot/RoadPlayer.h"

#include "economy/CurrencyCanvasController.h"
#include "heroes/PlayerManager.h"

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

struct BotHealing : ::testing::Test {
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("bannerroad-healing-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "content" / "scenes");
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
              "fields": {"waypoints": [[0, 0, -8], [0, 0, 10], [0, 0, 28]]}}]}]},
            {"template": "level/Party",
             "overrides": [{"path": "", "components": [{"type": "PlayerManager", "fields": {"startingHeroes": ["Warrior", "Ranger"]}}]}]},
            {"template": "buyables/HealSpot", "name": "HealSpot", "position": [3, 0, 8]}
          ]})";
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Whether the bot bought the spot, walking the road with each hero's health first set to
    /// `warrior` and `ranger` shares of its most.
    bool Bought(float warrior, float ranger) {
        static int runs = 0;
        const fs::path trace = dir / ("trace" + std::to_string(++runs) + ".jsonl");
        {
            GameSession session;
            Options o;
            o.headless = true;
            o.contentDir = dir / "content";
            o.dataDir = dir / ("data" + std::to_string(runs));
            o.eventsFile = trace;
            o.scene = 0;
            std::ostringstream err;
            testing::internal::CaptureStdout();
            const bool started = session.Start(o, err);
            testing::internal::GetCapturedStdout();
            EXPECT_TRUE(started) << err.str();
            if (!started) return false;
            World& world = session.world();
            world.Step(kDt);
            auto* wallet = game::CurrencyCanvasController::instance(world);
            auto* party = game::PlayerManager::instance(world);
            EXPECT_TRUE(wallet && party && party->party.size() == 2u);
            if (!wallet || !party) return false;
            wallet->AddCoin(50);
            for (const auto& hero : party->party) {
                const bool isWarrior = hero->heroType == game::HeroUnitCore::HeroType::Warrior;
                hero->currentHP = (isWarrior ? warrior : ranger) * hero->maxHP;
            }
            RoadPlayer bot(world, session.pointer(), {});
            while (world.time().time < 15.0) {
                bot.Step();
                world.Step(kDt);
            }
        }
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            const auto l = nlohmann::json::parse(line);
            if (l["type"] == "Bought" && l["spot"] == "HealSpot") return true;
        }
        return false;
    }
};

TEST_F(BotHealing, AHealingSpotIsBoughtOnlyWhenThePartyIsHurt) {
    struct Case {
        float warrior, ranger;
        bool bought;
        const char* why;
    };
    const Case cases[] = {
        {1.0f, 1.0f, false, "at full health"},
        {0.7f, 1.0f, false, "a hero at 70 %, the party well above 75 %"},
        {0.5f, 1.0f, true, "a hero below 60 %"},
        {1.0f, 0.55f, true, "the ranger below 60 %"},
        {0.7f, 0.7f, true, "both above 60 %, the party below 75 %"},
    };
    for (const Case& c : cases) EXPECT_EQ(Bought(c.warrior, c.ranger), c.bought) << c.why;
}

} // namespace
} // namespace br::app
