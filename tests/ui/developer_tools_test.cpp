/*
 * Exercises two developer tools: an overlay opened by corner taps that jumps to a scene, and a
 * menu scene that starts a level at a chosen difficulty. The overlay tests schedule pointer input
 * at absolute unscaled times, step the world past them, then read or press the widgets drawn in
 * the headless GUI's last frame. A press needs a following frame to take effect, so tests step
 * before checking its result. The menu tests call the controller's handlers directly. Both
 * fixtures record StageSelected events, to check which scene was chosen and by which tool.
 */
#include "ScreensFixture.h"

#include "flow/DifficultyManager.h"
#include "flow/ProgressData.h"
#include "platform/debug/HeadlessDebugGui.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/tween/TweenManager.h"
#include "ui/Cheater.h"
#include "ui/DebugMenuController.h"
#include "ui/DeveloperEvents.h"

namespace br::game {
namespace {

using test::kFrame;
using test::kScreen;

// The point (972, 192), which is right of the overlay's xMargin (0.8 * 1080 = 864) and below its
// yMargin (0.2 * 1920 = 384).
constexpr glm::vec2 kCorner{0.9f * kScreen.x, 0.1f * kScreen.y}; // pointer pixels, origin bottom-left

// Starts each test in scene 3 with the overlay hidden, one frame stepped and a selector range of 2
// to 5.
struct CheaterTest : test::ScreensFixture {
    HeadlessDebugGui* gui = nullptr;
    Cheater* cheater = nullptr;
    std::vector<std::pair<int, StageSource>> selected;

