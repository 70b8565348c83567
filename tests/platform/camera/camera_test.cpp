/*
 * Steps a small world in fixed ticks and checks where the main camera ends up. The rig holds a
 * CameraSystem service and one object with the camera, its brain and an impulse listener, while
 * each view is an object of its own. On a step the brain chooses the live view of highest priority
 * and blends the camera's position and field of view towards it, and impulses from a source shift
 * the result for a while. The first test needs no stepping, as it checks projection alone, and the
 * last leaves the service out to show that the parts then stay inert.
 */
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/Impulse.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Logger.h"
#include "platform/core/World.h"
#include "platform/math/MathUtil.h"

#include <gtest/gtest.h>

namespace br {
namespace {

// Twenty steps make one second, the length of a default blend.
constexpr float kDt = 0.05f;

// Members are initialised in the order they are declared, and each depends on those above: the
// world comes first, then the service, then the object, then its components. The world owns what
// the references and pointers point to.
struct CameraRig {
    World world;
    CameraSystem& system = world.AddService<CameraSystem>(world);
    GameObject& main = world.CreateObject("Main Camera");
    Camera* camera = main.AddComponent<Camera>();
    CameraBrain* brain = main.AddComponent<CameraBrain>();
    ImpulseListener* listener = main.AddComponent<ImpulseListener>();

    // The view joins the contest as soon as it is made, so among equal priorities the one created
    // later wins.
    VirtualCamera& View(const char* name, glm::vec3 pos, int priority, float fov = 60.0f) {
        GameObject& g = world.CreateObject(name);
        g.transform().localPosition = pos;
        auto* v = g.AddComponent<VirtualCamera>();
        v->priority = priority;
        v->fieldOfView = fov;
        return *v;
    }
    glm::vec3 pos() const { return main.transform().position(); }
};

TEST(Camera, ProjectsWorldPointsToPixelsFromTheBottomLeft) {
    World world;
    GameObject& g = world.CreateObject("Cam");
    auto* cam = g.AddComponent<Camera>();
    cam->SetViewport(1280, 720);
    cam->fieldOfView = 90.0f; // at distance 10 the view spans y -10..10
    struct Case {
        glm::vec3 world;
        glm::vec3 screen;
    };
    // A vertical field of view of 90 degrees gives a half height of 10 * tan(45) = 10 at distance
    // 10. The aspect ratio widens that to a half width of about 17.78.
    const float halfW = 10.0f * 1280.0f / 720.0f;
    const Case cases[] = {
        {{0, 0, 10}, {640, 360, 10}},
        {{0, 10, 10}, {640, 720, 10}},    // top edge
        {{0, -10, 10}, {640, 0, 10}},     // bottom edge
        {{halfW, 0, 10}, {1280, 360, 10}}, // right edge (+X is right)
        {{-halfW * 0.5f, 5, 10}, {320, 540, 10}},
    };
    for (const Case& c : cases) {
        const glm::vec3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 0.01f) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.y, c.screen.y, 0.01f) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
    }

    // Turned and moved, the projection follows the camera's pose and agrees with its matrices.
    g.transform().SetPositionAndRotation({3, 4, -2}, math::Euler({20, 135, 0}));
    const glm::vec3 p{-4, 2, -9};
    const glm::vec3 s = cam->WorldToScreenPoint(p);
    const glm::vec4 clip = cam->ProjectionMatrix() * cam->ViewMatrix() * glm::vec4(p, 1);
    // Dividing by w gives -1 to 1 across the view; halving and adding 0.5 makes it 0 to 1, which
    // the viewport size turns into pixels.
    EXPECT_NEAR(s.x, (clip.x / clip.w * 0.5f + 0.5f) * 1280.0f, 0.05f);
    EXPECT_NEAR(s.y, (clip.y / clip.w * 0.5f + 0.5f) * 720.0f, 0.05f);
    // The round trip works because s.z carries the distance into the view, without which a pixel
    // would only fix a ray.
    const glm::vec3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-3f);
    // A billboard facing the camera reads flat: its forward and up are the camera's.
    const glm::quat b = cam->BillboardRotation();
    EXPECT_NEAR(glm::distance(b * math::kForward, g.transform().forward()), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(b * math::kUp, g.transform().up()), 0.0f, 1e-5f);
}

