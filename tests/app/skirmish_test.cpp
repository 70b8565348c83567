// Two melee units walk to each other and fight until one dies: the shipped unit template with its
// sensors, mover, attack, flashes, HP bar and death effect, in a level built on the shipped base.
// Headless, the trace must show the hits at the attack cooldown's rhythm; in the window (offscreen
// without a display) a picture taken mid-fight shows both units and their bars.
#include "app/GameSession.h"

#include "combat/HarpieAttack.h"
#include "pooling/PoolingManager.h"
#include "units/BaseBrain.h"
#include "units/UnitCore.h"
#include "units/UnitMover.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#ifdef BR_HAS_WINDOW
#include "platform/window/FrontEnd.h"
#include <stb/stb_image.h>
#endif

namespace br::game {
namespace {

/// The simplest brain there is: walk to whatever the sensor found.
class ChaseBrain final : public BaseBrain {
    BR_COMPONENT(ChaseBrain)
public:
    void DoUpdate() override {
        if (UnitCore* t = target(); t && mover) mover->SetDestination(t->transform().position());
    }
};

struct Skirmish : ::testing::Test {
    std::filesystem::path dir;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("bannerroad-skirmish-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::copy(BR_CONTENT_DIR, dir / "content", std::filesystem::copy_options::recursive);
        // Build index 1 (no game operation loads it) becomes the arena.
        auto project = nlohmann::json::parse(std::ifstream(dir / "content" / "project.json"));
        project["buildList"][1] = "scenes/Skirmish.json";
        std::ofstream(dir / "content" / "project.json") << project.dump(2);
        std::ofstream(dir / "content" / "scenes" / "Skirmish.json") << R"({
          "name": "Skirmish",
          "objects": [
            {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "scale": [24, 1, 24],
             "components": [{"type": "Renderer", "fields": {"mesh": "Cube", "color": "#6FA35A"}},
                            {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
                            {"type": "NavMeshSource", "fields": {"shape": "Box", "area": "Walkable", "size": [1, 1, 1]}}]},
            {"template": "level/LevelBase"},
            {"template": "units/MeleeTroll", "name": "Red", "position": [3, 0, 0]},
            {"template": "units/MeleeTroll", "name": "Blue", "layer": "Hero", "position": [-3, 0, 0],
             "overrides": [
               {"path": "", "components": [{"type": "MeleeAttack", "fields": {"damage": 3}}]},
               {"path": "Model/Rig/Torso/Shoulders", "components": [{"type": "Renderer", "fields": {"color": "#3A6FD8"}}]},
               {"path": "Model/Rig/Torso/Belly", "components": [{"type": "Renderer", "fields": {"color": "#3A6FD8"}}]},
               {"path": "TargetSensor", "components": [{"type": "UnitSensor", "fields": {"targetLayers": ["Enemy"]}}]},
               {"path": "AttackSensor", "components": [{"type": "UnitSensor", "fields": {"targetLayers": ["Enemy"]}}]}]}
          ]})";
        TypeRegistry::Get().Register<ChaseBrain>();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    app::Options Arena() {
        app::Options o;
        o.contentDir = dir / "content";
        o.dataDir = dir / "data";
        o.eventsFile = dir / "trace.jsonl";
        o.scene = 1;
        return o;
    }
    static void GiveBrains(World& world) {
        for (const char* name : {"Red", "Blue"}) {
            GameObject* unit = world.Find(name);
            ASSERT_NE(unit, nullptr) << name;
            // Added after creation, so the companions that find a brain on creation are told here.
            auto* brain = unit->AddComponent<ChaseBrain>();
            brain->unitSensor = unit->transform().Find("TargetSensor")->gameObject().GetComponent<UnitSensor>();
            auto* mover = unit->GetComponent<UnitMover>();
            brain->UnitSensedEvent.Subscribe(mover, &UnitMover::OnUnitSensed);
            unit->GetComponent<UnitCore>()->brain = brain;
        }
    }
    std::vector<nlohmann::json> Trace(const char* type) {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto e = nlohmann::json::parse(line);
            if (e["type"] == type) out.push_back(e);
        }
        return out;
    }
};

TEST_F(Skirmish, HitsLandAtTheCooldownsRhythmUntilTheWeakerUnitDies) {
    {
        app::GameSession session;
        std::ostringstream err;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(session.Start(Arena(), err)) << err.str();
        GiveBrains(session.world());
        while (session.world().time().time < 20.0) session.world().Step(1.0f / 60.0f);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(session.world().Find("Red"), nullptr) << "Red died and its object went";
        EXPECT_NE(session.world().Find("Blue"), nullptr);
    }
    std::map<std::string, std::vector<double>> hits;
    for (auto& e : Trace("UnitDamaged")) hits[e["unit"]].push_back(e["t"].get<double>());
    // A fresh player is on Easy, where the troll's brain starts it at three quarters of its 12:
    // Red takes 3 per hit from 9, and the third hit kills it. Hits come one cooldown (1.5 s,
    // counted down in whole frames) apart.
    ASSERT_EQ(hits["Red"].size(), 3u);
    for (std::size_t i = 1; i < hits["Red"].size(); ++i) {
        const double gap = hits["Red"][i] - hits["Red"][i - 1];
        EXPECT_GE(gap, 1.5 - 1e-6);
        EXPECT_LE(gap, 1.5 + 2.0 / 60.0);
    }
    EXPECT_GE(hits["Blue"].size(), 3u);
    const auto deaths = Trace("UnitDied");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["unit"], "Red");
    EXPECT_DOUBLE_EQ(deaths[0]["t"].get<double>(), hits["Red"].back());
    EXPECT_LE(deaths[0]["hp"].get<double>(), 0.0);
}

