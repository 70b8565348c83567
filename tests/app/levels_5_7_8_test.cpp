// Levels 5, 7 and 8 fought to their end on Easy, headless, by the road player (app/bot), from an
// empty wallet: the centaurs' forest with its hidden loop, the desert where golems hurl ice that
// slows, and the snowfield's mixed crowds with two stalls and two secrets. Each run shows its
// arenas started and cleared in order, the level won by the last chest, and what only that level
// has: the kinds of enemy it teaches, the stalls opened by the party walking past them, the
// secrets laid off the road where the walkable ground reaches them.
#include "app/GameSession.h"
#include "app/bot/RoadPlayer.h"

#include "economy/loot/MerchantController.h"
#include "flow/LevelEvents.h"
#include "flow/ProgressData.h"
#include "course/track/LevelTrackManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/store/Prefs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace br::app {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct LevelsFiveSevenEight : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<GameSession> session;
    std::vector<nlohmann::json> trace;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("bannerroad-levels578-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        session.reset();
        std::filesystem::remove_all(dir);
    }

    /// Plays build index `scene` on Easy with a fresh store (no gold) until the level ends, plus a
    /// second, or `limit` seconds of game time; the session stays open for looking at the world.
    void Play(int scene, double limit) {
        session = std::make_unique<GameSession>();
        Options o;
        o.headless = true;
        o.contentDir = BR_CONTENT_DIR;
        o.dataDir = dir / "data";
        o.scene = scene;
        o.eventsFile = dir / "events.jsonl";
        std::ostringstream err;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(session->Start(o, err)) << err.str();
        World& world = session->world();
        RoadPlayer player(world, session->pointer(), {});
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
    /// Loads build index `scene` and runs its first frame, nobody at the pointer.
    void Open(int scene) {
        session = std::make_unique<GameSession>();
        Options o;
        o.headless = true;
        o.contentDir = BR_CONTENT_DIR;
        o.dataDir = dir / "data";
        o.scene = scene;
        std::ostringstream err;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(session->Start(o, err)) << err.str();
        session->world().Step(kDt);
        testing::internal::GetCapturedStdout();
    }
    /// A complete walk on the level's walkable ground from the start of its road to within a unit
    /// of `local`, a point in the space of the object `name` (a spot's pad is two units across).
    void ExpectReachable(const std::string& name, const glm::vec3& local) const {
        World& world = session->world();
        const auto* nav = world.service<NavigationWorld>();
        const auto* track = game::LevelTrackManager::instance(world);
        ASSERT_TRUE(nav && nav->hasMesh() && track && track->path.get());
        GameObject* object = world.Find(name);
        ASSERT_NE(object, nullptr) << name;
        const glm::vec3 to = object->transform().TransformPoint(local);
        std::vector<glm::vec3> corners;
        bool complete = false;
        ASSERT_TRUE(nav->CalculatePath(track->path->EvaluatePosition(0.2f), to, corners, &complete))
            << name << " at " << to.x << "," << to.z;
        EXPECT_TRUE(complete) << name << ": (" << local.x << ", " << local.z << ") is walled off from the road";
        ASSERT_FALSE(corners.empty());
        EXPECT_LT(glm::distance(corners.back(), to), 1.0f) << name;
    }
    std::vector<nlohmann::json> Lines(const std::string& type) const {
        std::vector<nlohmann::json> out;
        for (const auto& l : trace)
            if (l["type"] == type) out.push_back(l);
        return out;
    }
    std::set<std::string> EnemyTypes() const {
        std::set<std::string> kinds;
        for (const auto& e : Lines("EnemySpawned")) kinds.insert(e["enemyType"].get<std::string>());
        return kinds;
    }
    /// The arenas started and cleared one after another, Arena1 to ArenaN, the level won after the
    /// last one's chest opened, and the next level stored.
    void ExpectWonThroughArenas(int arenas, int nextIndex) const {
        const auto started = Lines("ArenaStarted");
        const auto cleared = Lines("ArenaEnded");
        ASSERT_EQ(started.size(), static_cast<size_t>(arenas));
        ASSERT_EQ(cleared.size(), static_cast<size_t>(arenas));
        for (int a = 0; a < arenas; ++a) {
            EXPECT_EQ(started[a]["arena"], "Arena" + std::to_string(a + 1));
            EXPECT_EQ(cleared[a]["arena"], started[a]["arena"]);
            if (a > 0) {
                EXPECT_GT(started[a]["t"].get<double>(), cleared[a - 1]["t"].get<double>());
            }
        }
        const auto ended = Lines("LevelEnded");
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_TRUE(ended[0]["success"].get<bool>());
        const auto opened = Lines("ChestOpened");
        ASSERT_FALSE(opened.empty());
        EXPECT_GT(opened.back()["t"].get<double>(), cleared.back()["t"].get<double>());
        EXPECT_NEAR(ended[0]["t"].get<double>() - opened.back()["t"].get<double>(), 2.0, 0.05);
        EXPECT_EQ(Prefs::Of(session->world()).GetInt(game::ProgressData::lastLevelIndexKey, -1), nextIndex);
    }
    /// The stall `name` was opened by the party passing it, and its orbs showed three spots (a spot
    /// bought is gone).
    void ExpectStallOpened(const std::string& name) const {
        GameObject* stall = session->world().Find(name);
        ASSERT_NE(stall, nullptr) << name;
        auto* merchant = stall->GetComponent<game::MerchantController>();
        ASSERT_NE(merchant, nullptr) << name;
        EXPECT_TRUE(merchant->triggered) << name << " is opened by the party walking by";
        int shown = 0;
        for (const auto& entry : merchant->buyables)
            if (!entry.instance || entry.instance->gameObject().activeSelf()) ++shown;
        EXPECT_EQ(shown, 3) << name;
    }
    /// The secret `name` stands in the level, its way in off the road (the party never brushed it).
    void ExpectSecretUntouched(const std::string& name) const {
        EXPECT_NE(session->world().Find(name), nullptr) << name;
        for (const auto& s : Lines("SecretEntered")) EXPECT_NE(s["secret"], name);
    }
};

