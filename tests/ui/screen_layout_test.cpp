// The menus laid out for the screen they are on: a phone held upright (540 x 960) and desktop
// windows (1280 x 720, 640 x 360). On each, every shown element lies on the screen, no two blocks
// of a menu overlap, and no text comes out too small to read.
#include "ScreensFixture.h"

#include "app/catalogue/Catalogue.h"
#include "platform/content/ContentLibrary.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UiLayout.h"
#include "ui/CanvasScaler.h"
#include "ui/OrientationLayout.h"

#include <algorithm>
#include <limits>

namespace br::game {
namespace {

// Builds shipped screens from the content library in a fresh world per screen size, then measures
// where their elements land in pixels. Extent walks an element's subtree, returning the box it
// covers and appending a message for each fault; Problems runs it over a canvas's direct children
// and then compares their boxes in pairs. Tests pass when the returned list is empty, so a failure
// prints the offending names. OnScreen has to run before anything is instantiated, because it
// replaces the world. The last two tests need no shipped content: they check the scaler's
// arithmetic and the switch between portrait and landscape rectangles with hand-made objects.
constexpr float kMinTextPixels = 16.0f; ///< a line of text at least this tall on any screen

// An axis-aligned box in screen pixels that grows to hold the quads added to it. It starts inside
// out, lo at the largest float and hi at the lowest, so the first corner added sets both ends and
// an untouched box reports itself empty.
struct Box {
    glm::vec2 lo{std::numeric_limits<float>::max()};
    glm::vec2 hi{std::numeric_limits<float>::lowest()};
    bool empty() const { return lo.x > hi.x; }
    void Add(const ScreenQuad& q) {
        for (const glm::vec2& c : q.corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
    }
    // The comparisons are strict, so blocks that merely share an edge do not overlap: x ranges 0
    // to 270 and 270 to 540 pass, 0 to 271 and 270 to 540 do not.
    bool Overlaps(const Box& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
};

struct ScreenLayoutTest : test::ScreensFixture {
    // Loaded once for the whole suite and shared by its tests. The templates found in it belong to
    // it, so it is released only after the last test.
    static std::unique_ptr<ContentLibrary> library;
    static void SetUpTestSuite() {
        app::RegisterEverything();
        library = ContentLibrary::Load(BR_CONTENT_DIR);
    }
    static void TearDownTestSuite() { library.reset(); }

    // The size is set before the world is made, so whatever is laid out on creation already sees
    // it. The build list is what lets LoadScene find the shipped scenes by index; a new world
    // needs it again.
    void OnScreen(glm::vec2 screen) {
        pointer.SetScreenSize(screen);
        MakeWorld();
        world->SetBuildList(library->SceneEntries());
    }
    UiView view() { return world->service<UISystem>()->view(); }

    /// The drawn extent of the shown elements under `g`, and every problem found on the way.
    Box Extent(GameObject& g, glm::vec2 screen, std::vector<std::string>& problems) {
        Box box;
        // A hidden element ends the walk here, so its children are not measured either and the
        // empty box tells the caller to leave it out.
        if (!g.activeInHierarchy()) return box;
        if (g.GetComponent<Image>() || g.GetComponent<Text>()) {
            const ScreenQuad q = ScreenQuadOf(g, view());
            box.Add(q);
            // The element is judged by its own box rather than the accumulated one, so the message
            // names the element that sticks out and not its parents. Half a pixel of slack absorbs
            // rounding: on a 540 wide screen a right edge at 540.4 passes and 540.6 fails.
            Box own;
            own.Add(q);
            if (own.lo.x < -0.5f || own.lo.y < -0.5f || own.hi.x > screen.x + 0.5f || own.hi.y > screen.y + 0.5f)
                problems.push_back(g.name + " runs off the screen");
        }
        if (const Text* text = g.GetComponent<Text>(); text && !text->text.empty()) {
            ElementFrame frame;
            if (!ElementFrameOf(g, screen, frame)) {
                problems.push_back(g.name + " is on no canvas");
                return box;
            }
            // The vertical scale from the element's units to the screen turns the font size into
            // pixels, with abs covering a flipped y axis. A font of 40 at scale 0.5 gives 20 px
            // and passes; at 0.375 it gives 15 px and is reported.
            const float pixels = text->fontSize * std::abs(frame.toScreen.linear[1][1]);
            if (pixels < kMinTextPixels) problems.push_back(g.name + " \"" + text->text + "\" is " + std::to_string(pixels) + " px");
        }
        for (Transform* child : g.transform().children()) {
            const Box b = Extent(child->gameObject(), screen, problems);
            if (!b.empty()) {
                box.lo = glm::min(box.lo, b.lo);
                box.hi = glm::max(box.hi, b.hi);
            }
        }
        return box;
    }

    /// Problems of a menu canvas: what runs off the screen, text too small, blocks that overlap
    /// (`stacked` names blocks that sit on top of another on purpose).
    std::vector<std::string> Problems(GameObject& canvas, glm::vec2 screen, const std::vector<std::string>& stacked = {}) {
        std::vector<std::string> problems;
        std::vector<std::pair<std::string, Box>> blocks;
        for (Transform* child : canvas.transform().children()) {
            const Box b = Extent(child->gameObject(), screen, problems);
            const std::string& name = child->gameObject().name;
            // The stacked names are skipped only after Extent has run, so such blocks are still
            // checked for running off the screen and for small text; they are just kept out of the
            // overlap comparison.
            if (b.empty() || std::find(stacked.begin(), stacked.end(), name) != stacked.end()) continue;
            blocks.emplace_back(name, b);
        }
        // Starting j after i compares each pair once and never a block with itself. Overlaps
        // inside one block are not looked for, since a label normally lies on its own button.
        for (std::size_t i = 0; i < blocks.size(); ++i)
            for (std::size_t j = i + 1; j < blocks.size(); ++j)
                if (blocks[i].second.Overlaps(blocks[j].second))
                    problems.push_back(blocks[i].first + " overlaps " + blocks[j].first);
        return problems;
    }
};
std::unique_ptr<ContentLibrary> ScreenLayoutTest::library;

const glm::vec2 kScreens[] = {{540, 960}, {1280, 720}, {640, 360}};

TEST_F(ScreenLayoutTest, TheHomeMenuFitsPhoneAndDesktopScreens) {
    for (glm::vec2 screen : kScreens) {
        OnScreen(screen);
        GameObject* canvas = nullptr;
        {
            // The scope closes before any frame is stepped, so the creation hooks find the whole
            // menu in place.
            World::BuildScope scope(*world);
            canvas = &world->Instantiate(*library->FindTemplate("ui/HomeMenu"));
        }
        Frames(1); // the menu shows its progress, the play button and the difficulty's tab
        EXPECT_EQ(Problems(*canvas, screen), std::vector<std::string>{}) << screen.x << "x" << screen.y;
    }
}

TEST_F(ScreenLayoutTest, TheDeveloperMenuAndTheEntrySplashFitPhoneAndDesktopScreens) {
    for (glm::vec2 screen : kScreens) {
        for (int scene : {0, 1}) {
            // Scenes are loaded into a new world each time, so the roots gathered below come from
            // this scene and not from the previous pass.
            OnScreen(screen);
            world->LoadScene(scene);
            Frames(1);
            std::vector<GameObject*> roots;
            world->RootObjects(roots);
            for (GameObject* root : roots) {
                if (!root->GetComponent<Canvas>()) continue;
                // The backdrop and the fader cover the whole screen behind and over the menu.
                EXPECT_EQ(Problems(*root, screen, {"Backdrop", "Fader"}), std::vector<std::string>{})
                    << "scene " << scene << " at " << screen.x << "x" << screen.y;
            }
        }
    }
}

// Compares the splash's drawn width to height ratio with its sprite's, then bounds its width by
// the screen's: 216 to 486 px on the 540 wide phone, 512 to 1152 px on the 1280 wide window.
TEST_F(ScreenLayoutTest, TheEntrySplashKeepsItsShapeAndTakesAShareOfTheScreen) {
    for (glm::vec2 screen : kScreens) {
        OnScreen(screen);
        world->LoadScene(0);
        GameObject* splash = world->Find("LoadingText");
        ASSERT_NE(splash, nullptr);
        Box b;
        b.Add(ScreenQuadOf(*splash, view()));
        const glm::vec2 size = b.hi - b.lo;
        const Sprite* sprite = splash->GetComponent<Image>()->sprite.get();
        ASSERT_NE(sprite, nullptr);
        EXPECT_NEAR(size.x / size.y, sprite->size.x / sprite->size.y, 0.05f) << "not stretched at " << screen.x;
        EXPECT_GE(size.x, 0.4f * screen.x) << screen.x;
        EXPECT_LE(size.x, 0.9f * screen.x) << screen.x;
    }
}

TEST_F(ScreenLayoutTest, ACanvasScalesToItsLandscapeReferenceOnAWideScreen) {
    CanvasScaler scaler;
    scaler.referenceResolution = {1080, 1920};
    struct Case {
        glm::vec2 screen;
        float withoutLandscape, withLandscape;
    };
    // The expected scale is the smaller of the width and height ratios. For 1280 x 720 the
    // portrait reference gives min(1280/1080, 720/1920) = 0.375, while the landscape one gives
    // min(1280/1920, 720/1080) = 2/3.
    const Case cases[] = {
        {{540, 960}, 0.5f, 0.5f},
        {{1280, 720}, 0.375f, 2.0f / 3.0f},
        {{640, 360}, 0.1875f, 1.0f / 3.0f},
        {{1000, 1000}, 0.5208333f, 0.5208333f}, // square: the portrait layout
    };
    for (const Case& c : cases) {
        // A zero landscape resolution means none is set, so the portrait reference has to serve
        // wide screens too.
        scaler.landscapeResolution = {0, 0};
        EXPECT_NEAR(scaler.ScaleFor(c.screen), c.withoutLandscape, 1e-5f) << c.screen.x;
        scaler.landscapeResolution = {1920, 1080};
        EXPECT_NEAR(scaler.ScaleFor(c.screen), c.withLandscape, 1e-5f) << c.screen.x;
    }
}

TEST_F(ScreenLayoutTest, AnElementTakesItsLandscapeRectangleWhileTheScreenIsWideAndGivesItBack) {
    GameObject* element = nullptr;
    {
        World::BuildScope scope(*world);
        GameObject& canvas = MakeCanvas("Canvas");
        element = &world->CreateObject("Element", &canvas.transform());
        auto* rt = element->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 1.0f};
        rt->sizeDelta = {900, 260};
        rt->SetAnchoredPosition({0, -180});
        auto* layout = element->AddComponent<OrientationLayout>();
        layout->anchorMin = layout->anchorMax = {0.25f, 0.5f};
        layout->pivot = {0, 1};
        layout->sizeDelta = {600, 200};
        layout->position = {40, 20};
    }
    auto* rt = element->GetComponent<RectTransform>();
    EXPECT_EQ(rt->sizeDelta, glm::vec2(900, 260)) << "portrait: as authored";
    pointer.SetScreenSize({1280, 720});
    // The new size reaches the layout through stepped frames, not at the SetScreenSize call
    // itself, so the rectangle is read after them.
    Frames(2);
    EXPECT_EQ(rt->anchorMin, glm::vec2(0.25f, 0.5f));
    EXPECT_EQ(rt->pivot, glm::vec2(0, 1));
    EXPECT_EQ(rt->sizeDelta, glm::vec2(600, 200));
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(40, 20));
    pointer.SetScreenSize({540, 960});
    Frames(2);
    EXPECT_EQ(rt->anchorMin, glm::vec2(0.5f, 1.0f));
    // The pivot was never authored above, so this expects the rectangle's default centre back,
    // which shows that the layout remembers values it replaced and not just those set by hand.
    EXPECT_EQ(rt->pivot, glm::vec2(0.5f));
    EXPECT_EQ(rt->sizeDelta, glm::vec2(900, 260));
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(0, -180));
}

} // namespace
} // namespace br::game
