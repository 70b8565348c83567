/*
 * Loads a scene holding the level's screens, steps the world frame by frame and checks what the
 * panels, fader, caption and curtains show. EnterLevel registers the builder for one build index
 * and loads it; the builder fills `s` with handles to the new objects and feeds panel changes into
 * panelLog. The tests then end the level or call a tap handler through those handles, and read
 * alpha, input and the list of scene loads. The level becomes active in its second frame, so tests
 * that end it step two frames first.
 */
#include "LevelScreens.h"

#include "flow/ProgressData.h"

namespace br::game {
namespace {

struct CanvasManagerTest : test::ScreensFixture {
    test::LevelScreens s;
    test::PanelRecorder panelLog;
    std::vector<std::string> heard;

    /// Loads build index `b` holding the level screens, and a listener that subscribes on its
    /// first frame the way every other level behaviour does.
    void EnterLevel(int b) {
        // Runs again on each load of index `b`, so a restart refills `s` and subscribes panelLog
        // to the new panel manager. Read objects through `s` after a reload; a pointer copied from
        // it earlier belongs to the old scene.
        sceneContents[static_cast<std::size_t>(b)] = [this](World& w) {
            s = test::BuildLevelScreens(w);
            s.panels->PanelEvent.Subscribe([this](const std::string& n, bool on) { panelLog(n, on); });
        };
        world->LoadScene(b);
    }
    // The enum's value is the index into `s.groups`, so the two must keep the same order.
    float Alpha(CanvasManager::PanelType p) const { return s.groups[static_cast<std::size_t>(p)]->alpha(); }
    bool Input(CanvasManager::PanelType p) const { return s.groups[static_cast<std::size_t>(p)]->takesInput(); }
};

using PanelType = CanvasManager::PanelType;

struct Listener : Behaviour {
    BR_COMPONENT(Listener)
public:
    // Borrowed from the test. It must be set before the level starts, because the handler uses it
    // without a null check.
    std::vector<std::string>* log = nullptr;
    void OnStart() override {
        GameManager::instance(world())->LevelStartedEvent.Subscribe([this] { log->push_back("started"); });
    }
};

TEST_F(CanvasManagerTest, TheLevelStartsByItselfOneFrameAfterTheFirstFrame) {
    EnterLevel(5);
    ASSERT_NE(s.panels, nullptr);
    // A first-frame subscriber created after the panel manager still hears the start.
    world->CreateObject("Listener").AddComponent<Listener>()->log = &heard;

    Frames(1);
    EXPECT_FALSE(s.gm->isLevelActive);
    EXPECT_EQ(s.caption->text, "LEVEL 3");
    EXPECT_EQ(panelLog.lines, (std::vector<std::string>{"Game:1"}));
    // Hidden panels stay active as objects; hiding them works through alpha and input, as the last
    // checks of this test show.
    for (auto* g : s.groups) EXPECT_TRUE(g->gameObject().activeSelf());

    Frames(1);
    EXPECT_TRUE(s.gm->isLevelActive);
    EXPECT_EQ(heard, (std::vector<std::string>{"started"}));
    // The second ShowPanel(Game) changes nothing a trace should hear about.
    EXPECT_EQ(panelLog.lines, (std::vector<std::string>{"Game:1"}));

    RunFor(1.0);
    EXPECT_FLOAT_EQ(s.fader->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(PanelType::Game), 1.0f);
    EXPECT_TRUE(Input(PanelType::Game));
    for (PanelType p : {PanelType::MainMenu, PanelType::Success, PanelType::Fail}) {
        EXPECT_FLOAT_EQ(Alpha(p), 0.0f);
        EXPECT_FALSE(Input(p));
    }
}

TEST_F(CanvasManagerTest, TheFaderStartsBlackAndClearsOverOneSecond) {
    EnterLevel(4);
    Frames(1);
    EXPECT_GT(s.fader->alpha(), 0.9f);
    RunFor(0.5);
    EXPECT_GT(s.fader->alpha(), 0.05f);
    // The halfway bounds are loose: they prove the fade is under way without fixing its easing.
    EXPECT_LT(s.fader->alpha(), 0.95f);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(s.fader->alpha(), 0.0f);
}

TEST_F(CanvasManagerTest, CaptionNamesTheLevelByBuildIndex) {
    // The number is the build index minus 2, so 3 gives 1 and 12 gives 10. Index 2 has no number
    // and an empty caption.
    const std::pair<int, const char*> cases[] = {{2, ""}, {3, "LEVEL 1"}, {5, "LEVEL 3"}, {12, "LEVEL 10"}};
    for (const auto& [b, expected] : cases) {
        EnterLevel(b);
        Frames(1);
        EXPECT_EQ(s.caption->text, expected) << "build index " << b;
        // `*expected` is the first character, which is 0 just for the empty string.
        EXPECT_EQ(s.caption->gameObject().activeSelf(), *expected != 0) << "an empty caption shows no plate; build index " << b;
    }
}

TEST_F(CanvasManagerTest, SuccessReplacesTheFailPanelAskedForInTheSameFrame) {
    EnterLevel(6);
    Frames(2);
    RunFor(1.0);
    // Drops the "Game:1" from the level's start, so the log below holds the ending alone.
    panelLog.lines.clear();
    s.gm->EndGame(true);
    // All four changes arrive inside EndGame, before another frame. Fail is asked for even on a
    // win, and Success then takes its place, so the order of the calls decides what stays.
    EXPECT_EQ(panelLog.lines, (std::vector<std::string>{"Game:0", "Fail:1", "Success:1", "Fail:0"}));
    RunFor(0.8);
    EXPECT_FLOAT_EQ(Alpha(PanelType::Success), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(PanelType::Fail), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(PanelType::Game), 0.0f);
    EXPECT_TRUE(Input(PanelType::Success));
    EXPECT_FALSE(Input(PanelType::Fail));
    EXPECT_FALSE(Input(PanelType::Game));
}

TEST_F(CanvasManagerTest, FailureLeavesTheFailPanelShown) {
    EnterLevel(6);
    Frames(2);
    s.gm->EndGame(false);
    RunFor(0.8);
    EXPECT_FLOAT_EQ(Alpha(PanelType::Fail), 1.0f);
    EXPECT_TRUE(Input(PanelType::Fail));
    EXPECT_FLOAT_EQ(Alpha(PanelType::Success), 0.0f);
    EXPECT_FALSE(Input(PanelType::Success));
}

TEST_F(CanvasManagerTest, RestartFadesToBlackBehindClosingCurtainsAndReloadsTheLevel) {
    EnterLevel(7);
    Frames(2);
    RunFor(1.0); // curtains are open and off
    ASSERT_FALSE(s.left->activeSelf());
    s.gm->EndGame(false);
    s.panels->OnTapRestart();
    EXPECT_TRUE(s.left->activeSelf());
    // Written at the tap, before the load, so the flag outlives this scene. It is back at 0 once
    // the new one has started closed.
    EXPECT_EQ(Prefs::Of(*world).GetInt(TransitionController::forceClosedKey, 0), 1);
    RunFor(0.25);
    EXPECT_GT(s.fader->alpha(), 0.2f);
    EXPECT_LT(s.fader->alpha(), 0.9f);
    EXPECT_EQ(sceneLoads, (std::vector<int>{7}));
    // Completes half a second since the tap, plus one frame for the load to happen.
    RunFor(0.25 + 1.0 / 60.0);
    EXPECT_EQ(sceneLoads, (std::vector<int>{7, 7}));

    // The new scene starts closed, whatever it was authored with, and opens by itself.
    EXPECT_EQ(s.left->transform().localPosition, glm::vec3(0.0f));
    EXPECT_TRUE(s.left->activeSelf());
    EXPECT_EQ(Prefs::Of(*world).GetInt(TransitionController::forceClosedKey, 0), 0);
    RunFor(0.05 + 0.75 + 1.0 / 30.0);
    EXPECT_FALSE(s.left->activeSelf());
    EXPECT_FALSE(s.right->activeSelf());
    // Open means half a screen from the closed position at 0: 1080 / 2 = 540 units to the left.
    EXPECT_FLOAT_EQ(s.left->transform().localPosition.x, -test::kScreen.x / 2.0f);
}

TEST_F(CanvasManagerTest, ContinueGoesHomeAfterTheCurtainsClose) {
    EnterLevel(3);
    Frames(2);
    s.gm->EndGame(true);
    s.panels->OnTapContinue();
    // The same wait as for a restart, but the load goes to another index.
    RunFor(0.5 + 1.0 / 60.0);
    EXPECT_EQ(sceneLoads, (std::vector<int>{3, 13})); // 13: the home scene
}

} // namespace
} // namespace br::game