    void SetUp() override {
        ScreensFixture::SetUp();
        // Added after the base SetUp, because it is built with the Input service, which must be
        // there by then.
        gui = &world->AddService<HeadlessDebugGui>(*world, world->service<Input>());
        world->service<DeveloperEvents>()->StageSelected.Subscribe(
            [this](int index, StageSource from) { selected.emplace_back(index, from); });
        // Must be set before LoadScene(3), which runs it and so fills `cheater`.
        sceneContents[3] = [this](World& w) {
            Cheater* c = w.CreateObject("Cheater").AddComponent<Cheater>();
            c->minLevelIndex = 2;
            c->maxLevelIndex = 5;
            cheater = c;
        };
        world->LoadScene(3);
        Frames(1);
    }
    /// Corner taps from `start`, `gap` seconds apart.
    void TapCorner(double start, int taps, double gap, glm::vec2 at = kCorner) {
        // This only schedules: nothing reaches the overlay until frames are stepped past these
        // times. A run of n taps ends at start + (n - 1) * gap.
        for (int i = 0; i < taps; ++i) pointer.Tap(start + i * gap, at);
    }
    // Takes an absolute time, unlike RunFor, and does nothing if that time has passed. The small
    // tolerance keeps rounding in the summed frame times from adding a frame.
    void RunUntil(double unscaled) {
        while (world->time().unscaledTime < unscaled - 1e-6) world->Step(kFrame);
    }
    double now() const { return world->time().unscaledTime; }
    void Open() {
        TapCorner(now() + 0.1, 10, 0.2);
        // The first tap lands 0.1 s from now and the tenth at 0.1 + 9 * 0.2 = 1.9 s, so 2.3 s
        // covers them all. The extra frame below gives the GUI a frame drawn with the overlay
        // open.
        RunUntil(now() + 2.3);
        ASSERT_TRUE(cheater->visible);
        Frames(1);
    }
};

TEST_F(CheaterTest, OpensOnTenQuickCornerTapsOnly) {
    struct Case {
        const char* what;
        std::function<void(CheaterTest&, double)> taps;
        bool opens;
    };
    const Case cases[] = {
        {"ten corner taps", [](CheaterTest& t, double s) { t.TapCorner(s, 10, 0.5); }, true},
        {"ten taps, each gap just under the limit", [](CheaterTest& t, double s) { t.TapCorner(s, 10, 2.9); }, true},
        {"nine corner taps", [](CheaterTest& t, double s) { t.TapCorner(s, 9, 0.5); }, false},
        {"nine, a 4 s pause, one more",
         [](CheaterTest& t, double s) {
             t.TapCorner(s, 9, 0.3);
             // The ninth tap is at s + 2.4 and this one at s + 6.4. The pause is too long, so it
             // starts a new count instead of being the tenth.
             t.TapCorner(s + 8 * 0.3 + 4.0, 1, 0.0);
         },
         false},
        {"ten at the top-right", [](CheaterTest& t, double s) { t.TapCorner(s, 10, 0.2, {0.9f * kScreen.x, 0.9f * kScreen.y}); }, false},
        {"ten at the bottom-left", [](CheaterTest& t, double s) { t.TapCorner(s, 10, 0.2, {0.1f * kScreen.x, 0.1f * kScreen.y}); }, false},
        {"taps elsewhere between corner taps",
         [](CheaterTest& t, double s) {
             t.TapCorner(s, 10, 0.4);
             // Nine taps at mid-screen, each halfway between two corner taps (s + 0.2, s + 0.6 and
             // so on). They must neither count nor reset the count.
             t.TapCorner(s + 0.2, 9, 0.4, {0.5f * kScreen.x, 0.5f * kScreen.y});
         },
         true},
    };
    for (const Case& c : cases) {
        // The cases share one overlay, so its state is put back by hand before each.
        cheater->visible = false;
        cheater->currentTapCount = 0;
        RunUntil(now() + 5.0); // any earlier count has lapsed
        c.taps(*this, now() + 0.1);
        // Long enough for the slowest case, whose tenth tap comes 9 * 2.9 = 26.1 s after its
        // first.
        RunUntil(now() + 40.0);
        EXPECT_EQ(cheater->visible, c.opens) << c.what;
        EXPECT_EQ(gui->Find("Go To Stage") != nullptr, c.opens) << c.what;
    }
}

TEST_F(CheaterTest, ARestartedCountOpensAfterTenFurtherTaps) {
    TapCorner(0.5, 9, 0.3);
    TapCorner(0.5 + 8 * 0.3 + 4.0, 1, 0.0);
    // The ninth tap is at 2.9 s and the lone one at 6.9 s, where it becomes the first of a new
    // count. Eight more from 7.4 s make nine, so the overlay is still hidden at 10.4 s, and the
    // tap scheduled there is the tenth.
    const double restart = 0.5 + 8 * 0.3 + 4.0 + 0.5;
    TapCorner(restart, 8, 0.3);
    RunUntil(restart + 3.0);
    EXPECT_FALSE(cheater->visible) << "nine since the pause";
    TapCorner(restart + 3.0, 1, 0.0);
    RunUntil(restart + 3.5);
    EXPECT_TRUE(cheater->visible);
}

TEST_F(CheaterTest, DrawsTheSelectorAndReadoutWhereTheyBelong) {
    Open();
    const float W = kScreen.x, H = kScreen.y;
    // Widgets are looked up and read before another frame is stepped, since each frame draws its
    // own list.
    const GuiWidget* area = &gui->lastFrame().front();
    ASSERT_EQ(area->kind, GuiWidget::Kind::Area);
    // Centred; on a portrait screen half its width, so the readout's longest line fits.
    EXPECT_FLOAT_EQ(area->rect.x, W / 2 - 0.25f * W);
    EXPECT_FLOAT_EQ(area->rect.y, H / 2 - 0.3f * H);
    EXPECT_FLOAT_EQ(area->rect.width, 0.5f * W);
    EXPECT_FLOAT_EQ(area->rect.height, 0.6f * H);
    const GuiWidget* label = gui->Find("Go To: 2");
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->rect.height, 0.1f * H);
    EXPECT_FLOAT_EQ(label->style.fontSize, 0.025f * H);
    // Compares channels instead of an exact colour, so the shade may change as long as red clearly
    // leads.
    EXPECT_GT(label->style.textColor.r, label->style.textColor.g + 0.3f) << "red";
    for (const char* button : {"+", "-", "Go To Stage", "Close"}) EXPECT_NE(gui->Find(button), nullptr) << button;
    EXPECT_FLOAT_EQ(gui->Find("+")->rect.y, gui->Find("-")->rect.y) << "one row";
    const GuiWidget* fps = gui->Find(cheater->FpsText());
    ASSERT_NE(fps, nullptr);
    EXPECT_FLOAT_EQ(fps->style.fontSize, 0.0175f * H);
    EXPECT_GT(fps->style.textColor.b, fps->style.textColor.r + 0.3f) << "blue";
    // A widget's `area` is the index of its enclosing area in the same frame's list.
    const GuiWidget& fpsArea = gui->lastFrame()[static_cast<std::size_t>(fps->area)];
    EXPECT_FLOAT_EQ(fpsArea.rect.y, 0.05f * H);
    // On this screen the readout spans 96 to 326.4 pixels from the top, which ends above the
    // selector area that starts at 384.
    EXPECT_FLOAT_EQ(fpsArea.rect.height, 0.6f * H / 5);