TEST(CameraBrain, ShowsTheLiveViewOfHighestPriorityAndBlendsEaseInOutOnAChange) {
    CameraRig rig;
    VirtualCamera& menu = rig.View("Menu", {0, 0, 0}, 10, 40.0f);
    VirtualCamera& game = rig.View("Game", {10, 0, 0}, 0, 60.0f);
    rig.world.Step(kDt);
    EXPECT_EQ(rig.brain->activeCamera(), &menu);
    EXPECT_EQ(rig.pos(), glm::vec3(0, 0, 0)) << "the first view is cut to, not blended";
    EXPECT_EQ(rig.camera->fieldOfView, 40.0f);

    // What the camera manager does at level start.
    game.priority = 50;
    menu.priority = 0;
    // The sample table below is worked out for a blend of one second, so the test stops here if
    // the default changes.
    ASSERT_EQ(CameraBrain::kDefaultBlendTime, 1.0f);
    struct Sample {
        int frames; // frames since the change (the change is seen by the first)
        float eased;
    };
    // smoothstep(u) = 3u^2 - 2u^3, u = elapsed / 1 s
    const Sample samples[] = {{5, 0.15625f}, {10, 0.5f}, {15, 0.84375f}, {20, 1.0f}, {30, 1.0f}};
    int done = 0;
    for (const Sample& s : samples) {
        // The count carries over between samples, so the second one runs only five more steps.
        // After 10 frames u is 0.5 and the eased value 3 * 0.25 - 2 * 0.125 = 0.5, which puts x at
        // 5 and the field of view at 50.
        for (; done < s.frames; ++done) rig.world.Step(kDt);
        EXPECT_NEAR(rig.pos().x, 10.0f * s.eased, 1e-3f) << "after " << s.frames << " frames";
        EXPECT_NEAR(rig.camera->fieldOfView, 40.0f + 20.0f * s.eased, 1e-3f);
    }
    EXPECT_EQ(rig.brain->activeCamera(), &game);
    EXPECT_FALSE(rig.brain->isBlending());

    // The shown view going away hands over to the best one left; a zero blend time cuts.
    rig.brain->blendTime = 0.0f;
    // The view keeps its priority of 50, so the menu at 0 can only win because inactive objects
    // are left out.
    game.gameObject().SetActive(false);
    rig.world.Step(kDt);
    EXPECT_EQ(rig.brain->activeCamera(), &menu);
    EXPECT_EQ(rig.pos(), glm::vec3(0, 0, 0));
}

TEST(CameraBrain, EqualPrioritiesGoToTheViewEnabledLastAndABlendCanBeInterrupted) {
    CameraRig rig;
    VirtualCamera& a = rig.View("A", {0, 0, 0}, 10);
    rig.world.Step(kDt);
    VirtualCamera& b = rig.View("B", {10, 0, 0}, 10);
    for (int i = 0; i < 10; ++i) rig.world.Step(kDt); // halfway to B
    EXPECT_EQ(rig.brain->activeCamera(), &b);
    EXPECT_NEAR(rig.pos().x, 5.0f, 1e-3f);
    // Back to A mid-blend: a new blend starts from where the camera is, without a jump.
    a.SetEnabled(false);
    a.SetEnabled(true);
    rig.world.Step(kDt);
    EXPECT_EQ(rig.brain->activeCamera(), &a);
    // The blend starts at x = 5 and heads for 0, so one step in, x is 5 * 0.99275 = 4.96375.
    // Restarting from B's own position would give nearly 10.
    EXPECT_NEAR(rig.pos().x, 5.0f * (1.0f - 0.00725f), 1e-4f); // smoothstep(0.05) = 0.00725
    for (int i = 0; i < 30; ++i) rig.world.Step(kDt);
    EXPECT_NEAR(rig.pos().x, 0.0f, 1e-5f);
}

TEST(CameraBrain, FollowsAndLooksAtTargets) {
    CameraRig rig;
    GameObject& hero = rig.world.CreateObject("Hero");
    hero.transform().localPosition = {5, 0, 5};
    VirtualCamera& v = rig.View("Follow", {0, 0, 0}, 10);
    v.follow = &hero;
    v.followOffset = {0, 10, -10};
    v.lookAt = &hero;
    rig.world.Step(kDt);
    // The hero's position plus the offset: (5, 0, 5) + (0, 10, -10). The view's own position at
    // the origin plays no part.
    EXPECT_NEAR(glm::distance(rig.pos(), glm::vec3(5, 10, -5)), 0.0f, 1e-5f);
    const glm::vec3 toHero = glm::normalize(glm::vec3(0, -10, 10));
    EXPECT_NEAR(glm::distance(rig.main.transform().forward(), toHero), 0.0f, 1e-5f);
}

