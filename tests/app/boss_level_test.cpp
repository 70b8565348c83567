// The boss arena fought to its end, headless, in a small scene laid over the shipped content
// (tests/app/fixtures/boss: a straight road into the boss arena, the three-hero party). A scripted
// finger walks the party in and stands it in front of the boss, where the heroes fight on their
// own; it leads the party out of the way of each blow (a thrown rock once its telegraph is full and
// while it falls, a barrage rock's circle at once) and back; when the boss has broken apart it
// walks onto the chest. No hero may fall. The trace
// must show the whole fight: the boss woken, barrages once it is below half health, its death,
// the chest opened and the level won two seconds later.
#include "app/GameSession.h"

#include "arenas/BossArena.h"
#include "combat/HeavyRockPoolable.h"
#include "combat/SkillshotPoolable.h"
#include "course/CameraManager.h"
#include "economy/loot/ChestController.h"
#include "enemies/BossBrain.h"
#include "flow/GameManager.h"
#include "flow/LevelEvents.h"
#include "heroes/HeroUnitCore.h"
#include "heroes/JoystickManager.h"
#include "heroes/PartyView.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/input/ScriptedInputSource.h"
#include "units/SphereSensorPrimitive.h"
#include "units/UnitSensor.h"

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

glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
/// How far in front of the boss's centre the leader stands: the warrior's sword reaches its stone.
constexpr float kFightDistance = 2.9f;

/// A finger for the boss fight: into the arena, out of the telegraphs, in front of the boss, onto
/// the chest at the end. Steers camera-relative through the pointer, as a person does.
class BossFinger {
public:
    BossFinger(World& world, ScriptedInputSource& pointer) : world_(world), pointer_(pointer) {}

    void Step() {
        const auto* game = game::GameManager::instance(world_);
        const game::HeroUnitCore* leader = game::PartyView::Of(world_).activeHero.get();
        if (!arena_) arena_ = FindArena();
        if (!game || !game->isLevelActive || !leader || !arena_) return LetGo();
        const glm::vec3 at = Flat(leader->transform().position());
        game::BossBrain* boss = arena_->boss.get();
        glm::vec3 goal;
        const bool threat = boss && Threat(at, Flat(boss->transform().position()), goal);
        if (threat) {
            if (glm::length(goal - at) < 0.4f) return LetGo();
            return Steer(at, goal);
        }
        game::ChestController* chest = arena_->chest.get();
        if (boss && boss->dead && chest && !chest->triggered) goal = Flat(chest->transform().position());
        else if (boss) goal = Flat(boss->transform().position()) + glm::vec3(0, 0, -kFightDistance);
        if (glm::length(goal - at) < 0.4f) return LetGo();
        Steer(at, goal);
    }

private:
    game::BossArena* FindArena() {
        std::vector<game::BossArena*> found;
        world_.FindObjectsOfType(found);
        return found.empty() ? nullptr : found.front();
    }
    /// Whether a blow is coming where the party stands, and where to go meanwhile. A thrown
    /// rock's telegraph tracks the leader while it charges, so the party fights on under it and
    /// leaves only once it is full (the aim is fixed then; the rock falls 3 s later), to a point
    /// beside it, and waits there until the rock has landed. A barrage's small circles are left at
    /// once, straight out.
    bool Threat(const glm::vec3& at, const glm::vec3& bossAt, glm::vec3& goal) {
        circles_.clear();
        rings_.clear();
        world_.FindObjectsOfType(rings_);
        for (const game::SkillshotPoolable* ring : rings_) {
            if (ring->insidePool) continue;
            const float radius = ring->transform().localScale.x;
            const bool charging = radius > 3.0f && ring->innerCircle->transform().localScale.x < 0.999f;
            if (!charging) circles_.push_back({Flat(ring->transform().position()), radius});
        }
        rocks_.clear();
        world_.FindObjectsOfType(rocks_);
        for (const game::HeavyRockPoolable* rock : rocks_) {
            const GameObject* mesh = rock->mesh.get();
            const game::UnitSensor* blast = rock->attackSensor.get();
            if (rock->insidePool || !mesh || !mesh->activeSelf() || !blast || blast->sensorPrimitives.empty()) continue;
            const auto* sphere = dynamic_cast<const game::SphereSensorPrimitive*>(blast->sensorPrimitives.front());
            if (sphere) circles_.push_back({Flat(rock->transform().position()), sphere->size});
        }
        for (const auto& [c, radius] : circles_) {
            const float reach = radius + 3.0f; // the heroes trail the leader
            if (glm::length(at - c) > reach) continue;
            if (radius > 3.0f) {
                const float side = c.x > bossAt.x ? -1.0f : 1.0f;
                goal = glm::vec3(c.x + side * (reach + 1.0f), 0.0f, c.z);
            } else {
                glm::vec3 d = at - c;
                if (glm::length(d) < 0.1f) d = {1, 0, 0};
                goal = at + glm::normalize(d) * 3.0f;
            }
            return true;
        }
        return false;
    }
    void Steer(const glm::vec3& at, const glm::vec3& goal) {
        const glm::vec3 want = glm::normalize(goal - at);
        glm::vec3 forward(0, 0, 1);
        if (auto* cams = game::CameraManager::instance(world_); cams && cams->mainCam)
            forward = Flat(cams->mainCam->transform().forward());
        if (glm::dot(forward, forward) < 1e-6f) forward = {0, 0, 1};
        forward = glm::normalize(forward);
        const glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), forward);
        const glm::vec2 base{540.0f, 500.0f};
        const auto* joystick = game::JoystickManager::instance(world_);
        if (held_ && joystick && joystick->inputData.touchState == game::JoystickManager::TouchState::NotTouching)
            return LetGo();
        if (!held_) {
            pointer_.Press(0.0, base);
            held_ = true;
            return;
        }
        pointer_.MoveTo(0.0, base + 220.0f * glm::vec2(glm::dot(want, right), glm::dot(want, forward)));
    }
    void LetGo() {
        if (held_) pointer_.Release(0.0);
        held_ = false;
    }

    World& world_;
    ScriptedInputSource& pointer_;
    game::BossArena* arena_ = nullptr;
    std::vector<game::SkillshotPoolable*> rings_;
    std::vector<game::HeavyRockPoolable*> rocks_;
    std::vector<std::pair<glm::vec3, float>> circles_;
    bool held_ = false;
};

TEST(BossLevel, AScriptedPartyWinsTheBossArenaThroughItsBarragesItsDeathAndItsChest) {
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
        BossFinger finger(world, session.pointer());
        double endedAt = -1.0;
        world.service<game::LevelEvents>()->LevelEnded.Subscribe([&](bool) { endedAt = world.time().time; });
        while (world.time().time < 400.0 && (endedAt < 0.0 || world.time().time < endedAt + 1.0)) {
            finger.Step();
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
