// The shipped centaur before a party of the shipped warrior and ranger, on Easy (a fresh player),
// headless: it throws its glaive at the warrior through its telegraph, the glaive cuts the warrior
// where the telegraph lay and flies back into the hand (the trace's "GlaiveCaught"); with the
// glaive away it stomps, and with it back in hand it sweeps. The centaur is given 60 health so that it lives through all three.
#include "app/GameSession.h"

#include "enemies/CentaurBrain.h"
#include "pooling/PoolingManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace br::game {
namespace {

struct CentaurFight : ::testing::Test {
    std::filesystem::path dir;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("bannerroad-centaur-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::copy(BR_CONTENT_DIR, dir / "content", std::filesystem::copy_options::recursive);
        // Build index 1 (no game operation loads it) becomes the field.
        auto project = nlohmann::json::parse(std::ifstream(dir / "content" / "project.json"));
        project["buildList"][1] = "scenes/CentaurFight.json";
        std::ofstream(dir / "content" / "project.json") << project.dump(2);
        std::ofstream(dir / "content" / "scenes" / "CentaurFight.json") << R"({
          "name": "CentaurFight",
          "objects": [
            {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40],
             "components": [{"type": "Renderer", "fields": {"mesh": "Cube", "color": "#6FA35A"}},
                            {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
                            {"type": "NavMeshSource", "fields": {"shape": "Box", "area": "Walkable", "size": [1, 1, 1]}}]},
            {"template": "level/LevelBase"},
            {"template": "level/Party",
             "overrides": [{"path": "", "components": [{"type": "PlayerManager", "fields": {"startingHeroes": ["Warrior", "Ranger"]}}]}]},
            {"template": "units/Centaur", "position": [1, 0, 4], "rotation": [0, 180, 0],
             "overrides": [{"path": "", "components": [{"type": "UnitCore", "fields": {"maxHP": 60}}]}]}
          ]})";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<nlohmann::json> Trace() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
};

/// The hero damage lines that come with a sound of `clip` (the same frame): the move's blows.
std::vector<nlohmann::json> BlowsWith(const std::vector<nlohmann::json>& trace, const std::string& clip) {
    std::vector<nlohmann::json> out;
    for (const auto& s : trace) {
        if (s["type"] != "Sound" || s["clip"] != clip) continue;
        for (const auto& d : trace)
            if (d["type"] == "UnitDamaged" && d["frame"] == s["frame"] && d["unit"] != "Centaur") out.push_back(d);
    }
    return out;
}

TEST_F(CentaurFight, TheCentaurThrowsStompsAndSweepsAndItsGlaiveComesBackToItsHand) {
    std::vector<double> backInHand; // game times at which the glaive was seen back in hand
    {
        app::GameSession session;
        app::Options o;
        o.contentDir = dir / "content";
        o.dataDir = dir / "data";
        o.eventsFile = dir / "trace.jsonl";
        o.scene = 1;
        std::ostringstream err;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(session.Start(o, err)) << err.str();
        World& world = session.world();
        GameObject* centaur = world.Find("Centaur");
        ASSERT_NE(centaur, nullptr);
        Ref<CentaurBrain> brain = centaur->GetComponent<CentaurBrain>();
        ASSERT_TRUE(brain);
        Pool* glaives = PoolingManager::instance(world)->GetPool(brain->glaiveRecipe);
        ASSERT_NE(glaives, nullptr) << "the level's pools hold the glaives";
        bool away = false;
        while (world.time().time < 20.0 && brain) {
            world.Step(1.0f / 60.0f);
            if (!brain) break;
            if (!brain->hasGlaive) {
                away = true;
                EXPECT_FALSE(brain->glaiveTransform->activeSelf()) << "the glaive in hand hides while it flies";
                EXPECT_EQ(glaives->actives.size(), 1u);
            } else if (away) {
                away = false;
                backInHand.push_back(world.time().time);
                EXPECT_TRUE(brain->glaiveTransform->activeSelf());
                EXPECT_TRUE(glaives->actives.empty()) << "the thrown glaive went back to its pool";
            }
        }
        testing::internal::GetCapturedStdout();
    }
    const auto trace = Trace();
    glm::vec3 warrior{0.0f};
    std::vector<nlohmann::json> throws;
    for (const auto& l : trace) {
        if (l["type"] == "HeroSpawned" && l["hero"] == "Warrior")
            warrior = {l["position"][0].get<float>(), l["position"][1].get<float>(), l["position"][2].get<float>()};
        if (l["type"] == "Skillshot") throws.push_back(l);
    }
    ASSERT_FALSE(throws.empty()) << "the centaur threw its glaive";
    const auto& first = throws.front();
    EXPECT_EQ(first["owner"], "Centaur");
    const glm::vec3 point{first["point"][0].get<float>(), first["point"][1].get<float>(), first["point"][2].get<float>()};
    EXPECT_LT(glm::distance(glm::vec2(point.x, point.z), glm::vec2(warrior.x, warrior.z)), 0.5f)
        << "the telegraph settled on the warrior, who stands still";
    EXPECT_NEAR(point.y, warrior.y + 1.05f, 0.05f) << "aimed a unit above the telegraph";
    EXPECT_EQ(BlowsWith(trace, "GlaiveThrow").size(), 0u) << "the throw itself hurts nobody";

    // The glaive's cuts: 1 each, on the warrior, after the release and before the glaive is back.
    ASSERT_FALSE(backInHand.empty()) << "the glaive came back to the hand";
    const double released = first["t"].get<double>();
    int cuts = 0;
    for (const auto& l : trace)
        if (l["type"] == "UnitDamaged" && l["unit"] == "Warrior" && l["t"].get<double>() > released &&
            l["t"].get<double>() < backInHand.front())
            cuts += l["amount"].get<double>() == 1.0;
    EXPECT_GE(cuts, 2) << "it spun at the warrior for a second";

    // The trace tells the catch, after the throw, in the frame the glaive was seen back in hand.
    const nlohmann::json* caught = nullptr;
    for (const auto& l : trace)
        if (l["type"] == "GlaiveCaught") {
            caught = &l;
            break;
        }
    ASSERT_NE(caught, nullptr);
    EXPECT_EQ((*caught)["owner"], "Centaur");
    EXPECT_GT((*caught)["t"].get<double>(), released);
    EXPECT_NEAR((*caught)["t"].get<double>(), backInHand.front(), 1e-6);

    const auto stomps = BlowsWith(trace, "CentaurStomp");
    ASSERT_FALSE(stomps.empty()) << "a stomp hurt a hero";
    for (const auto& s : stomps) EXPECT_EQ(s["amount"].get<double>(), 1.5);
    const auto sweeps = BlowsWith(trace, "CentaurSweep");
    ASSERT_FALSE(sweeps.empty()) << "a sweep hurt a hero";
    for (const auto& s : sweeps) {
        EXPECT_EQ(s["amount"].get<double>(), 2.0);
        EXPECT_GT(s["t"].get<double>(), backInHand.front()) << "a sweep needs the glaive in hand";
    }
}

} // namespace
} // namespace br::game
