/*
 * Drives an on-screen joystick with a scripted finger and checks the input it reports, where its
 * base, knob and arrow go, and when it shows or hides. Finger events are queued with time stamps
 * and take effect when a world step polls them, so a test queues, steps and then reads the input
 * data. A touch runs from Started through Touching to Ended and back to NotTouching over
 * successive frames. The upright fixture is reused for a landscape window by setting the screen
 * size before the rig is built.
 */
#include "heroes/JoystickManager.h"

#include "flow/GameManager.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "ui/PauseMenuController.h"

#include <gtest/gtest.h>

namespace br::game {
namespace {

using TouchState = JoystickManager::TouchState;
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameTime = 1.0 / 60.0;

// A phone held upright, 1080 pixels wide: the default range of 0.25 is 270 pixels.
struct JoystickTest : ::testing::Test {
    // Declaration order is construction order: the world and the finger must exist before Input
    // takes them, and Input before the UI system that is handed it.
    World world;
    ScriptedInputSource finger{{1080.0f, 1920.0f}};
    Input& input = world.AddService<Input>(world, finger);
    UISystem& ui = world.AddService<UISystem>(world, input);
    TweenManager& tweens = world.AddService<TweenManager>(world);
    JoystickManager* joystick = nullptr;
    CanvasGroup* group = nullptr;
    GameObject *cradle = nullptr, *knob = nullptr, *arrow = nullptr;

