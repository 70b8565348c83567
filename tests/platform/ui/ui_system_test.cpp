#include "UiTestSupport.h"

namespace br {
namespace {

struct UiSystemFixture : ::testing::Test {
    test::UiWorld w;
    GameObject& canvas = w.MakeCanvas("hud");
    int backClicks = 0, frontClicks = 0;
    // Two buttons overlapping between x 150 and 200; the later sibling lies on top.
    Button& back = w.MakeButton("back", canvas, {100, 100}, {200, 100}, &backClicks);
    Button& front = w.MakeButton("front", canvas, {250, 100}, {200, 100}, &frontClicks);
};

TEST_F(UiSystemFixture, APressGoesToTheTopMostButtonUnderThePointer) {
    struct Case {
        glm::vec2 at;
        int back, front;
    };
    for (const Case& c : {Case{{60, 100}, 1, 0}, Case{{175, 100}, 0, 1}, Case{{320, 100}, 0, 1}, Case{{600, 600}, 0, 0}}) {
        backClicks = frontClicks = 0;
        w.Tap(c.at);
        EXPECT_EQ(backClicks, c.back) << c.at.x;
        EXPECT_EQ(frontClicks, c.front) << c.at.x;
    }
}

TEST_F(UiSystemFixture, HigherSortOrderCanvasesLieOnTopWhateverTheirCreationOrder) {
    GameObject& low = w.MakeCanvas("low", -1);
    int lowClicks = 0;
    w.MakeButton("under", low, {175, 100}, {50, 50}, &lowClicks);
    GameObject& popup = w.MakeCanvas("popup", 5);
    int popupClicks = 0;
    w.MakeButton("over", popup, {175, 100}, {50, 50}, &popupClicks);
    w.Tap({175, 100});
    EXPECT_EQ(popupClicks, 1);
    EXPECT_EQ(lowClicks + frontClicks + backClicks, 0);
}

TEST_F(UiSystemFixture, CanvasGroupsDecideWhetherButtonsTakePresses) {
    // A panel holding the front button.
    GameObject& panel = w.MakeElement("panel", canvas, {0, 0}, {540, 960}, {1080, 1920});
    front.gameObject().transform().SetParent(&panel.transform(), false);
    auto* group = panel.AddComponent<CanvasGroup>();

    group->SetAlpha(0.0f); // faded out but still taking input: alpha alone does not stop presses
    w.Tap({175, 100});
    EXPECT_EQ(frontClicks, 1);

    group->interactable = false; // in the way, but dead: the press goes nowhere
    w.Tap({175, 100});
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
    EXPECT_FALSE(w.ui.TakesPresses(front));

    group->blocksRaycasts = false; // not there for the pointer: the button below gets it
    w.Tap({175, 100});
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 1);

    group->SetTakesInput(true);
    front.interactable = false; // a button that switched itself off after its first press
    w.Tap({175, 100});
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 1);

    panel.SetActive(false);
    w.Tap({175, 100});
    EXPECT_EQ(backClicks, 2);
}

TEST_F(UiSystemFixture, APressOnAButtonIsTheInterfacesForItsWholeGestureAndClicksOnlyWhereItBegan) {
    // Down on the back button, drag off it, lift: captured throughout, no click.
    w.source.Press(0.05, {60, 100}).DragTo(0.1, 0.2, {700, 700}).Release(0.25);
    std::vector<bool> captured;
    for (int i = 0; i < 18; ++i) {
        w.Frames(1);
        captured.push_back(w.ui.pointerCapturedByUi());
    }
    // Frames end at i/60: down lands in frame 3 (0.05 s), the release in frame 15 (0.25 s).
    for (int i = 0; i < 18; ++i) EXPECT_EQ(captured[static_cast<std::size_t>(i)], i >= 2 && i <= 14) << "frame " << i + 1;
    EXPECT_EQ(backClicks, 0);

    // Down on empty screen (the joystick's), slid onto a button and lifted there: nobody's click.
    const double t = w.source.lastPollTime();
    w.source.Press(t + 0.02, {700, 700}).DragTo(t + 0.05, t + 0.1, {60, 100}).Release(t + 0.15);
    bool everCaptured = false;
    for (int i = 0; i < 12; ++i) {
        w.Frames(1);
        everCaptured = everCaptured || w.ui.pointerCapturedByUi();
    }
    EXPECT_FALSE(everCaptured);
    EXPECT_EQ(backClicks, 0);
}

TEST_F(UiSystemFixture, RaycastTargetImagesShieldTheJoystickButPressNothing) {
    GameObject& backdrop = w.MakeElement("backdrop", canvas, {.5f, .5f}, {0, 0}, {400, 400});
    auto* image = backdrop.AddComponent<Image>();
    w.source.Press(w.source.lastPollTime() + 0.01, {540, 960});
    w.Frames(1);
    EXPECT_FALSE(w.ui.pointerCapturedByUi()); // pictures are decoration by default
    w.source.Release(w.source.lastPollTime());
    w.Frames(2);

    image->raycastTarget = true;
    w.source.Press(w.source.lastPollTime() + 0.01, {540, 960});
    w.Frames(1);
    EXPECT_TRUE(w.ui.pointerCapturedByUi());
    EXPECT_EQ(w.ui.pressedButton(), nullptr);
}

TEST_F(UiSystemFixture, WorldSpaceButtonsAreHitWhereTheProjectionPutsThem) {
    w.ui.SetWorldToScreen([](const glm::vec3& p) { return glm::vec3(540 + 100 * p.x, 960 + 100 * p.y, 10 - p.z); });
    GameObject& tag = w.MakeCanvas("price tag", 0, CanvasRenderMode::WorldSpace);
    tag.GetComponent<RectTransform>()->sizeDelta = {2, 1};
    tag.transform().localPosition = {1, 1, 0};
    int tagClicks = 0;
    tag.AddComponent<Button>()->onClick.Subscribe([&] { ++tagClicks; });
    std::vector<std::string> clicked;
    w.ui.ButtonClicked.Subscribe([&](Button& b) { clicked.push_back(b.gameObject().name); });

    w.Tap({640, 1060}); // the projected centre
    w.Tap({760, 1060}); // right of its 200 px wide projection
    EXPECT_EQ(tagClicks, 1);
    EXPECT_EQ(clicked, (std::vector<std::string>{"price tag"}));
}

} // namespace
} // namespace br