TEST(ImpulseShake, ShakesTheMainCameraInProportionToTheForceAndSettlesOnTheView) {
    CameraRig rig;
    rig.View("Game", {0, 5, 0}, 10);
    GameObject& arena = rig.world.CreateObject("Arena");
    auto* source = arena.AddComponent<ImpulseSource>();
    // Brings the camera to the view before anything is measured; otherwise the move there would
    // count as shake.
    rig.world.Step(kDt);

    auto peak = [&](float force) {
        source->GenerateImpulse(force);
        float maxOffset = 0.0f;
        // The division is cut to a whole number, so two extra steps make sure that the shake has
        // run out. The next measurement then starts from rest.
        const int frames = static_cast<int>(source->duration / kDt) + 2;
        for (int i = 0; i < frames; ++i) {
            rig.world.Step(kDt);
            maxOffset = std::max(maxOffset, glm::distance(rig.pos(), glm::vec3(0, 5, 0)));
        }
        return maxOffset;
    };
    const float one = peak(1.0f);
    EXPECT_GT(one, 0.05f);
    EXPECT_LE(one, source->amplitude + 1e-5f);
    EXPECT_EQ(rig.pos(), glm::vec3(0, 5, 0)) << "settled exactly back on the view";
    // Doubling the force must double the peak, which also relies on both shakes being sampled at
    // the same moments of their course.
    EXPECT_NEAR(peak(2.0f), 2.0f * one, 1e-4f);
    EXPECT_TRUE(rig.system.impulses().empty()) << "spent shakes are dropped";

    // The default shake moves the camera vertically only.
    source->GenerateImpulse(1.0f);
    rig.world.Step(kDt);
    rig.world.Step(kDt);
    EXPECT_NE(rig.pos().y, 5.0f);
    EXPECT_EQ(rig.pos().x, 0.0f);
    EXPECT_EQ(rig.pos().z, 0.0f);

    // A source whose object has never been active shakes all the same.
    GameObject& stored = rig.world.CreateObject("Stored");
    stored.SetActive(false);
    // The shake started just above may still be running, so the check compares with this count and
    // not with zero.
    const std::size_t before = rig.system.impulses().size();
    stored.AddComponent<ImpulseSource>()->GenerateImpulse(1.0f);
    EXPECT_EQ(rig.system.impulses().size(), before + 1);
}

TEST(CameraSystem, WithoutOneEveryCameraPartSaysSoOnceAndNothingMoves) {
    World world;
    std::vector<std::string> lines;
    // The sink writes to a local vector, so the previous one is put back before this test ends. No
    // fatal check stands in between that could skip the restore.
    auto previous = Logger::SetSink([&](const std::string& m, LogLevel, const Object*) { lines.push_back(m); });
    GameObject& main = world.CreateObject("Main Camera");
    main.AddComponent<Camera>();
    main.AddComponent<CameraBrain>();
    GameObject& view = world.CreateObject("Game");
    view.transform().localPosition = {0, 5, 0};
    auto* v = view.AddComponent<VirtualCamera>();
    auto* source = world.CreateObject("Arena").AddComponent<ImpulseSource>();
    // Enabling the view again and stepping several times gives each part repeated chances to
    // complain, yet the list below allows one line for each.
    v->SetEnabled(false);
    v->SetEnabled(true);
    source->GenerateImpulse(1.0f);
    for (int i = 0; i < 5; ++i) world.Step(kDt);
    Logger::SetSink(previous);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "CameraBrain on 'Main Camera' stays inert: its world has no CameraSystem",
                         "VirtualCamera on 'Game' stays inert: its world has no CameraSystem",
                         "ImpulseSource on 'Arena' stays inert: its world has no CameraSystem",
                     }));
    EXPECT_EQ(main.transform().position(), glm::vec3(0.0f)) << "no brain step shows the view";
    EXPECT_EQ(world.service<CameraSystem>(), nullptr) << "nothing installs the system behind the scene's back";
}

} // namespace
} // namespace br