    ASSERT_TRUE(gui->Press("Close"));
    Frames(2);
    EXPECT_FALSE(cheater->visible);
    EXPECT_EQ(gui->Find("Go To: 2"), nullptr) << "nothing is drawn while hidden";
}

TEST_F(CheaterTest, FollowsTheScreenItIsOnWithoutShrinkingPastReadable) {
    Open();
    struct Case {
        glm::vec2 screen;
        // Fonts are 0.025 and 0.0175 of the screen height: 720 gives 18 and 12.6, while 360 would
        // give 9 and 6.3, so both are raised to 12.
        float areaWidth, labelFont, fpsFont;
    };
    const Case cases[] = {
        {{540, 960}, 270, 24, 16.8f},   // phone portrait: half the width
        {{1280, 720}, 384, 18, 12.6f},  // desktop: 0.3 of the width
        {{640, 360}, 192, 12, 12},      // small window: fonts held at 12 px
    };
    for (const Case& c : cases) {
        // The screen changes while the overlay is open, so layout and tap margins must be worked
        // out again and not kept from when it opened.
        pointer.SetScreenSize(c.screen);
        Frames(2);
        const GuiWidget& area = gui->lastFrame().front();
        EXPECT_FLOAT_EQ(area.rect.width, c.areaWidth) << c.screen.x;
        EXPECT_FLOAT_EQ(area.rect.x, c.screen.x / 2 - c.areaWidth / 2) << c.screen.x;
        EXPECT_FLOAT_EQ(cheater->xMargin, 0.8f * c.screen.x);
        EXPECT_FLOAT_EQ(cheater->yMargin, 0.2f * c.screen.y);
        ASSERT_NE(gui->Find("Go To: 2"), nullptr);
        EXPECT_NEAR(gui->Find("Go To: 2")->style.fontSize, c.labelFont, 1e-4) << c.screen.x;
        EXPECT_NEAR(gui->Find(cheater->FpsText())->style.fontSize, c.fpsFont, 1e-4) << c.screen.x;
    }
}

TEST_F(CheaterTest, TheSelectorStaysWithinItsRange) {
    Open();
    const char* presses[] = {"-", "+", "+", "+", "+", "+", "-"};
    // The first "-" finds the selector at its minimum, 2, and leaves it there. The presses beyond
    // 5 are not stored up, so the final "-" gives 4 at once.
    const int want[] = {2, 3, 4, 5, 5, 5, 4};
    for (std::size_t i = 0; i < std::size(presses); ++i) {
        ASSERT_TRUE(gui->Press(presses[i]));
        Frames(1);
        EXPECT_EQ(cheater->selector, want[i]) << "after press " << i << " (" << presses[i] << ")";
    }
    // The selector changes in the frame of the press; one more frame makes sure the label shows
    // the new value.
    Frames(1);
    EXPECT_NE(gui->Find("Go To: 4"), nullptr);
}

TEST_F(CheaterTest, GoToStageHidesTheOverlayAndLoadsTheChosenScene) {
    Open();
    // From 2, two presses choose scene 4. Each gets its own frame, so neither is lost.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(gui->Press("+"));
        Frames(1);
    }
    ASSERT_TRUE(gui->Press("Go To Stage"));
    Frames(2);
    EXPECT_EQ(world->activeSceneIndex(), 4) << "no curtains here: the load is asked for at once";
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].first, 4);
    EXPECT_EQ(selected[0].second, StageSource::Overlay);
}

