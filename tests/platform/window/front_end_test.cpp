#include "platform/camera/Camera.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"
#include "platform/debug/DebugGui.h"
#include "platform/fx/Renderer.h"
#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/window/FrontEnd.h"
#include "platform/window/GlSurface.h"

#include <SDL.h>
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>

namespace br {
namespace {

struct Picture {
    int w = 0, h = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> rgba{nullptr, stbi_image_free};
    glm::vec3 At(glm::vec2 p) const { // x right, y up from the bottom-left
        const int x = static_cast<int>(p.x), y = h - 1 - static_cast<int>(p.y);
        const unsigned char* px = rgba.get() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        return glm::vec3(px[0], px[1], px[2]) / 255.0f;
    }
};

Picture Load(const std::filesystem::path& file) {
    Picture p;
    int channels = 0;
    p.rgba.reset(stbi_load(file.c_str(), &p.w, &p.h, &channels, 4));
    return p;
}

/// A test scene: ground, a red box at the origin, a camera, a line of text.
Camera& BuildScene(World& world) {
    GameObject& cam = world.CreateObject("Main Camera");
    auto* camera = cam.AddComponent<Camera>();
    cam.transform().SetPositionAndRotation({0, 3, -6}, math::LookRotation(glm::vec3(0, 0.5f, 0) - glm::vec3(0, 3, -6)));
    auto* ground = world.CreateObject("Ground").AddComponent<Renderer>();
    ground->mesh = PrimitiveMesh::Plane;
    ground->color = {0.35f, 0.6f, 0.3f, 1};
    GameObject& box = world.CreateObject("Box");
    box.transform().SetPosition({0, 0.5f, 0});
    box.AddComponent<Renderer>()->color = {0.9f, 0.1f, 0.1f, 1};
    GameObject& hud = world.CreateObject("Hud");
    hud.AddComponent<Canvas>();
    GameObject& label = world.CreateObject("Label", &hud.transform());
    auto* rt = label.AddComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, 40};
    auto* text = label.AddComponent<Text>();
    text->text = "Banner Road";
    text->fontSize = 28;
    return *camera;
}

void ExpectArenaPicture(const std::filesystem::path& file, glm::ivec2 size, const Camera& camera) {
    const Picture pic = Load(file);
    ASSERT_TRUE(pic.rgba) << "a PNG was written to " << file;
    EXPECT_EQ(pic.w, size.x);
    EXPECT_EQ(pic.h, size.y);
    std::set<std::uint32_t> colours;
    for (int i = 0; i < pic.w * pic.h; ++i) {
        const unsigned char* px = pic.rgba.get() + i * 4;
        colours.insert(px[0] | px[1] << 8 | px[2] << 16);
    }
    EXPECT_GT(colours.size(), 20u) << "not one flat colour";
    const glm::vec3 s = camera.WorldToScreenPoint({0, 0.5f, -0.5f});
    const glm::vec3 box = pic.At({s.x, s.y});
    EXPECT_GT(box.r, 0.45f);
    EXPECT_LT(box.g, 0.25f);
    EXPECT_LT(box.b, 0.3f);
    // White text near the top centre.
    float brightest = 0.0f;
    for (int x = size.x / 4; x < size.x * 3 / 4; ++x)
        for (int y = size.y - 40; y < size.y; ++y) brightest = std::max(brightest, glm::min(pic.At({x, y}).r, pic.At({x, y}).b));
    EXPECT_GT(brightest, 0.9f) << "the title shows";
}

TEST(WindowedFrontEnd, TakesAPictureOffscreenAfterTheRequestedGameTime) {
    const glm::ivec2 size{320, 180};
    const auto file = std::filesystem::path(BR_BINARY_DIR) / "front-end-offscreen.png";
    std::filesystem::remove(file);
    WindowedFrontEnd front; // outlives the world
    World world;
    const Camera& camera = BuildScene(world);
    FrontEndOptions o;
    o.size = size;
    o.screenshot = file;
    o.seconds = 0.5;
    o.offscreenOnly = true;
    std::ostringstream err;
    ASSERT_TRUE(front.Open(o, err)) << err.str();
    EXPECT_FALSE(front.windowed());
    front.Install(world);
    ASSERT_NE(world.service<Input>(), nullptr);
    EXPECT_EQ(world.service<Input>()->screenSize(), glm::vec2(size)) << "known before the first frame";
    testing::internal::CaptureStdout();
    EXPECT_EQ(front.Run(world, o, {}, err), 0) << err.str();
    testing::internal::GetCapturedStdout();
    EXPECT_NEAR(world.time().time, 0.5, 1.0 / 60.0 + 1e-9) << "fixed steps up to the requested time";
    ExpectArenaPicture(file, size, camera);
}

TEST(WindowedFrontEnd, DrawsTheDeveloperOverlayOverTheScene) {
    const glm::ivec2 size{320, 180};
    const auto file = std::filesystem::path(BR_BINARY_DIR) / "front-end-overlay.png";
    std::filesystem::remove(file);
    WindowedFrontEnd front;
    World world;
    BuildScene(world);
    FrontEndOptions o;
    o.size = size;
    o.screenshot = file;
    o.seconds = 0.2;
    o.offscreenOnly = true;
    std::ostringstream err;
    ASSERT_TRUE(front.Open(o, err)) << err.str();
    front.Install(world);
    auto* gui = world.service<DebugGui>();
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->drawsItself()) << "the windowed overlay is drawn by Dear ImGui";
    gui->Draw.Subscribe([](DebugGui& g) {
        GuiStyle red = GuiStyle::Label();
        red.textColor = {1, 0, 0, 1};
        red.fontSize = 48;
        g.BeginArea({0, 0, 160, 70});
        g.Label("HHHH", red);
        g.EndArea();
    });
    testing::internal::CaptureStdout();
    EXPECT_EQ(front.Run(world, o, {}, err), 0) << err.str();
    testing::internal::GetCapturedStdout();
    const Picture pic = Load(file);
    ASSERT_TRUE(pic.rgba);
    int red = 0;
    for (int x = 0; x < 160; ++x)
        for (int y = size.y - 70; y < size.y; ++y) {
            const glm::vec3 c = pic.At({x, y});
            red += c.r > 0.7f && c.g < 0.25f && c.b < 0.25f;
        }
    EXPECT_GT(red, 100) << "the overlay's red label shows in the top-left corner";
}