    void SetUp() override {
        World::BuildScope scope(world);
        GameObject& root = world.CreateObject("Joystick");
        root.AddComponent<RectTransform>();
        root.AddComponent<Canvas>();
        group = root.AddComponent<CanvasGroup>();
        cradle = &world.CreateObject("Cradle", &root.transform());
        knob = &world.CreateObject("Stick", &cradle->transform());
        arrow = &world.CreateObject("Arrow", &cradle->transform());
        joystick = root.AddComponent<JoystickManager>();
        // A share of the screen: 0.5 of 1080 and 0.25 of 1920 put the resting base at (540, 480),
        // the position the tests look for.
        joystick->screenRestPosition = {0.5f, 0.25f};
        joystick->cradle = cradle;
        joystick->stick = knob;
        joystick->directionIndicator = arrow;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    // The time one frame after the last poll, so an event stamped with it is due in the next step.
    // Queueing does not move the poll time, so later events in the same chain add whole frames to
    // it.
    double Next() const { return finger.lastPollTime() + kFrameTime; }
    float ArrowDegrees() const {
        const glm::quat q = arrow->transform().localRotation;
        // The arrow turns about z alone, so q.z is the sine and q.w the cosine of half the angle;
        // doubling the arctangent gives the full angle, positive counter-clockwise.
        return glm::degrees(2.0f * std::atan2(q.z, q.w));
    }
};

TEST_F(JoystickTest, RestsHiddenWithTheBaseAtItsRestPosition) {
    Frames(1);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(joystick->absoluteStickRange, 270.0f);
    EXPECT_EQ(cradle->transform().localPosition, glm::vec3(540.0f, 480.0f, 0.0f));
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_EQ(joystick->inputData.touchState, TouchState::NotTouching);
}

TEST_F(JoystickTest, NothingIsReadBeforeItIsSwitchedOn) {
    finger.Press(Next(), {200, 300}).Release(Next() + 3 * kFrameTime);
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        EXPECT_EQ(joystick->inputData.touchState, TouchState::NotTouching) << "frame " << i;
    }
    EXPECT_EQ(cradle->transform().localPosition, glm::vec3(540.0f, 480.0f, 0.0f));
}

TEST_F(JoystickTest, DragDistancesBecomeDeflectionsOfAtMostOne) {
    // (drag from the press point, expected deflection, where the knob sits relative to the base)
    struct Case {
        glm::vec2 drag;
        glm::vec2 deflection;
        glm::vec2 knob;
    };
    // Deflection is drag over range: 135 / 270 = 0.5, while 540 / 270 = 2 is cut to 1 and leaves
    // the knob 270 pixels out.
    const Case cases[] = {
        {{135, 0}, {0.5f, 0}, {135, 0}},
        {{540, 0}, {1.0f, 0}, {270, 0}},   // past the range the knob stops at its rim
        {{0, -270}, {0, -1.0f}, {0, -270}},
        {{0, 0}, {0, 0}, {0, 0}},          // held still
    };
    joystick->ToggleState(true);
    for (const Case& c : cases) {
        const glm::vec2 down{400, 600};
        finger.Press(Next(), down);
        Frames(1);
        EXPECT_EQ(joystick->inputData.touchState, TouchState::Started);
        EXPECT_EQ(cradle->transform().localPosition, glm::vec3(down, 0.0f)) << "the base jumps under the finger";
        finger.MoveTo(Next(), down + c.drag);
        Frames(1);
        // Bound by reference to the joystick's own data, so the checks after the release below
        // read the new frame's values, not a copy from this one.
        const auto& in = joystick->inputData;
        EXPECT_EQ(in.touchState, TouchState::Touching);
        EXPECT_NEAR(in.stickRelativeDelta.x, c.deflection.x, 1e-5f) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(in.stickRelativeDelta.y, c.deflection.y, 1e-5f) << c.drag.x << "," << c.drag.y;
        EXPECT_EQ(in.stickRelativeDelta.z, 0.0f);
        EXPECT_NEAR(knob->transform().localPosition.x, c.knob.x, 1e-3f);
        EXPECT_NEAR(knob->transform().localPosition.y, c.knob.y, 1e-3f);
        EXPECT_EQ(cradle->transform().localPosition, glm::vec3(down, 0.0f)) << "the base stays while held";
        finger.Release(Next());
        Frames(1);
        EXPECT_EQ(in.touchState, TouchState::Ended);
        EXPECT_EQ(in.stickRelativeDelta, glm::vec3(0.0f));
        EXPECT_EQ(knob->transform().localPosition, glm::vec3(0.0f));
        EXPECT_EQ(cradle->transform().localPosition, glm::vec3(540.0f, 480.0f, 0.0f));
        Frames(1);
        EXPECT_EQ(in.touchState, TouchState::NotTouching);
    }
}

// A desktop window, 1920 x 1080: the range is a share of the height, as on the phone of the
// width, so the knob stays within its ring (which is sized from the short side too).
struct LandscapeJoystickTest : JoystickTest {
    void SetUp() override {
        // Must come before the base set-up, so that the rig is built on the landscape screen
        // rather than resized later, which is a case of its own below.
        finger.SetScreenSize({1920.0f, 1080.0f});
        JoystickTest::SetUp();
    }
};

TEST_F(LandscapeJoystickTest, TheRangeIsAShareOfTheShortSide) {
    // A quarter of the height of 1080; a quarter of the width would be 480, and the 135-pixel drag
    // below would give about 0.28 instead of 0.5.
    EXPECT_FLOAT_EQ(joystick->absoluteStickRange, 270.0f);
    joystick->ToggleState(true);
    const glm::vec2 down{900, 500};
    finger.Press(Next(), down);
    Frames(1);
    finger.MoveTo(Next(), down + glm::vec2(135, 0));
    Frames(1);
    EXPECT_NEAR(joystick->inputData.stickRelativeDelta.x, 0.5f, 1e-5f);
    finger.MoveTo(Next(), down + glm::vec2(0, 600));
    Frames(1);
    EXPECT_NEAR(joystick->inputData.stickRelativeDelta.y, 1.0f, 1e-5f);
    EXPECT_NEAR(knob->transform().localPosition.y, 270.0f, 1e-3f) << "the knob stops at the rim";
}

TEST_F(LandscapeJoystickTest, AResizedWindowGivesTheNextTouchItsRange) {
    joystick->ToggleState(true);
    finger.SetScreenSize({1280.0f, 720.0f});
    Frames(1);
    const glm::vec2 down{600, 300};
    finger.Press(Next(), down);
    Frames(1);
    // The range follows the new short side: 0.25 * 720 = 180, so 90 pixels are half of it. The old
    // range of 270 would give a third.
    EXPECT_FLOAT_EQ(joystick->absoluteStickRange, 180.0f);
    finger.MoveTo(Next(), down + glm::vec2(90, 0));
    Frames(1);
    EXPECT_NEAR(joystick->inputData.stickRelativeDelta.x, 0.5f, 1e-5f);
}

TEST_F(JoystickTest, TheArrowPointsAlongTheDragAndHidesOnRelease) {
    struct Case {
        glm::vec2 drag;
        float degrees; // counter-clockwise on the screen from straight up
    };
    // Angles count from straight up, so a drag to the left is a positive quarter turn and one to
    // the right a negative one.
    const Case cases[] = {{{-50, 0}, 90.0f}, {{50, 0}, -90.0f}, {{0, 50}, 0.0f}, {{50, 50}, -45.0f}};
    joystick->ToggleState(true);
    for (const Case& c : cases) {
        finger.Press(Next(), {500, 500});
        Frames(1);
        EXPECT_TRUE(arrow->activeSelf());
        finger.MoveTo(Next(), glm::vec2{500, 500} + c.drag);
        Frames(1);
        EXPECT_NEAR(ArrowDegrees(), c.degrees, 1e-3f) << c.drag.x << "," << c.drag.y;
        finger.Release(Next());
        Frames(1);
        EXPECT_FALSE(arrow->activeSelf());
        EXPECT_NEAR(ArrowDegrees(), 0.0f, 1e-5f);
    }
    finger.Press(Next(), {500, 500}).MoveTo(Next() + kFrameTime, {500, 400});
    Frames(2);
    // Half a turn may come out as 180 or -180, the same direction, so only the size of the angle
    // is compared.
    EXPECT_NEAR(std::abs(ArrowDegrees()), 180.0f, 1e-3f) << "straight down";
}

TEST_F(JoystickTest, SwitchingOnFadesInPausingHidesAtOnceResumingShowsAtOnce) {
    joystick->ToggleState(true);
    Frames(15); // a quarter of a second into the half-second fade
    EXPECT_GT(group->alpha(), 0.0f);
    EXPECT_LT(group->alpha(), 1.0f);
    Frames(20);
    EXPECT_EQ(group->alpha(), 1.0f);
    // The flag says whether play goes on: false hides the stick for a pause and true brings it
    // back. No frame is stepped before either check, so the change cannot be left to a fade.
    joystick->OnPause(false);
    EXPECT_EQ(group->alpha(), 0.0f);
    joystick->OnPause(true);
    EXPECT_EQ(group->alpha(), 1.0f);
}

TEST_F(JoystickTest, TheLevelsStartSwitchesItOnAndThePauseMenuHidesAndShowsIt) {
    GameManager* gm = nullptr;
    PauseMenuController* pause = nullptr;
    {
        // Made before the first step, because that is when the joystick subscribes to their
        // events.
        World::BuildScope scope(world);
        gm = world.CreateObject("GameManager").AddComponent<GameManager>();
        pause = world.CreateObject("Pause").AddComponent<PauseMenuController>();
    }
    Frames(1); // the joystick subscribes on its first frame
    ASSERT_FALSE(joystick->isActive);
    gm->LevelStartedEvent.Raise();
    EXPECT_TRUE(joystick->isActive);
    Frames(40);
    EXPECT_EQ(group->alpha(), 1.0f);
    pause->PauseEvent.Raise(false);
    EXPECT_EQ(group->alpha(), 0.0f);
    pause->PauseEvent.Raise(true);
    EXPECT_EQ(group->alpha(), 1.0f);
}

TEST_F(JoystickTest, SwitchingOffClearsTheInput) {
    joystick->ToggleState(true);
    finger.Press(Next(), {400, 400}).MoveTo(Next() + kFrameTime, {500, 400});
    Frames(2);
    ASSERT_EQ(joystick->inputData.touchState, TouchState::Touching);
    // The finger is still down. Switching off has to clear state and deflection at once, and the
    // next frame must not pick the held touch up again.
    joystick->ToggleState(false);
    EXPECT_EQ(joystick->inputData.touchState, TouchState::NotTouching);
    EXPECT_EQ(joystick->inputData.stickRelativeDelta, glm::vec3(0.0f));
    Frames(1);
    EXPECT_EQ(joystick->inputData.touchState, TouchState::NotTouching) << "off and no level running: nothing read";
}

TEST_F(JoystickTest, APressOnAButtonIsNotATouch) {
    GameObject& hud = world.CreateObject("Hud");
    hud.AddComponent<RectTransform>();
    hud.AddComponent<Canvas>();
    GameObject& pause = world.CreateObject("Pause", &hud.transform());
    auto* rect = pause.AddComponent<RectTransform>();
    // With both anchors in the corner the anchored position counts in pixels from the screen's
    // origin, so the press at (100, 1800) lands on the button.
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->sizeDelta = {200, 200};
    rect->SetAnchoredPosition({100, 1800});
    pause.AddComponent<Button>();
    joystick->ToggleState(true);
    // The finger then slides 200 pixels, the button's full width: a touch that began on the button
    // must not turn into stick movement later. Four frames cover press, move, release and the one
    // after.
    finger.Press(Next(), {100, 1800}).MoveTo(Next() + kFrameTime, {300, 1800}).Release(Next() + 2 * kFrameTime);
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        EXPECT_EQ(joystick->inputData.touchState, TouchState::NotTouching) << "frame " << i;
    }
    EXPECT_EQ(cradle->transform().localPosition, glm::vec3(540.0f, 480.0f, 0.0f));
}

} // namespace
} // namespace br::game
