// The shipped road levels' scenery seen from every pose the game's camera takes while the road
// player plays them (and the home menu's, where nobody plays): the road lies along the very path
// it is built from (the camera's track in a level), and the ground never
// ends in view: the far plane never cuts ground that has not yet melted into the horizon, and
// wherever the camera looks during play the ground is still its own colour.
#include "app/GameSession.h"
#include "app/bot/RoadPlayer.h"

#include "course/track/LevelTrackManager.h"
#include "course/track/RoadMesh.h"
#include "flow/LevelEvents.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/fx/GroundDisc.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <filesystem>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace br::app {
namespace {

struct Pose {
    glm::vec3 position;
    glm::quat rotation;
    float fieldOfView, farPlane;
};

struct SceneryTest : ::testing::TestWithParam<int> {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("bannerroad-scenery-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_P(SceneryTest, TheRoadFollowsTheTrackAndTheGroundNeverEndsInAnyCameraPose) {
    GameSession session;
    Options o;
    o.headless = true;
    o.contentDir = BR_CONTENT_DIR;
    o.dataDir = dir / "data";
    o.scene = GetParam();
    std::ostringstream err;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(session.Start(o, err)) << err.str();
    World& world = session.world();
    const bool level = GetParam() != 13; // home: a still menu camera over a road of its own
    RoadPlayer player(world, session.pointer(), {.buy = true});
    double endedAt = -1.0; // the win camera's pose counts too: play on a little past the end
    if (auto* events = world.service<game::LevelEvents>())
        events->LevelEnded.Subscribe([&](bool) { endedAt = world.time().time; });
    std::vector<Pose> poses;
    std::vector<Camera*> cameras;
    const int frames = level ? 60 * 600 : 120;
    for (int frame = 0; frame < frames && (endedAt < 0.0 || world.time().time < endedAt + 3.0); ++frame) {
        if (level) player.Step();
        world.Step(1.0f / 60.0f);
        if (frame % 20 != 0) continue;
        cameras.clear();
        world.FindObjectsOfType(cameras);
        for (Camera* c : cameras)
            if (c->gameObject().GetComponent<CameraBrain>())
                poses.push_back({c->transform().position(), c->transform().rotation(), c->fieldOfView, c->farClipPlane});
    }
    testing::internal::GetCapturedStdout();
    ASSERT_GT(poses.size(), level ? 50u : 5u);

    // The road: every vertex (short of the run-out past the ends) within its half-width and
    // verge of the track the camera follows.
    std::vector<game::RoadMesh*> roads;
    world.FindObjectsOfType(roads);
    ASSERT_EQ(roads.size(), 1u);
    ASSERT_TRUE(roads[0]->mesh());
    const SmoothPath* followed = roads[0]->path.get();
    if (level) {
        const auto* track = game::LevelTrackManager::instance(world);
        ASSERT_TRUE(track && track->path.get());
        EXPECT_TRUE(!followed || followed == track->path.get()) << "a level's road is its track";
        followed = track->path.get();
    }
    ASSERT_NE(followed, nullptr);
    const SmoothPath& path = *followed;
    const float reach = roads[0]->width * 0.5f + roads[0]->verge + game::RoadMesh::kVergeWobble + 0.05f;
    int alongside = 0;
    for (const MeshVertex& v : roads[0]->mesh()->vertices) {
        const glm::vec3 p = glm::vec3(roads[0]->transform().localToWorld() * glm::vec4(v.position, 1.0f));
        const float t = path.FindClosestPoint(p, 0, -1, 10);
        if (t <= 0.001f || t >= path.maxPosition() - 0.001f) continue; // the run-out
        const glm::vec3 c = path.EvaluatePosition(t);
        ASSERT_LE(glm::length(glm::vec2(p.x - c.x, p.z - c.z)), reach) << "vertex at " << p.x << ", " << p.z;
        ++alongside;
    }
    EXPECT_GT(alongside, 100);

    std::vector<GroundDisc*> discs;
    world.FindObjectsOfType(discs);
    ASSERT_EQ(discs.size(), 1u);
    const GroundDisc& disc = *discs[0];
    const glm::vec3 centre = disc.transform().position();
    int looked = 0;
    for (const Pose& pose : poses) {
        for (const float aspect : {540.0f / 960.0f, 1280.0f / 720.0f}) {
            const float tanV = std::tan(glm::radians(pose.fieldOfView) * 0.5f), tanH = tanV * aspect;
            for (int i = -4; i <= 4; ++i)
                for (int j = -4; j <= 4; ++j) {
                    const glm::vec3 ray =
                        pose.rotation * glm::normalize(glm::vec3(tanH * static_cast<float>(i) / 4.0f,
                                                                 tanV * static_cast<float>(j) / 4.0f, 1.0f));
                    if (ray.y >= -1e-4f) continue; // sky
                    const float along = (pose.position.y - centre.y) / -ray.y;
                    const glm::vec3 hit = pose.position + ray * along;
                    const float fromCentre = glm::length(glm::vec2(hit.x - centre.x, hit.z - centre.z));
                    // Depth along the view axis is what the far plane cuts.
                    const float depth = along * glm::dot(ray, pose.rotation * glm::vec3(0, 0, 1));
                    if (depth > pose.farPlane) {
                        ASSERT_EQ(disc.Opacity(fromCentre), 0.0f) << "the far plane cuts ground that still shows";
                    }
                    if (i == 0 && j == 0) {
                        EXPECT_EQ(disc.Opacity(fromCentre), 1.0f) << "the ground the camera looks at has begun to fade";
                        ++looked;
                    }
                }
        }
    }
    EXPECT_GT(looked, level ? 50 : 5);
}

INSTANTIATE_TEST_SUITE_P(Shipped, SceneryTest, ::testing::Values(2, 3, 13), [](const ::testing::TestParamInfo<int>& p) {
    return p.param == 2 ? "Tutorial" : (p.param == 3 ? "Level1" : "Home");
});

} // namespace
} // namespace br::app
