/*
 * Checks how anchors, pivots, sizes and canvas settings turn into screen pixels, with the origin
 * at the bottom left. Tests build a small tree in a fresh UiWorld, set the rectangle fields and
 * read the result through ScreenQuadOf and the interface's current view. One test also goes the
 * other way, from a screen point back to an anchored position. The last test leaves geometry for
 * group opacity and the range of an image's fill.
 */
#include "platform/ui/UiLayout.h"
#include "UiTestSupport.h"

#include "platform/math/MathUtil.h"

namespace br {
namespace {

using test::kScreen;

// Compares within a thousandth of a unit, since rotation and projection leave float rounding. Both
// checks are non-fatal, so a miss on one axis still reports the other.
void ExpectNear(glm::vec2 got, glm::vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST(UiLayout, PlacesElementsByAnchorPivotAndAnchoredPosition) {
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
        glm::vec2 bottomLeft, topRight; // expected on a 1080 x 1920 screen
    };
    // Position moves the pivot away from the anchor, and the size spreads around the pivot.
    // Top-right case: (1080, 1920) + (-20, -30) puts the pivot at (1060, 1890), and 200 x 100 down
    // and left of it starts at (860, 1790). Between split anchors sizeDelta is added to the span:
    // 1080 - 20 = 1060 px wide, from 10 to 1070.
    const Case cases[] = {
        {"pinned bottom-left, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {10, 20}, {110, 70}},
        {"pinned centre, centred pivot", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 100}, {0, 0}, {490, 910}, {590, 1010}},
        {"pinned top-right, pivot top-right, pulled in", {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -30}, {860, 1790}, {1060, 1890}},
        {"stretched full screen with a 10 px margin", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -20}, {0, 0}, {10, 10}, {1070, 1910}},
        {"stretched along the bottom, 80 px high", {0, 0}, {1, 0}, {.5f, 0}, {0, 80}, {0, 0}, {0, 0}, {1080, 80}},
    };
    test::UiWorld w;
    GameObject& canvas = w.MakeCanvas("canvas");
    for (const Case& c : cases) {
        GameObject& e = w.world.CreateObject(c.what, &canvas.transform());
        auto* rt = e.AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->sizeDelta = c.sizeDelta;
        rt->SetAnchoredPosition(c.position);
        const ScreenQuad q = ScreenQuadOf(e, w.ui.view());
        ASSERT_TRUE(q.visible) << c.what;
        // Corners run from bottom-left through bottom-right to top-right, so 0 and 2 are opposite
        // and fix an unrotated box.
        ExpectNear(q.corners[0], c.bottomLeft, c.what);
        ExpectNear(q.corners[2], c.topRight, c.what);
    }
}

TEST(UiLayout, AnchoredElementsFollowTheScreenWhenItChangesSize) {
    test::UiWorld w;
    GameObject& canvas = w.MakeCanvas("canvas");
    GameObject& corner = w.MakeElement("corner", canvas, {1, 1}, {-50, -50}, {100, 100});
    w.Frames(1);
    ExpectNear(ScreenQuadOf(corner, w.ui.view()).center(), {1030, 1870}, "portrait");
    // The offset from the top-right anchor stays (-50, -50) while the anchor moves from (1080,
    // 1920) to (1920, 1080). A frame is stepped before the view is read again.
    w.source.SetScreenSize({1920, 1080});
    w.Frames(1);
    ExpectNear(ScreenQuadOf(corner, w.ui.view()).center(), {1870, 1030}, "landscape");
}

TEST(UiLayout, RotatesAndScalesAboutThePivotThroughTheParentChain) {
    test::UiWorld w;
    GameObject& canvas = w.MakeCanvas("canvas");
    // A parent at (500, 500) turned a quarter turn counter-clockwise and doubled.
    GameObject& parent = w.MakeElement("parent", canvas, {0, 0}, {500, 500}, {100, 100});
    parent.transform().localRotation = math::AngleAxis(90.0f, {0, 0, 1});
    parent.transform().localScale = {2, 2, 1};
    // A child 10 px right of the parent's centre: 20 px above it on the screen once turned.
    GameObject& child = w.MakeElement("child", parent, {.5f, .5f}, {10, 0}, {4, 2});
    const ScreenQuad q = ScreenQuadOf(child, w.ui.view());
    ExpectNear(q.center(), {500, 520}, "child centre");
    // Its own width (4, doubled to 8) now runs up the screen.
    ExpectNear(q.corners[1] - q.corners[0], {0, 8}, "bottom edge");

    // Placing it at a screen point inverts the same chain.
    auto* rt = child.GetComponent<RectTransform>();
    // Relative to the parent's pivot the target is (-40, 0). Turned back a quarter turn that is
    // (0, 40), and halving for the parent's scale gives (0, 20).
    ASSERT_TRUE(SetScreenPosition(*rt, {460, 500}, kScreen));
    ExpectNear(rt->anchoredPosition(), {0, 20}, "anchored position");
    glm::vec2 at;
    // The point comes back through the last argument, so the result is asserted before it is read.
    ASSERT_TRUE(ScreenPositionOf(child, kScreen, at));
    ExpectNear(at, {460, 500}, "round trip");
}

TEST(UiLayout, CanvasScaleFactorMakesUnitsLargerThanPixels) {
    test::UiWorld w;
    GameObject& canvas = w.MakeCanvas("canvas");
    // Offsets and sizes both double: the centre lies 100 px in from the corner at (980, 1820), and
    // the element is 200 px wide, which brings its right and top edges exactly to the screen's.
    canvas.GetComponent<Canvas>()->scaleFactor = 2.0f;
    GameObject& e = w.MakeElement("e", canvas, {1, 1}, {-50, -50}, {100, 100});
    const ScreenQuad q = ScreenQuadOf(e, w.ui.view());
    ExpectNear(q.corners[0], {880, 1720}, "bottom-left");
    ExpectNear(q.corners[2], {1080, 1920}, "top-right");
}

TEST(UiLayout, WorldSpaceElementsReachTheScreenThroughTheProjection) {
    test::UiWorld w;
    // A toy camera looking down -z from z = 10: 100 px per world unit around the screen centre.
    w.ui.SetWorldToScreen([](const glm::vec3& p) { return glm::vec3(540 + 100 * p.x, 960 + 100 * p.y, 10 - p.z); });
    GameObject& bar = w.MakeCanvas("hp bar", 0, CanvasRenderMode::WorldSpace);
    bar.GetComponent<RectTransform>()->sizeDelta = {100, 20}; // canvas units
    bar.transform().localPosition = {2, 3, 0};
    bar.transform().localScale = {0.01f, 0.01f, 0.01f};       // 100 units = 1 world unit
    // Anchored at the bar's left edge, 50 units left of its centre, the fill is centred at -25
    // units, or x = 1.75 in the world. It spans 1.5 to 2.0, so 540 + 150 = 690 to 740 px.
    GameObject& fill = w.MakeElement("fill", bar, {0, .5f}, {25, 0}, {50, 20});
    const ScreenQuad q = ScreenQuadOf(fill, w.ui.view());
    ASSERT_TRUE(q.visible);
    // The fill covers the left half of a 1 x 0.2 world-unit bar centred at (2, 3).
    ExpectNear(q.corners[0], {690, 1250}, "bottom-left");
    ExpectNear(q.corners[2], {740, 1270}, "top-right");

    // The projection's third value is the depth, here 10 - 11 = -1. Only the bar moves, so the
    // fill must pick this up from its parent.
    bar.transform().localPosition.z = 11; // behind the camera
    EXPECT_FALSE(ScreenQuadOf(fill, w.ui.view()).visible);
}

TEST(UiLayout, GroupAlphasMultiplyAndComponentsKeepTheirValuesInRange) {
    test::UiWorld w;
    GameObject& canvas = w.MakeCanvas("canvas");
    auto* outer = canvas.AddComponent<CanvasGroup>();
    GameObject& panel = w.MakeElement("panel", canvas, {.5f, .5f}, {0, 0}, {10, 10});
    auto* inner = panel.AddComponent<CanvasGroup>();
    outer->SetAlpha(0.5f);
    inner->SetAlpha(1.5f); // clamped to 1
    // The product runs over the panel's own group and the canvas's above it: 1 x 0.5 here, then
    // 0.5 x 0.5 below.
    EXPECT_FLOAT_EQ(GroupAlpha(panel), 0.5f);
    inner->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(GroupAlpha(panel), 0.25f);
    inner->SetEnabled(false); // a switched-off group has no say
    EXPECT_FLOAT_EQ(GroupAlpha(panel), 0.5f);

    auto* image = panel.AddComponent<Image>();
    // One value below the range, one inside and one above. Only the first entry names its type;
    // the bare braces after it take the same one.
    for (auto [set, want] : {std::pair{-0.25f, 0.0f}, {0.4f, 0.4f}, {1.2f, 1.0f}}) {
        image->SetFillAmount(set);
        EXPECT_FLOAT_EQ(image->fillAmount(), want) << set;
    }
}

} // namespace
} // namespace br