// The shipped harpy before a party of the shipped warrior and ranger, on Easy (a fresh player):
// the harpy closes in and flings its fans of feathers; the ranger's arrows answer.
struct HarpySkirmish : Skirmish {
    void SetUp() override {
        Skirmish::SetUp();
        std::ofstream(dir / "content" / "scenes" / "Skirmish.json") << R"({
          "name": "Skirmish",
          "objects": [
            {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "scale": [30, 1, 30],
             "components": [{"type": "Renderer", "fields": {"mesh": "Cube", "color": "#6FA35A"}},
                            {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
                            {"type": "NavMeshSource", "fields": {"shape": "Box", "area": "Walkable", "size": [1, 1, 1]}}]},
            {"template": "level/LevelBase"},
            {"template": "level/Party", "position": [0, 0, 3],
             "overrides": [{"path": "", "components": [{"type": "PlayerManager", "fields": {"startingHeroes": ["Warrior", "Ranger"]}}]}]},
            {"template": "units/Harpy", "position": [0, 0, 9], "rotation": [0, 180, 0]}
          ]})";
    }
};

TEST_F(HarpySkirmish, FeathersHurtTheHeroesByTheirDamageAndArrowsOnlyTheHarpy) {
    std::size_t most = 0; // feathers in flight at once
    int fans = 0;
    {
        app::GameSession session;
        std::ostringstream err;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(session.Start(Arena(), err)) << err.str();
        World& world = session.world();
        GameObject* harpy = world.Find("Harpy");
        ASSERT_NE(harpy, nullptr);
        auto* fan = harpy->GetComponent<HarpieAttack>();
        ASSERT_NE(fan, nullptr);
        fan->AttackEvent.Subscribe([&fans](const UnitList&) { ++fans; });
        Pool* feathers = PoolingManager::instance(world)->GetPool(fan->projectile);
        ASSERT_NE(feathers, nullptr) << "the level's pools hold the feathers";
        while (world.time().time < 12.0) {
            world.Step(1.0f / 60.0f);
            most = std::max(most, feathers->actives.size());
        }
        testing::internal::GetCapturedStdout();
    }
    EXPECT_GE(fans, 1);
    EXPECT_GE(most, 3u) << "each fan is three feathers";

    // The harpy's feathers deal 1 each; the warrior has 18 health, the ranger 14.
    const std::map<std::string, float> heroHP = {{"Warrior", 18.0f}, {"Ranger", 14.0f}};
    int featherHits = 0, arrowHits = 0;
    for (auto& e : Trace("Projectile")) {
        const std::string shot = e["projectile"], unit = e["unit"];
        if (shot.find("Feather") != std::string::npos) {
            ++featherHits;
            EXPECT_TRUE(heroHP.count(unit)) << unit << " hit by a feather";
            EXPECT_EQ(e["damage"].get<double>(), 1.0);
        } else if (shot.find("Arrow") != std::string::npos) {
            ++arrowHits;
            EXPECT_EQ(unit, "Harpy") << "arrows never hit a hero";
        }
    }
    EXPECT_GE(featherHits, 1);
    EXPECT_GE(arrowHits, 1);
    // The first blow each hero takes is one feather: health drops from full by exactly 1.
    std::map<std::string, double> firstHP;
    for (auto& e : Trace("UnitDamaged"))
        if (heroHP.count(e["unit"]) && !firstHP.count(e["unit"])) {
            EXPECT_EQ(e["amount"].get<double>(), 1.0);
            firstHP[e["unit"]] = e["hp"].get<double>();
        }
    ASSERT_FALSE(firstHP.empty()) << "a hero was hurt";
    for (auto& [hero, hp] : firstHP) EXPECT_EQ(hp, heroHP.at(hero) - 1.0) << hero;

    // Three arrows of 2 bring down its 6 health (three quarters of 8); it drops 1 to 3 coins.
    const auto deaths = Trace("UnitDied");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["unit"], "Harpy");
    EXPECT_EQ(arrowHits, 3);
    int coins = 0;
    for (auto& e : Trace("LootDropped")) coins += e["item"].get<std::string>().find("Coin") != std::string::npos;
    EXPECT_GE(coins, 1);
    EXPECT_LE(coins, 3);
}