TEST_F(LevelsFiveSevenEight, LevelFiveIsWonAgainstCentaursAndTrolls) {
    Play(7, 600.0);
    ExpectWonThroughArenas(3, 8);
    EXPECT_EQ(EnemyTypes(), (std::set<std::string>{"Centaur", "Troll"}));
    ExpectSecretUntouched("Hollow");
}

TEST_F(LevelsFiveSevenEight, LevelSevenIsWonAgainstIceGolemsAndScorpions) {
    Play(9, 600.0);
    ExpectWonThroughArenas(3, 10);
    EXPECT_EQ(EnemyTypes(), (std::set<std::string>{"Golem", "Scorpio"}));
    ExpectStallOpened("Merchant");
    ExpectSecretUntouched("Dune");
    // The golems throw ice, not rock: the party is struck now and then (it dodges most throws),
    // and each hero struck is slowed in that very frame.
    int iceHits = 0;
    for (const auto& p : Lines("Projectile")) {
        EXPECT_NE(p["projectile"], "Boulder") << "no golem here throws rock";
        if (p["projectile"] != "IceQuake") continue;
        ++iceHits;
        bool slowed = false;
        for (const auto& s : Lines("StatusEffect"))
            slowed = slowed || (s["kind"] == "Slow" && s["unit"] == p["unit"] && s["frame"] == p["frame"]);
        EXPECT_TRUE(slowed) << p["unit"] << " struck by ice in frame " << p["frame"];
    }
    EXPECT_GT(iceHits, 0);
}

TEST_F(LevelsFiveSevenEight, LevelEightIsWonAgainstAllFiveKindsPastTwoStalls) {
    Play(10, 700.0);
    ExpectWonThroughArenas(4, 11);
    EXPECT_EQ(EnemyTypes(), (std::set<std::string>{"Centaur", "Golem", "Harpie", "Scorpio", "Troll"}));
    ExpectStallOpened("Merchant");
    ExpectStallOpened("Merchant2");
    ExpectSecretUntouched("Snowdrift");
    ExpectSecretUntouched("Ridge");
}

// What stands off the road can be walked to from it: each secret's way to its end (the chest of a
// dead end, the far side of a loop and its stall), each stall's three landings, each hero spot.
TEST_F(LevelsFiveSevenEight, WhatStandsOffTheRoadIsWalkableFromIt) {
    const glm::vec3 landings[] = {{-3.2f, 0, 4.2f}, {0, 0, 5.0f}, {3.2f, 0, 4.2f}};
    const std::vector<std::pair<int, std::vector<std::pair<std::string, glm::vec3>>>> levels = {
        {7, {{"Hollow", {6.5f, 0, 12.0f}}, {"Hollow", {0, 0, 24.0f}}, {"HeroSpot", {0, 0, 0}}}},
        {9, {{"Dune", {0, 0, 14.0f}}, {"HeroSpot", {0, 0, 0}}}},
        {10, {{"Snowdrift", {0, 0, 14.0f}}, {"Ridge", {6.5f, 0, 12.0f}}, {"HeroSpot", {0, 0, 0}}}},
    };
    for (const auto& [scene, places] : levels) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        Open(scene);
        for (const auto& [name, local] : places) ExpectReachable(name, local);
        for (const char* stall : {"Merchant", "Merchant2"}) {
            if (!session->world().Find(stall)) continue;
            for (const glm::vec3& l : landings) ExpectReachable(stall, l);
        }
        session.reset();
    }
}

} // namespace
} // namespace br::app
