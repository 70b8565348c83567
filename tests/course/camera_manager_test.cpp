/*
 * Checks that the camera manager picks a view by rewriting priorities, and that starting the game
 * switches from the menu view to the game view. The fixture builds a world with a game manager, a
 * camera brain and four virtual cameras. One test calls SetCam directly; the other goes through
 * StartGame and steps the world so the brain can act on the new priorities.
 */
#include "app/catalogue/GameServices.h"
#include "course/CameraManager.h"
#include "course/CourseTypes.h"
#include "flow/Analytics.h"
#include "flow/FlowTypes.h"
#include "flow/GameManager.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraSystem.h"
#include "platform/runtime/StandardServices.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace br::game {
namespace {

using CamType = CameraManager::CamType;

struct CameraManagerTest : ::testing::Test {
    std::unique_ptr<World> world = std::make_unique<World>();
    GameManager* gm = nullptr;
    CameraManager* cams = nullptr;
    std::array<VirtualCamera*, 4> views{};
    CameraBrain* brain = nullptr;

    void SetUp() override {
        RegisterFlowTypes();
        RegisterCourseTypes();
        // A console that keeps its lines: the level reports stay off standard output.
        AddStandardServices(*world, {.console = ConsoleKind::Memory});
        app::AddGameServices(*world);
        gm = world->CreateObject("GameManager").AddComponent<GameManager>();
        World::BuildScope scope(*world);
        GameObject& root = world->CreateObject("CameraManager");
        GameObject& main = world->CreateObject("MainCamera", &root.transform());
        auto* camera = main.AddComponent<Camera>();
        brain = main.AddComponent<CameraBrain>();
        // With no blend time, one frame after a switch is enough for the test to expect the new
        // view as active.
        brain->blendTime = 0.0f;
        const char* names[] = {"MenuCam", "GameCam", "WinCam", "FailCam"};
        // The menu view starts highest, 20 against 10, so it is the one shown until something
        // calls SetCam.
        const int authored[] = {20, 10, 10, 10};
        for (std::size_t i = 0; i < 4; ++i) {
            views[i] = world->CreateObject(names[i], &root.transform()).AddComponent<VirtualCamera>();
            views[i]->priority = authored[i];
        }
        cams = root.AddComponent<CameraManager>();
        cams->mainCam = camera;
        cams->menuCam = views[0];
        cams->gameCam = views[1];
        cams->winCam = views[2];
        cams->failCam = views[3];
    }
    void TearDown() override {
        world.reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(1.0f / 60.0f);
    }
    // In CamType order, as the casts in the first test rely on: for t = 2 the expected result is
    // {0, 0, 50, 0}.
    std::array<int, 4> Priorities() const { return {views[0]->priority, views[1]->priority, views[2]->priority, views[3]->priority}; }
};

TEST_F(CameraManagerTest, SetCamGivesTheChosenViewFiftyAndTheOthersZero) {
    for (int t = 0; t < 4; ++t) {
        cams->SetCam(static_cast<CamType>(t));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Priorities()[static_cast<std::size_t>(i)], i == t ? 50 : 0) << t << "/" << i;
        EXPECT_EQ(cams->GetCam(static_cast<CamType>(t)), views[static_cast<std::size_t>(t)]);
    }
}

TEST_F(CameraManagerTest, TheGameViewIsShownWhenTheLevelStartsAndNotBefore) {
    Frames(3);
    EXPECT_EQ(Priorities(), (std::array<int, 4>{20, 10, 10, 10}));
    EXPECT_EQ(brain->activeCamera(), views[0]);
    gm->StartGame();
    // The priorities have already changed when StartGame returns; the brain's choice is read only
    // after the next frame.
    EXPECT_EQ(Priorities(), (std::array<int, 4>{0, 50, 0, 0}));
    Frames(1);
    EXPECT_EQ(brain->activeCamera(), views[1]);
}

} // namespace
} // namespace br::game