#ifdef BR_HAS_WINDOW
TEST_F(Skirmish, APictureMidFightShowsBothUnitsAndTheirBars) {
    const auto file = dir / "skirmish.png";
    WindowedFrontEnd front; // outlives the session's world
    FrontEndOptions fo;
    fo.size = {640, 360};
    fo.screenshot = file;
    fo.seconds = 2.35; // just after the first blows: both bars down, numbers in the air
    fo.offscreenOnly = true; // a real window could lose focus to another test's, and focus loss pauses the game
    std::ostringstream err;
    ASSERT_TRUE(front.Open(fo, err)) << err.str();
    app::GameSession session;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(session.Start(Arena(), err, {&front.inputSource(), &front.audioDevice()})) << err.str();
    GiveBrains(session.world());
    front.Install(session.world());
    EXPECT_EQ(front.Run(session.world(), fo, {}, err), 0) << err.str();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(Trace("UnitDamaged").empty()) << "the fight had begun";

    int w = 0, h = 0, n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> px(stbi_load(file.c_str(), &w, &h, &n, 4), stbi_image_free);
    ASSERT_TRUE(px);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    int blue = 0, barRed = 0;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = px.get() + i * 4;
        blue += p[2] > 150 && p[0] < 90;             // Blue's body
        barRed += p[0] > 180 && p[1] < 90 && p[2] < 90; // the health fills
    }
    EXPECT_GT(blue, 200) << "the blue unit is in view";
    EXPECT_GT(barRed, 10) << "the HP bars show";
    if (const char* keep = std::getenv("BR_KEEP_PICTURES")) std::filesystem::copy_file(file, std::filesystem::path(keep) / "skirmish.png", std::filesystem::copy_options::overwrite_existing);
}
#endif

} // namespace
} // namespace br::game
