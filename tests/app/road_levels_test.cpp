// The road levels as shipped, played headless: the camera rides the track of every level scene,
// a drag walks the tutorial's leader down its road through both hint zones, and level 1's
// walkable ground carries a path from one end of the road to the other.
#include "app/GameSession.h"

#include "course/CameraManager.h"
#include "course/track/CamPathFollower.h"
#include "course/track/LevelTrackManager.h"
#include "heroes/PartyView.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

namespace br::app {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct RoadLevelsTest : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<GameSession> session = std::make_unique<GameSession>();

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("bannerroad-road-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    /// Starts `scene` headless, optionally played by the timeline `input`.
    void Start(int scene, const std::string& input = {}) {
        Options o;
        o.headless = true;
        o.contentDir = BR_CONTENT_DIR;
        o.dataDir = dir / "data";
        o.scene = scene;
        if (!input.empty()) {
            o.inputFile = dir / "input.jsonl";
            std::ofstream(*o.inputFile) << input;
        }
        std::ostringstream err;
        testing::internal::CaptureStdout();
        const bool started = session->Start(o, err);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(started) << err.str();
    }
    World& world() { return session->world(); }
    void RunUntil(double seconds) {
        while (world().time().time < seconds) world().Step(kDt);
    }
    game::HeroUnitCore* leader() { return world().service<game::PartyView>()->activeHero.get(); }
    /// The road's heading where the camera tracks the leader.
    glm::vec3 RoadHeading() {
        glm::vec3 pos(0.0f), heading(0.0f);
        game::LevelTrackManager::instance(world())->GetPositionAndHeadingForPlayer(pos, heading);
        return heading;
    }
};

// In every level scene the view shown once the level runs is the rig that follows the road, and
// it sits above the leader and behind it along the road.
TEST_F(RoadLevelsTest, EveryLevelShowsTheRigThatRidesBehindTheLeader) {
    for (int scene = 2; scene <= 12; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        session = std::make_unique<GameSession>();
        Start(scene);
        RunUntil(3.0);
        auto* rig = game::CamPathFollower::instance(world());
        auto* cams = game::CameraManager::instance(world());
        ASSERT_TRUE(rig && cams && leader());
        ASSERT_NE(cams->mainCam.get(), nullptr);
        const auto* brain = cams->mainCam->GetComponent<CameraBrain>();
        ASSERT_NE(brain, nullptr);
        ASSERT_NE(brain->activeCamera(), nullptr);
        EXPECT_EQ(&brain->activeCamera()->gameObject(), &rig->gameObject()) << "the game view is the rig's";
        const glm::vec3 toLeader = leader()->transform().position() - rig->transform().position();
        EXPECT_LT(toLeader.y, -8.0f) << "above the leader";
        EXPECT_GT(glm::dot(toLeader, RoadHeading()), 6.0f) << "behind it along the road";
    }
}

// A finger held up the screen walks the tutorial's leader down the curving road: the first zone
// swaps the drag hint for the fight hint, the second takes that away; the camera keeps behind the
// leader all the way and the leader never steps off the walkable ground.
TEST_F(RoadLevelsTest, ADragWalksTheTutorialsLeaderThroughBothHintsWithTheCameraBehind) {
    Start(2, R"({"time": 1.0, "event": "press", "x": 540, "y": 500}
{"time": 1.0, "event": "drag", "until": 1.2, "x": 540, "y": 716}
{"time": 16.0, "event": "release"}
)");
    RunUntil(0.9);
    ASSERT_NE(leader(), nullptr);
    GameObject* hint1 = world().Find("Hint1");
    GameObject* hint2 = world().Find("Hint2");
    ASSERT_TRUE(hint1 && hint2);
    const Image* drag = hint1->transform().Find("Picture")->gameObject().GetComponent<Image>();
    const Image* fight = hint2->transform().Find("Picture")->gameObject().GetComponent<Image>();
    ASSERT_TRUE(drag && fight);
    EXPECT_GT(drag->alpha(), 0.9f) << "the drag hint shows from the start";
    EXPECT_LT(fight->alpha(), 0.1f);

    const auto* nav = world().service<NavigationWorld>();
    ASSERT_TRUE(nav && nav->hasMesh());
    const Transform& cam = game::CamPathFollower::instance(world())->transform();
    const glm::vec3 camStart = cam.position();
    const glm::vec3 leaderStart = leader()->transform().position();
    float fightPeak = 0.0f;
    double dragGoneAt = -1.0, fightGoneAt = -1.0;
    for (int frame = 0; world().time().time < 17.0; ++frame) {
        world().Step(kDt);
        ASSERT_NE(leader(), nullptr);
        const glm::vec3 p = leader()->transform().position();
        glm::vec3 onMesh(0.0f);
        ASSERT_TRUE(nav->SamplePosition(p, 0.5f, onMesh)) << "off the walkable ground at " << p.x << "," << p.z;
        ASSERT_LT(glm::length(glm::vec2(onMesh.x - p.x, onMesh.z - p.z)), 0.1f) << "beside the mesh";
        if (dragGoneAt < 0 && drag->alpha() < 0.01f) dragGoneAt = world().time().time;
        fightPeak = std::max(fightPeak, fight->alpha());
        if (fightGoneAt < 0 && fightPeak > 0.99f && fight->alpha() < 0.01f) fightGoneAt = world().time().time;
        if (frame % 30 == 0 && world().time().time > 3.0) {
            const glm::vec3 toLeader = p - cam.position();
            EXPECT_GT(glm::dot(toLeader, RoadHeading()), 0.0f) << "camera ahead of the leader at " << p.z;
        }
    }
    EXPECT_GT(dragGoneAt, 0.0) << "the first zone faded the drag hint out";
    EXPECT_GT(fightPeak, 0.99f) << "and the fight hint in";
    EXPECT_GT(fightGoneAt, dragGoneAt) << "the second zone, further on, faded it out again";
    const glm::vec3 walked = leader()->transform().position() - leaderStart;
    EXPECT_GT(glm::length(walked), 30.0f);
    EXPECT_GT(glm::length(cam.position() - camStart), 30.0f) << "the camera came along";
}

// Level 1's walkable ground reaches from the start of the road to its end, and no further than a
// few units to either side of it.
TEST_F(RoadLevelsTest, LevelOnesRoadIsWalkableEndToEndAndBoundedBesideIt) {
    Start(3);
    world().Step(kDt);
    const auto* nav = world().service<NavigationWorld>();
    const auto* track = game::LevelTrackManager::instance(world());
    ASSERT_TRUE(nav && nav->hasMesh() && track && track->path.get());
    const SmoothPath& road = *track->path;
    const glm::vec3 from = road.EvaluatePosition(0.2f);
    const glm::vec3 to = road.EvaluatePosition(road.maxPosition() - 0.2f);
    std::vector<glm::vec3> corners;
    bool complete = false;
    ASSERT_TRUE(nav->CalculatePath(from, to, corners, &complete));
    EXPECT_TRUE(complete);
    ASSERT_FALSE(corners.empty());
    EXPECT_LT(glm::distance(corners.back(), to), 0.5f);
    EXPECT_GT(glm::distance(from, to), 200.0f) << "a road of a real level's length";

    // Off to the side, between the arenas, there is nothing to stand on.
    for (float s : {1.5f, 7.0f, 10.5f}) {
        const glm::vec3 c = road.EvaluatePosition(s);
        const glm::vec3 h = glm::normalize(road.EvaluatePosition(s + 0.01f) - c);
        const glm::vec3 side(h.z, 0.0f, -h.x);
        glm::vec3 hit(0.0f);
        EXPECT_FALSE(nav->SamplePosition(c + 20.0f * side, 3.0f, hit)) << "right of the road at " << s;
        EXPECT_FALSE(nav->SamplePosition(c - 20.0f * side, 3.0f, hit)) << "left of the road at " << s;
        EXPECT_TRUE(nav->SamplePosition(c, 0.5f, hit)) << "on the road at " << s;
    }
}

} // namespace
} // namespace br::app