TEST_F(CheaterTest, APointerTapOnAButtonPressesIt) {
    Open();
    const GuiWidget* plus = gui->Find("+");
    ASSERT_NE(plus, nullptr);
    // The button's centre, turned to pointer pixels (origin bottom-left).
    const glm::vec2 centre{plus->rect.x + plus->rect.width / 2, kScreen.y - (plus->rect.y + plus->rect.height / 2)};
    pointer.Tap(now() + 0.05, centre);
    RunUntil(now() + 0.3);
    EXPECT_EQ(cheater->selector, 3);
    // Down on the button, up away from it: no press, as with a mouse.
    pointer.Press(now() + 0.05, centre).MoveTo(now() + 0.1, {10, 10}).Release(now() + 0.15);
    RunUntil(now() + 0.3);
    EXPECT_EQ(cheater->selector, 3);
}

TEST_F(CheaterTest, WhileShownTapsOnItDoNotPressTheMenuBelow) {
    int presses = 0;
    {
        World::BuildScope scope(*world);
        GameObject& menu = MakeCanvas("Menu");
        // A band low on the screen, clear of the corner and of the overlay's areas.
        GameObject& button = MakeStretched("Button", menu, {0.3f, 0.05f}, {0.7f, 0.15f});
        button.AddComponent<Image>();
        button.AddComponent<Button>()->onClick.Subscribe([&presses] { ++presses; });
        GameObject& blocker = MakeCanvas("Blocker", &cheater->transform());
        // Puts the blocker above the menu's canvas, so it is the first to be hit by a tap.
        blocker.GetComponent<Canvas>()->sortOrder = 1000;
        blocker.AddComponent<Image>()->raycastTarget = true;
        // Starts inactive, so the first tap gets through. The overlay switches it on while shown
        // and off after Close, which the counts 1, 1 and 2 below prove.
        blocker.SetActive(false);
        cheater->inputBlocker = &blocker;
    }
    // The point (540, 192) is inside the button, which spans 324 to 756 across and 96 to 288 up.
    // It is left of xMargin, so it never counts as a corner tap.
    const glm::vec2 onMenu{0.5f * kScreen.x, 0.1f * kScreen.y};
    pointer.Tap(now() + 0.05, onMenu);
    RunUntil(now() + 0.3);
    ASSERT_EQ(presses, 1) << "the menu takes taps while the overlay is hidden";
    Open();
    pointer.Tap(now() + 0.05, onMenu);
    RunUntil(now() + 0.3);
    EXPECT_EQ(presses, 1) << "the open overlay takes the tap";
    ASSERT_TRUE(gui->Press("Close"));
    Frames(3);
    pointer.Tap(now() + 0.05, onMenu);
    RunUntil(now() + 0.3);
    EXPECT_EQ(presses, 2) << "closed, the menu takes taps again";
}

TEST(CheaterReadout, ThreeFramesOfTwentyMillisecondsReadFiftyFramesPerSecond) {
    // No services are added, so the overlay must also step in a world without input or GUI.
    World world;
    Cheater* c = world.CreateObject("Cheater").AddComponent<Cheater>();
    for (int i = 0; i < 5; ++i) world.Step(0.02f);
    EXPECT_EQ(c->FpsText(), "FPS: 50.00");
    EXPECT_EQ(c->FrameTimeText(), "Avg. Frame Time (ms): 20.000");
    // Game time stopped: the readout keeps measuring real time.
    world.SetTimeScale(0.0f);
    // Enough frames to push the 0.02 s ones out of the average, leaving 1 / 0.04 = 25.
    for (int i = 0; i < 8; ++i) world.Step(0.04f);
    EXPECT_EQ(c->FpsText(), "FPS: 25.00");
}

