// The shipped golem against the shipped warrior in a level built on the shipped base, headless
// with the event trace: the golem walks into reach, charges its telegraph over the warrior and
// throws. A warrior that stands still takes the boulder where the trace says the throw lands; one
// that walks off as the boulder leaves the golem's hands is not hurt by it, and neither is one
// steered by the road player, which walks out of a ring about to land.
#include "app/GameSession.h"
#include "app/bot/RoadPlayer.h"

#include "combat/CombatEvents.h"
#include "platform/input/ScriptedInputSource.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

namespace br::app {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr double kFlight = 1.0 / 1.5; // the golem's travelSpeed: flight progress per second
constexpr glm::vec2 kStick{540.0f, 500.0f}; // pixels of the headless screen, in the joystick's area

struct GolemFight : ::testing::Test {
    std::filesystem::path dir;
    std::vector<nlohmann::json> trace;
    glm::vec3 warriorAtEnd{0.0f}; ///< where the warrior stood when the run ended

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("bannerroad-golem-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::copy(BR_CONTENT_DIR, dir / "content", std::filesystem::copy_options::recursive);
        // Build index 1 (no game operation loads it) becomes the fight. The road ends where the
        // warrior stands, so a road player has nowhere to walk but out of a ring.
        auto project = nlohmann::json::parse(std::ifstream(dir / "content" / "project.json"));
        project["buildList"][1] = "scenes/GolemFight.json";
        std::ofstream(dir / "content" / "project.json") << project.dump(2);
        std::ofstream(dir / "content" / "scenes" / "GolemFight.json") << R"({
          "name": "GolemFight",
          "objects": [
            {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40],
             "components": [{"type": "Renderer", "fields": {"mesh": "Cube", "color": "#6FA35A"}},
                            {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
                            {"type": "NavMeshSource", "fields": {"shape": "Box", "area": "Walkable", "size": [1, 1, 1]}}]},
            {"template": "level/LevelBase", "overrides": [
              {"path": "Track", "components": [{"type": "SmoothPath", "fields": {"waypoints": [[0, 0, -9], [0, 0, -3]]}}]}]},
            {"template": "level/Party"},
            {"template": "units/Golem", "position": [0, 0, 6], "rotation": [0, 180, 0]}
          ]})";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    enum class Who { Still, SideStep, RoadPlayer };
    /// Runs the fight until the first throw has landed (or 10 s); `SideStep`: the warrior walks
    /// to its right from the frame of the release on, as a player who sees the ring fill would;
    /// `RoadPlayer`: the bot steers.
    void Fight(Who who) {
        const bool dodge = who == Who::SideStep;
        Options o;
        o.headless = true;
        o.contentDir = dir / "content";
        o.dataDir = dir / "data";
        o.eventsFile = dir / "trace.jsonl";
        o.scene = 1;
        {
            GameSession session;
            std::ostringstream err;
            testing::internal::CaptureStdout();
            ASSERT_TRUE(session.Start(o, err)) << err.str();
            World& world = session.world();
            double releasedAt = -1.0;
            world.service<game::CombatEvents>()->SkillshotReleased.Subscribe([&](GameObject&, const glm::vec3&) {
                if (releasedAt >= 0.0) return;
                releasedAt = world.time().time;
                if (dodge) {
                    // A finger goes down on the joystick and, two frames later, pushes it sideways.
                    const double now = session.pointer().lastPollTime();
                    session.pointer().Press(now, kStick);
                    session.pointer().MoveTo(now + 2.5 * kDt, kStick + glm::vec2(220.0f, 0.0f));
                    session.pointer().Release(now + 1.2);
                }
            });
            std::unique_ptr<RoadPlayer> bot;
            if (who == Who::RoadPlayer) bot = std::make_unique<RoadPlayer>(world, session.pointer(), RoadPlayer::Options{});
            while (world.time().time < 10.0 && (releasedAt < 0.0 || world.time().time < releasedAt + kFlight + 0.5)) {
                if (bot) bot->Step();
                world.Step(kDt);
            }
            if (const GameObject* warrior = world.Find("Warrior")) warriorAtEnd = warrior->transform().position();
            testing::internal::GetCapturedStdout();
        }
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);) trace.push_back(nlohmann::json::parse(line));
    }
    std::vector<nlohmann::json> Lines(const std::string& type) const {
        std::vector<nlohmann::json> out;
        for (const auto& l : trace)
            if (l["type"] == type) out.push_back(l);
        return out;
    }
    static double Flat(const nlohmann::json& a, const nlohmann::json& b) {
        return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
    }
};

TEST_F(GolemFight, AWarriorStandingStillIsStruckWhereTheThrowLands) {
    Fight(Who::Still);
    const auto spawned = Lines("HeroSpawned");
    ASSERT_EQ(spawned.size(), 1u);
    const auto throws = Lines("Skillshot");
    ASSERT_EQ(throws.size(), 1u) << "one throw within the time";
    EXPECT_EQ(throws[0]["owner"], "Golem");
    EXPECT_LT(Flat(throws[0]["point"], spawned[0]["position"]), 0.1) << "at the warrior's feet";
    EXPECT_GT(throws[0]["t"].get<double>(), 1.6) << "one charge of 1.6 s after it came into reach";

    const auto hits = Lines("Projectile");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]["unit"], "Warrior");
    EXPECT_EQ(hits[0]["projectile"], "Boulder");
    EXPECT_EQ(hits[0]["damage"].get<double>(), 3.0);
    EXPECT_NEAR(hits[0]["t"].get<double>() - throws[0]["t"].get<double>(), kFlight, 2.0 * kDt);
    const auto damaged = Lines("UnitDamaged");
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(damaged[0]["unit"], "Warrior");
    EXPECT_EQ(damaged[0]["hp"].get<double>(), 15.0) << "18 less the boulder's 3";
}

TEST_F(GolemFight, AWarriorWhoWalksOffAsTheBoulderLeavesIsNotHurt) {
    Fight(Who::SideStep);
    const auto throws = Lines("Skillshot");
    ASSERT_EQ(throws.size(), 1u);
    EXPECT_EQ(throws[0]["owner"], "Golem");
    EXPECT_TRUE(Lines("Projectile").empty()) << "the boulder found nobody in its circle";
    EXPECT_TRUE(Lines("UnitDamaged").empty());
    const nlohmann::json stood = {warriorAtEnd.x, warriorAtEnd.y, warriorAtEnd.z};
    EXPECT_GT(Flat(stood, throws[0]["point"]), 1.0 + 0.45) << "its body is clear of the blast's radius of 1";
}

TEST_F(GolemFight, TheRoadPlayerWalksItsLeaderOutOfTheRingBeforeTheBoulderLands) {
    Fight(Who::RoadPlayer);
    const auto throws = Lines("Skillshot");
    ASSERT_EQ(throws.size(), 1u);
    EXPECT_TRUE(Lines("Projectile").empty()) << "the boulder found nobody in its circle";
    for (const auto& d : Lines("UnitDamaged")) EXPECT_NE(d["unit"], "Warrior") << d.dump();
    // Once the ring is gone the leader goes back to where the road ends, which is where it was thrown at.
}

} // namespace
} // namespace br::app