TEST(WindowedFrontEnd, OpensARealWindowWhenThereIsADisplay) {
    // Under xvfb-run this is an X window. Without a display there is no real window to open,
    // and the offscreen driver would prove nothing about one.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (DISPLAY is unset): run under xvfb-run or a desktop";
    const glm::ivec2 size{320, 180};
    const auto file = std::filesystem::path(BR_BINARY_DIR) / "front-end-window.png";
    std::filesystem::remove(file);
    WindowedFrontEnd front;
    World world;
    const Camera& camera = BuildScene(world);
    auto& app = world.AddService<Application>();
    app.cursorVisible = false;
    app.sleepTimeout = Application::kNeverSleep;
    FrontEndOptions o;
    o.size = size;
    o.screenshot = file;
    o.seconds = 0.25;
    std::ostringstream err;
    ASSERT_TRUE(front.Open(o, err)) << err.str();
    EXPECT_TRUE(front.windowed());
    front.Install(world);
    testing::internal::CaptureStdout();
    EXPECT_EQ(front.Run(world, o, {}, err), 0) << err.str();
    testing::internal::GetCapturedStdout();
    ExpectArenaPicture(file, front.surface()->drawableSize(), camera);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "the cursor hidden as the game asked";
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_FALSE) << "the screen kept awake";
}

TEST(WindowedFrontEnd, WithoutADisplayOnlyPicturesCanRun) {
    FrontEndOptions o;
    o.offscreenOnly = true; // stands for "no display"
    std::ostringstream err;
    WindowedFrontEnd front;
    EXPECT_FALSE(front.Open(o, err));
    EXPECT_NE(err.str().find("no display"), std::string::npos) << err.str();
}

TEST(WindowedFrontEnd, FramesLastAtLeastTheTargetAndTheScreensRefresh) {
    struct Case {
        int target, vSync, refresh;
        double period;
    } cases[] = {
        {999, 0, 60, 1.0 / 60},  // the game's "as fast as you can" is the screen's rate
        {30, 0, 60, 1.0 / 30},   // a lower target holds
        {-1, 0, 144, 1.0 / 144}, // the platform's choice: the screen's rate
        {-1, 1, 0, 1.0 / 60},    // a screen that does not say counts as 60 Hz
        {999, 2, 60, 2.0 / 60},  // every second blank
        {200, 0, 240, 1.0 / 200},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(MinFramePeriod(c.target, c.vSync, c.refresh), c.period)
            << c.target << " fps, vsync " << c.vSync << ", " << c.refresh << " Hz";
}

/// Frames a real-time window draws in `seconds` of the clock with the game asking for
/// `targetFrameRate` and no vertical sync.
std::uint64_t FramesInRealTime(int targetFrameRate, double seconds) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowedFrontEnd front;
    World world;
    BuildScene(world);
    auto& app = world.AddService<Application>();
    app.targetFrameRate = targetFrameRate;
    app.vSyncCount = 0;
    FrontEndOptions o;
    o.size = {160, 90};
    o.seconds = seconds;
    std::ostringstream err;
    EXPECT_TRUE(front.Open(o, err)) << err.str();
    if (!front.windowed()) return 0;
    front.Install(world);
    EXPECT_EQ(front.Run(world, o, {}, err), 0) << err.str();
    if (!display || !*display) unsetenv("SDL_VIDEODRIVER");
    return front.framesRun();
}

TEST(WindowedFrontEnd, ARealTimeRunDrawsNoMoreFramesThanTheScreenShows) {
    // Counted frames over half a second of the run's own clock: at 60 Hz (a virtual screen's
    // rate, and what the game's 999 comes down to) that is 30, give or take the first frame.
    // Only the ceiling is the rule: on a loaded machine (a parallel test run on software GL) a
    // frame may take longer than the beat, and fewer frames are no fault of the cap.
    const std::uint64_t unbounded = FramesInRealTime(999, 0.5);
    EXPECT_GE(unbounded, 1u) << "it runs";
    EXPECT_LE(unbounded, 33u) << "held to the screen's rate, not drawn as fast as the machine can";
    const std::uint64_t slow = FramesInRealTime(20, 0.5);
    EXPECT_GE(slow, 1u);
    EXPECT_LE(slow, 12u) << "the game's own lower target holds";
}

} // namespace
} // namespace br