struct DebugMenuTest : test::ScreensFixture {
    DebugMenuController* menu = nullptr;
    Image* fader = nullptr;
    Text* counterText = nullptr;
    std::vector<std::pair<int, StageSource>> selected;

    void SetUp() override {
        ScreensFixture::SetUp();
        world->service<DeveloperEvents>()->StageSelected.Subscribe(
            [this](int index, StageSource from) { selected.emplace_back(index, from); });
        // Runs on each load of scene 1, so the three pointers follow the newest menu. The level
        // test relies on this, because each of its cases leaves the scene and the next loads it
        // again.
        sceneContents[1] = [this](World& w) {
            GameObject& canvas = MakeCanvas("DevMenuCanvas");
            fader = MakeStretched("Fader", canvas).AddComponent<Image>();
            counterText = MakeStretched("Counter", canvas).AddComponent<Text>();
            menu = canvas.AddComponent<DebugMenuController>();
            menu->fader = fader;
            menu->counterText = counterText;
            (void)w;
        };
        world->LoadScene(1);
    }
};

TEST_F(DebugMenuTest, FadesInThenStartsTheChosenLevelAtTheChosenDifficulty) {
    struct Case {
        std::vector<int> counterPresses;
        int difficulty;
        int wantScene;
        Difficulty wantDifficulty;
    };
    // A counter press of 1 raises and 0 lowers, within 0 to 10, and the scene is the counter plus
    // 2. In the third case two presses at 0 do nothing, three raise it to 3 and one lowers it to
    // 2, which gives scene 4.
    const Case cases[] = {
        {{}, 1, 2, Difficulty::Medium},                         // the tutorial
        {std::vector<int>(12, 1), 2, 12, Difficulty::Hard},     // raised past 10: the last level
        {{0, 0, 1, 1, 1, 0}, 0, 4, Difficulty::Easy},           // lowering at 0 stays 0
        {{1, 7, -1}, 5, 3, Difficulty::Hard},                   // other values change nothing
    };
    for (const Case& c : cases) {
        // Stored before each case so that the last one, with the unknown difficulty 5, can show
        // that the old value is kept.
        SetStoredDifficulty(*world, Difficulty::Hard);
        world->LoadScene(1);
        Frames(1);
        selected.clear();
        RunFor(0.6);
        EXPECT_FLOAT_EQ(fader->alpha(), 0.0f) << "faded in";
        for (int i : c.counterPresses) menu->OnCounterPressed(i);
        EXPECT_EQ(counterText->text, std::to_string(c.wantScene - 2));
        menu->OnButtonPressed(c.difficulty);
        menu->OnButtonPressed(c.difficulty); // a second press while fading starts nothing more
        // The difficulty is stored at the press, before the fade ends and the level loads.
        EXPECT_EQ(GetStoredDifficulty(*world), c.wantDifficulty);
        Frames(2);
        EXPECT_EQ(world->activeSceneIndex(), 1) << "still fading out";
        RunFor(0.6);
        EXPECT_EQ(world->activeSceneIndex(), c.wantScene);
        // One event, although the button was pressed twice.
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(selected[0].first, c.wantScene);
        EXPECT_EQ(selected[0].second, StageSource::DeveloperMenu);
    }
}

TEST_F(DebugMenuTest, ClearDataWipesEveryKeySoTheNextRunIsAFirstRun) {
    Frames(1);
    ProgressData::SetTutorialState(*world, true);
    ProgressData::SetCurrentLevel(*world, 7, Difficulty::Hard);
    // Written straight to the store and not through ProgressData, so its removal shows that
    // clearing reaches beyond the progress keys.
    store.SetInt("gk_mute", 1);
    menu->OnClearDataPressed();
    EXPECT_EQ(counterText->text, "Data Cleared.");
    EXPECT_FALSE(store.HasKey("gk_mute"));
    EXPECT_FALSE(ProgressData::GetTutorialState(*world));
    EXPECT_EQ(ProgressData::GetCurrentLevel(*world).index, ProgressData::tutorialIndex);
    EXPECT_EQ(GetStoredDifficulty(*world), Difficulty::Easy);
}

} // namespace
} // namespace br::game
