#include "LevelScreens.h"

namespace br::game {
namespace {

struct TransitionTest : test::ScreensFixture {
    test::LevelScreens s;
    void Build(bool startOpen) { s = test::BuildLevelScreens(*world, startOpen); }
    float LeftX() const { return s.left->transform().localPosition.x; }
    float RightX() const { return s.right->transform().localPosition.x; }
};

constexpr float kHalf = test::kScreen.x / 2.0f;

TEST_F(TransitionTest, CurtainsAuthoredOpenStartOutsideTheScreenAndOff) {
    Build(true);
    EXPECT_FLOAT_EQ(s.curtains->offset, kHalf); // the laid-out width of the stretched left half
    EXPECT_FLOAT_EQ(LeftX(), -kHalf);
    EXPECT_FLOAT_EQ(RightX(), kHalf);
    EXPECT_FALSE(s.left->activeSelf());
    EXPECT_FALSE(s.right->activeSelf());
}

TEST_F(TransitionTest, TheForcedKeyMakesAnOpenSceneStartClosedAndIsCleared) {
    Prefs::Of(*world).SetInt(TransitionController::forceClosedKey, 1);
    Build(true);
    EXPECT_FALSE(s.curtains->startOpen);
    EXPECT_EQ(Prefs::Of(*world).GetInt(TransitionController::forceClosedKey, -1), 0);
    EXPECT_FLOAT_EQ(LeftX(), 0.0f);
    EXPECT_TRUE(s.left->activeSelf());

    RunFor(0.03);
    EXPECT_FLOAT_EQ(LeftX(), 0.0f); // waits 0.05 s before opening
    RunFor(0.02 + 0.375);
    EXPECT_LT(LeftX(), 0.0f);
    EXPECT_GT(LeftX(), -kHalf * 0.5f); // ease-in: less than half way at half time
    EXPECT_FLOAT_EQ(RightX(), -LeftX());
    RunFor(0.4);
    EXPECT_FLOAT_EQ(LeftX(), -kHalf);
    EXPECT_FLOAT_EQ(RightX(), kHalf);
    EXPECT_FALSE(s.left->activeSelf());
    EXPECT_FALSE(s.right->activeSelf());
}

TEST_F(TransitionTest, CloseCoversTheScreenThenRunsItsCallbackOnce) {
    Build(true);
    int calls = 0;
    s.curtains->Close([&] { ++calls; });
    EXPECT_EQ(Prefs::Of(*world).GetInt(TransitionController::forceClosedKey, 0), 1);
    EXPECT_TRUE(s.left->activeSelf());
    EXPECT_TRUE(s.right->activeSelf());
    RunFor(0.25);
    EXPECT_EQ(calls, 0);
    EXPECT_LT(LeftX(), -0.0f);
    EXPECT_GT(LeftX(), -kHalf * 0.5f); // ease-out: more than half way at half time
    RunFor(0.25 + 1.0 / 60.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(LeftX(), 0.0f);
    EXPECT_FLOAT_EQ(RightX(), 0.0f);
    EXPECT_TRUE(s.left->activeSelf());
    RunFor(1.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(TransitionTest, CurtainsOpenEasingInAndCloseEasingOutOnCubics) {
    // How far along its way each curtain is, frames after the move began: an opening takes
    // 0.75 s (45 frames) and eases in as t^3, a closing 0.5 s (30 frames) and eases out as
    // 1 - (1 - t)^3. Quadratics would read 0.111, 0.444 and 0.75.
    struct Case {
        bool opening;
        int frames;
        float progress;
    };
    const Case cases[] = {{true, 15, 1.0f / 27.0f}, {true, 30, 8.0f / 27.0f}, {false, 15, 0.875f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.opening ? "opening" : "closing") << " after " << c.frames << " frames");
        MakeWorld();
        Prefs::Of(*world).SetInt(TransitionController::forceClosedKey, 0); // left by the last case's close
        Build(true);
        if (c.opening) {
            s.curtains->Close([] {});
            RunFor(1.0);
            s.curtains->Open();
        } else {
            s.curtains->Close([] {});
        }
        Frames(c.frames);
        // Closing runs from the edges to the middle, opening the other way.
        const float expectedLeft = c.opening ? -kHalf * c.progress : -kHalf * (1.0f - c.progress);
        EXPECT_NEAR(LeftX(), expectedLeft, kHalf * 0.01f);
        EXPECT_NEAR(RightX(), -expectedLeft, kHalf * 0.01f);
    }
}

TEST_F(TransitionTest, ClosingWhileOpeningEndsClosedAndOn) {
    Prefs::Of(*world).SetInt(TransitionController::forceClosedKey, 1);
    Build(true);
    // Before the delayed opening: it must not open the curtains again afterwards.
    int early = 0;
    s.curtains->Close([&] { ++early; });
    RunFor(1.0);
    EXPECT_EQ(early, 1);
    EXPECT_FLOAT_EQ(LeftX(), 0.0f);
    EXPECT_TRUE(s.left->activeSelf());

    // Half-way through an opening: its end must not switch the closed curtains off.
    s.curtains->Open();
    RunFor(0.4);
    int late = 0;
    s.curtains->Close([&] { ++late; });
    RunFor(1.0);
    EXPECT_EQ(late, 1);
    EXPECT_FLOAT_EQ(LeftX(), 0.0f);
    EXPECT_FLOAT_EQ(RightX(), 0.0f);
    EXPECT_TRUE(s.left->activeSelf());
    EXPECT_TRUE(s.right->activeSelf());
}

TEST_F(TransitionTest, ASecondCloseReplacesTheFirstCallback) {
    Build(true);
    std::vector<int> ran;
    s.curtains->Close([&] { ran.push_back(1); });
    RunFor(0.2);
    s.curtains->Close([&] { ran.push_back(2); });
    RunFor(1.0);
    EXPECT_EQ(ran, (std::vector<int>{2}));
}

} // namespace
} // namespace br::game
