#include "platform/core/World.h"
#include "platform/debugimgui/ImGuiDebugGui.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/camera/Camera.h"
#include "platform/fx/Renderer.h"
#include "platform/math/MathUtil.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Sprite.h"
#include "platform/window/EglOffscreenSurface.h"

#include <epoxy/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace br {
namespace {

constexpr glm::ivec2 kSize{320, 180};
const glm::vec4 kSwatch{0.9f, 0.2f, 0.7f, 1.0f};
const glm::vec4 kClear{0.0f, 0.3f, 0.0f, 1.0f};

/// A small panel drawn with Dear ImGui into an offscreen GL (or GLES) context.
class ImGuiDebugGuiTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::string error;
        surface = EglOffscreenSurface::Create(kSize, error, GetParam());
        ASSERT_TRUE(surface) << error;
        ASSERT_EQ(surface->gles(), GetParam()) << "this machine's Mesa offers both APIs";
        gui = std::make_unique<ImGuiDebugGui>(world);
        gui->SetScreenSize(kSize);
        ASSERT_TRUE(gui->Init(nullptr, error)) << error;

        SpriteShape fill;
        fill.kind = ShapeKind::Rect;
        fill.color = kSwatch;
        swatch.shapes.push_back(fill);
    }
    void TearDown() override { gui.reset(); } // its GL objects go while the context is current

    /// One frame of the panel with the pointer as given; the picture ends up in `pixels`.
    void Frame(const GuiPointer& pointer = {}) {
        surface->Bind();
        if (scene) {
            scene();
        } else {
            glViewport(0, 0, kSize.x, kSize.y);
            glClearColor(kClear.r, kClear.g, kClear.b, kClear.a);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        gui->NewFrame(kSize, pointer);
        gui->BeginFrame();
        if (panel) panel(*gui);
        else DrawPanel();
        gui->EndFrame();
        gui->Render();
        surface->Present();
        Read();
    }
    void Read() {
        pixels.resize(static_cast<std::size_t>(kSize.x) * kSize.y * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, kSize.x, kSize.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    void DrawPanel() {
        gui->BeginArea({40, 20, 200, 140});
        GuiStyle red = GuiStyle::Label();
        red.fontSize = 14.0f;
        red.textColor = {1, 0, 0, 1};
        gui->Label("Developer menu", red);
        GuiStyle button = GuiStyle::Button();
        button.background = Ref<Sprite>(swatch);
        if (gui->Button("Go", button, {0, 40})) ++presses;
        gui->EndArea();
    }
    /// Pixels of the last frame inside `r` that are mostly red: where red text was drawn.
    std::vector<glm::vec2> RedPixelsIn(const GuiRect& r) const {
        std::vector<glm::vec2> found;
        for (float y = r.y; y < r.y + r.height; y += 1.0f)
            for (float x = r.x; x < r.x + r.width; x += 1.0f) {
                const glm::vec4 c = Pixel(x, y);
                if (c.r > 0.5f && c.g < 0.2f && c.b < 0.2f) found.push_back({x, y});
            }
        return found;
    }
    /// The colour at (x, y) counted from the top-left, as the overlay lays out.
    glm::vec4 Pixel(float x, float y) const {
        const auto col = static_cast<std::size_t>(x);
        const auto row = static_cast<std::size_t>(kSize.y - 1 - static_cast<int>(y));
        const std::uint8_t* p = &pixels[(row * kSize.x + col) * 4];
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    }
    const GuiWidget& Widget(GuiWidget::Kind kind) const {
        for (const GuiWidget& w : gui->lastFrame())
            if (w.kind == kind) return w;
        throw std::runtime_error("no such widget in the last frame");
    }
    static GuiPointer At(glm::vec2 p, bool held, bool down, bool up) { return {p, held, down, up}; }
    glm::vec2 ButtonCentre() const {
        const GuiRect r = Widget(GuiWidget::Kind::Button).rect;
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    World world;
    std::unique_ptr<EglOffscreenSurface> surface;
    std::unique_ptr<ImGuiDebugGui> gui;
    Sprite swatch;
    std::vector<std::uint8_t> pixels;
    int presses = 0;
    std::function<void(DebugGui&)> panel; ///< what a frame draws; empty: DrawPanel
    std::function<void()> scene;          ///< drawn under the overlay; empty: a plain clear
};

MATCHER_P(NearColor, expected, "") {
    const glm::vec4 d = glm::abs(arg - expected);
    *result_listener << "got (" << arg.r << ", " << arg.g << ", " << arg.b << ")";
    return d.r < 0.03f && d.g < 0.03f && d.b < 0.03f;
}

TEST_P(ImGuiDebugGuiTest, PaintsTheButtonBackgroundWhereTheLayoutPutIt) {
    Frame();
    const GuiRect area = Widget(GuiWidget::Kind::Area).rect;
    const GuiRect label = Widget(GuiWidget::Kind::Label).rect;
    const GuiRect button = Widget(GuiWidget::Kind::Button).rect;
    ASSERT_GT(button.y, label.y) << "the button stacks under the label";

    // Inside the button's edges (left of its centred text) the picture's colour, top to bottom...
    for (float y : {button.y + 1.5f, button.y + button.height / 2, button.y + button.height - 1.5f})
        EXPECT_THAT(Pixel(button.x + 6, y), NearColor(kSwatch)) << "at y " << y;
    // ...and not just outside them, above (the label's row) or below (the rest of the area).
    EXPECT_THAT(Pixel(button.x + 6, button.y - 1.5f), ::testing::Not(NearColor(kSwatch)));
    EXPECT_THAT(Pixel(button.x + 6, button.y + button.height + 1.5f), ::testing::Not(NearColor(kSwatch)));
    // The area's plain dark back, half see-through over what was there; outside it, untouched.
    const glm::vec4 under = Pixel(area.x + area.width / 2, area.y + area.height - 5);
    EXPECT_LT(under.r, 0.15f);
    EXPECT_GT(under.g, 0.03f);
    EXPECT_LT(under.g, kClear.g - 0.1f);
    EXPECT_THAT(Pixel(area.x - 3, area.y + 10), NearColor(kClear));
    EXPECT_THAT(Pixel(area.x + area.width + 3, area.y + area.height - 5), NearColor(kClear));

    // The label's text is drawn in its red, inside the label's row.
    EXPECT_GT(RedPixelsIn(label).size(), 20u);
    EXPECT_EQ(presses, 0);
}

TEST_P(ImGuiDebugGuiTest, PressOverTheButtonAnswersInTheNextFrame) {
    Frame();
    const glm::vec2 on = ButtonCentre();
    Frame(At(on, true, true, false));
    EXPECT_EQ(presses, 0) << "going down is not yet a press";
    const glm::vec4 held = Pixel(on.x - Widget(GuiWidget::Kind::Button).rect.width / 2 + 6, on.y);
    EXPECT_LT(held.r, kSwatch.r - 0.1f) << "a held button darkens";
    Frame(At(on, false, false, true));
    EXPECT_EQ(presses, 0) << "the release is answered in the next frame's Button call";
    Frame(At(on, false, false, false));
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(Widget(GuiWidget::Kind::Button).pressed);
    Frame(At(on, false, false, false));
    EXPECT_EQ(presses, 1) << "one press, answered once";
}

TEST_P(ImGuiDebugGuiTest, CountsOnlyPressesThatStartAndEndOnTheButton) {
    Frame();
    const glm::vec2 on = ButtonCentre();
    const glm::vec2 off{10, 170};

    // Dragged onto the button from outside, or off it before letting go: no press.
    Frame(At(off, true, true, false));
    Frame(At(on, true, false, false));
    Frame(At(on, false, false, true));
    Frame(At(on, true, true, false));
    Frame(At(off, false, false, true));
    Frame(At(off, false, false, false));
    EXPECT_EQ(presses, 0);

    // A tap whose down and up both fell between two frames is still one press.
    Frame(At(on, false, true, true));
    for (int i = 0; i < 3; ++i) Frame(At(on, false, false, false));
    EXPECT_EQ(presses, 1);
}

TEST_P(ImGuiDebugGuiTest, PlacesTextByItsStylesAlignmentAndSize) {
    // Each case: one red label in a wide row; where its ink lands tells the alignment and size.
    struct Case {
        TextAlignment alignment;
        float fontSize;
        float centreX; ///< expected middle of the ink, as a fraction of the row's width
        float centreY; ///< and of its height, from the top
    };
    const Case cases[] = {
        {TextAlignment::Left, 12, 0.1f, 0.5f},    {TextAlignment::Center, 12, 0.5f, 0.5f},
        {TextAlignment::Right, 12, 0.9f, 0.5f},   {TextAlignment::TopLeft, 12, 0.1f, 0.12f},
        {TextAlignment::BottomRight, 12, 0.9f, 0.88f},
    };
    const GuiRect row{20, 40, 280, 60};
    float smallHeight = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        panel = [&](DebugGui& g) {
            GuiStyle style = GuiStyle::Label();
            style.fontSize = c.fontSize;
            style.textColor = {1, 0, 0, 1};
            style.alignment = c.alignment;
            g.BeginArea(row);
            g.Label("FPS: 59.94", style, {0, row.height});
            g.EndArea();
        };
        Frame();
        const auto ink = RedPixelsIn(row);
        ASSERT_GT(ink.size(), 20u);
        float minX = kSize.x, maxX = 0, minY = kSize.y, maxY = 0;
        for (glm::vec2 p : ink) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        EXPECT_NEAR((minX + maxX) / 2, row.x + c.centreX * row.width, 0.08f * row.width);
        const float middleY = (minY + maxY) / 2 - row.y;
        EXPECT_NEAR(middleY, c.centreY * row.height, 0.12f * row.height);
        smallHeight = maxY - minY;
    }

    // Three times the font size, about three times as tall.
    panel = [&](DebugGui& g) {
        GuiStyle style = GuiStyle::Label();
        style.fontSize = 36;
        style.textColor = {1, 0, 0, 1};
        g.BeginArea(row);
        g.Label("FPS: 59.94", style, {0, row.height});
        g.EndArea();
    };
    Frame();
    float minY = kSize.y, maxY = 0;
    for (glm::vec2 p : RedPixelsIn(row)) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    EXPECT_NEAR((maxY - minY) / smallHeight, 3.0f, 0.5f);
}

TEST_P(ImGuiDebugGuiTest, LeavesThePictureUntouchedWhenNothingIsLaidOut) {
    panel = [](DebugGui&) {};
    Frame({{100, 100}, true, true, false});
    for (int y = 0; y < kSize.y; y += 7)
        for (int x = 0; x < kSize.x; x += 7)
            ASSERT_THAT(Pixel(static_cast<float>(x), static_cast<float>(y)), NearColor(kClear)) << x << ", " << y;
}

TEST_P(ImGuiDebugGuiTest, DrawsOverTheRenderersSceneAndLeavesItsNextFrameAsItWas) {
    // The game's scene in a world of its own (a debug interface there would be drawn by the
    // renderer too): ground, a red box, a camera.
    World game;
    GlRenderer gl;
    std::string error;
    ASSERT_TRUE(gl.Init(error)) << error;
    RenderSystem render(game, [] { return kSize; }, &gl);
    GameObject& cam = game.CreateObject("Main Camera");
    cam.AddComponent<Camera>();
    cam.transform().SetPositionAndRotation({0, 3, -6}, math::LookRotation(glm::vec3(0, 0.5f, 0) - glm::vec3(0, 3, -6)));
    game.CreateObject("Ground").AddComponent<Renderer>()->mesh = PrimitiveMesh::Plane;
    GameObject& box = game.CreateObject("Box");
    box.transform().SetPosition({0, 0.5f, 0});
    box.AddComponent<Renderer>()->color = {0.9f, 0.1f, 0.1f, 1};
    scene = [&] { game.Step(1.0f / 60.0f); };

    surface->Bind();
    scene();
    Read();
    const std::vector<std::uint8_t> before = pixels;
    Frame();
    const std::vector<std::uint8_t> withOverlay = pixels;
    surface->Bind();
    scene();
    Read();
    EXPECT_TRUE(pixels == before) << "the overlay left GL state that changed the next scene";

    pixels = withOverlay;
    EXPECT_THAT(Pixel(Widget(GuiWidget::Kind::Button).rect.x + 6, ButtonCentre().y), NearColor(kSwatch));
    const GuiRect area = Widget(GuiWidget::Kind::Area).rect;
    int compared = 0, same = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const auto x = static_cast<float>((i / 4) % kSize.x);
        const auto y = static_cast<float>(kSize.y - 1 - static_cast<int>((i / 4) / kSize.x));
        if (area.Contains({x, y})) continue;
        ++compared;
        same += std::equal(&pixels[i], &pixels[i] + 4, &before[i]);
    }
    EXPECT_EQ(same, compared) << "outside its area the overlay leaves the scene alone";
}

TEST_P(ImGuiDebugGuiTest, ATapOfTheInputServiceThroughTheWorldsFramePressesTheButton) {
    // As the windowed front end runs it: the world samples the pointer (origin bottom-left) and
    // lays out the overlay in its drawing phase; then ImGui gets the pointer and draws.
    ScriptedInputSource pointer(kSize); // outlives the world's Input service
    World game;
    auto& input = game.AddService<Input>(game, pointer);
    auto& overlay = game.AddService<ImGuiDebugGui>(game, &input);
    std::string error;
    ASSERT_TRUE(overlay.Init(nullptr, error)) << error;
    int closes = 0;
    overlay.Draw.Subscribe([&](DebugGui& g) {
        g.BeginArea({0, 0, 160, 90});
        g.Label("Go To: 3");
        if (g.Button("Close")) ++closes;
        g.EndArea();
    });
    auto step = [&] {
        surface->Bind();
        game.Step(1.0f / 60.0f);
        overlay.NewFrame(kSize, ImGuiDebugGui::PointerFrom(input));
        overlay.Render();
    };
    step();
    ASSERT_EQ(overlay.lastFrame().size(), 3u);
    const GuiRect close = overlay.lastFrame()[2].rect;
    ASSERT_GT(close.y, 10.0f) << "the button sits under the label";
    // The Input service counts from the bottom-left: the button's centre is at `onClose` there.
    // A tap at the centre's top-left numbers lands far below the button, unless a flip is missed.
    const glm::vec2 centre{close.x + 20, close.y + close.height / 2};
    const glm::vec2 onClose{centre.x, kSize.y - centre.y};
    const glm::vec2 mirrored = centre;
    ASSERT_FALSE(close.Contains({mirrored.x, kSize.y - mirrored.y}));

    const double t = game.time().unscaledTime;
    pointer.Tap(t + 0.01, mirrored, 0.05);
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(closes, 0) << "a tap at the mirrored point is not on the button";
    pointer.Tap(game.time().unscaledTime + 0.01, onClose, 0.05);
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(closes, 1);
    // Both overlays' ImGui contexts lived side by side; the fixture's still draws.
    Frame();
    EXPECT_THAT(Pixel(Widget(GuiWidget::Kind::Button).rect.x + 6, ButtonCentre().y), NearColor(kSwatch));
}

INSTANTIATE_TEST_SUITE_P(GlAndGles, ImGuiDebugGuiTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Gles" : "GlCore"; });

} // namespace
} // namespace br

namespace br {
namespace {

TEST(ImGuiDebugGui, AMissingFontIsAnErrorAndLeavesTheOverlayInert) {
    World world;
    ImGuiDebugGui gui(world);
    std::string error;
    EXPECT_FALSE(gui.Init(nullptr, error, "/nonexistent/Overlay.ttf"));
    EXPECT_NE(error.find("/nonexistent/Overlay.ttf"), std::string::npos) << error;
    EXPECT_FALSE(gui.initialised());
    // Without GL objects a frame is laid out but nothing is drawn, and nothing fails.
    gui.NewFrame({320, 180}, {});
    gui.BeginFrame();
    gui.Button("Close");
    gui.EndFrame();
    gui.Render();
    EXPECT_EQ(gui.lastFrame().size(), 1u);
}

} // namespace
} // namespace br
