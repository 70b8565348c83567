#include "platform/window/FrontEnd.h"

#include "platform/audio/AudioService.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/debugimgui/ImGuiDebugGui.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/OverlayDebugGui.h"
#include "platform/render/Png.h"
#include "platform/render/RenderSystem.h"
#include "platform/window/EglOffscreenSurface.h"
#include "platform/window/internal/SdlAudioDevice.h"
#include "platform/window/internal/SdlInputSource.h"
#include "platform/window/internal/SdlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <thread>
#include <vector>

namespace br {

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
} // namespace

std::string DisplayProblem() {
    const std::string driver = Env("SDL_VIDEODRIVER");
    std::string named; // the display the environment points at, for the message
    if (!Env("WAYLAND_DISPLAY").empty()) named = "WAYLAND_DISPLAY=" + Env("WAYLAND_DISPLAY");
    else if (!Env("DISPLAY").empty()) named = "DISPLAY=" + Env("DISPLAY");
    else if (driver.empty()) return "no display";
    SdlWindow::ChooseVideoDriver();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const std::string why = (driver.empty() ? "" : "SDL_VIDEODRIVER=" + driver + ": ") + SDL_GetError();
        return named.empty() ? "no display opens (" + why + ")" : "no display answers at " + named + " (" + why + ")";
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return {};
}

bool DisplayAvailable() { return DisplayProblem().empty(); }

std::unique_ptr<AudioDevice> OpenSpeakers(bool& heard) {
    auto device = std::make_unique<SdlAudioDevice>();
    heard = device->open();
    return device;
}

double MinFramePeriod(int targetFrameRate, int vSyncCount, int refreshRate) {
    const double refresh = refreshRate > 0 ? refreshRate : 60.0;
    const double screen = std::max(1, vSyncCount) / refresh;
    return targetFrameRate > 0 ? std::max(1.0 / targetFrameRate, screen) : screen;
}

std::unique_ptr<GlSurface> CreateWindowSurface(const std::string& title, glm::ivec2 size, std::string& error) {
    return SdlWindow::Create(title, size, error);
}

WindowedFrontEnd::WindowedFrontEnd() = default;

WindowedFrontEnd::~WindowedFrontEnd() {
    // The world (and with it the renderer service) is gone by now; the GL objects go while their
    // context still exists.
    gl_.reset();
    audio_.reset();
    window_.reset();
    offscreen_.reset();
}

bool WindowedFrontEnd::Open(const FrontEndOptions& o, std::ostream& err) {
    const glm::ivec2 size = o.size;
    std::string error;
    const std::string noDisplay = o.offscreenOnly ? std::string("no display") : DisplayProblem();
    if (noDisplay.empty()) {
        window_ = SdlWindow::Create("Banner Road", size, error);
        if (window_) surface_ = window_.get();
        else if (!o.screenshot) {
            err << "bannerroad: " << error << "\n";
            return false;
        } else err << "bannerroad: window: " << error << "; drawing offscreen instead\n";
    }
    if (!surface_) {
        if (!o.screenshot) {
            err << "bannerroad: " << noDisplay << "; a window needs one\n";
            return false;
        }
        auto egl = EglOffscreenSurface::Create(size, error);
        if (!egl) {
            err << "bannerroad: " << error << "\n";
            return false;
        }
        offscreen_ = std::move(egl);
        surface_ = offscreen_.get();
    }
    surface_->Bind();
    gl_ = std::make_unique<GlRenderer>();
    if (!gl_->Init(error)) {
        err << "bannerroad: " << error << "\n";
        return false;
    }
    input_ = std::make_unique<SdlInputSource>();
    const glm::ivec2 drawable = surface_->drawableSize();
    glm::ivec2 windowSize = drawable;
    if (window_) SDL_GetWindowSize(window_->handle(), &windowSize.x, &windowSize.y);
    input_->SetScreen(windowSize, drawable);
    audio_ = std::make_unique<SdlAudioDevice>();
    return true;
}

InputSource& WindowedFrontEnd::inputSource() { return *input_; }
AudioDevice& WindowedFrontEnd::audioDevice() { return *audio_; }

void WindowedFrontEnd::Install(World& world) {
    world_ = &world;
    if (!world.service<Application>()) world.AddService<Application>();
    if (!world.service<Input>()) world.AddService<Input>(world, *input_);
    if (!world.service<AudioService>()) world.AddService<AudioService>(*audio_);
    if (!world.service<DebugGui>()) {
        // The developer overlay on Dear ImGui; the renderer's own interface pass draws it if
        // ImGui cannot start (no font, say).
        surface_->Bind();
        auto& imgui = world.AddService<ImGuiDebugGui>(world, world.service<Input>());
        std::string error;
        if (imgui.Init(nullptr, error)) imgui_ = &imgui;
        else std::fprintf(stderr, "bannerroad: developer overlay: %s; drawing it without Dear ImGui\n", error.c_str());
        if (!imgui_) world.AddService<OverlayDebugGui>(world, world.service<Input>());
    }
    render_ = &world.AddService<RenderSystem>(world, [this] { return surface_->drawableSize(); }, gl_.get());
}

void WindowedFrontEnd::DrawOverlay(World& world) {
    // After the step, so the overlay answers this frame's pointer, and over the drawn scene.
    if (!imgui_ || world.service<ImGuiDebugGui>() != imgui_) return;
    const Input* input = world.service<Input>();
    imgui_->NewFrame(surface_->drawableSize(), input ? ImGuiDebugGui::PointerFrom(*input) : GuiPointer{});
    imgui_->Render();
}

bool WindowedFrontEnd::PumpEvents(World& world) {
    bool quit = false;
    if (!window_) return quit;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit = true;
        if (window_->HandleEvent(e) && e.type == SDL_WINDOWEVENT) {
            glm::ivec2 w;
            SDL_GetWindowSize(window_->handle(), &w.x, &w.y);
            input_->SetScreen(w, window_->drawableSize());
        }
        input_->HandleEvent(e);
    }
    (void)world;
    return quit;
}

bool WindowedFrontEnd::SaveScreenshot(const FrontEndOptions& o, std::ostream& err) {
    const glm::ivec2 size = surface_->drawableSize();
    std::vector<std::uint8_t> rgba;
    gl_->ReadPixels(size.x, size.y, rgba);
    if (!WritePng(*o.screenshot, size.x, size.y, rgba)) {
        err << "bannerroad: cannot write the screenshot " << *o.screenshot << "\n";
        return false;
    }
    return true;
}

int WindowedFrontEnd::Run(World& world, const FrontEndOptions& o, const std::function<bool()>& quitRequested, std::ostream& err) {
    if (!render_) Install(world);
    const auto quit = [&] { return quitRequested && quitRequested(); };
    return o.screenshot ? RunPicture(world, o, quit, err) : RunRealTime(world, o, quit, err);
}

bool WindowedFrontEnd::ReportLoadError(const World& world, std::ostream& err) {
    if (world.lastLoadError().empty()) return false;
    err << "bannerroad: " << world.lastLoadError() << "\n";
    return true;
}

int WindowedFrontEnd::RunPicture(World& world, const FrontEndOptions& o, const std::function<bool()>& quit, std::ostream& err) {
    // Pictures are reproducible: fixed steps of game time, however long each takes to draw.
    Application* app = world.service<Application>();
    const double seconds = o.seconds.value_or(1.0);
    if (window_ && app) window_->Apply(*app);
    surface_->SetSwapInterval(0); // a picture run never waits for the screen
    const auto dt = static_cast<float>(o.timestep);
    do {
        PumpEvents(world);
        surface_->Bind();
        world.Step(dt);
        DrawOverlay(world);
        // Nothing is shown until the last frame, but each frame's commands must still reach
        // the driver: software GL otherwise keeps every frame's buffer copies queued (hundreds
        // of megabytes over a minute of frames).
        glFlush();
        if (ReportLoadError(world, err)) return 1;
    } while (world.time().time < seconds - 1e-9 && !quit() &&
             world.time().unscaledTime < seconds + 60.0); // a paused game would never get there
    const bool saved = SaveScreenshot(o, err);
    surface_->Present();
    if (!saved) return 1;
    std::printf("bannerroad: saved %dx%d frame at t=%.2fs to %s (%d draw calls)\n", surface_->drawableSize().x,
                surface_->drawableSize().y, world.time().time, o.screenshot->c_str(), render_->lastDrawCalls());
    return 0;
}

int WindowedFrontEnd::RunRealTime(World& world, const FrontEndOptions& o, const std::function<bool()>& quit, std::ostream& err) {
    // A player's run: real time, as fast as vertical sync or the game's frame-rate target allow.
    Application* app = world.service<Application>();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    const Uint64 start = last;
    std::uint64_t& frames = framesRun_;
    frames = 0;
    std::chrono::steady_clock::time_point due{};
    for (;;) {
        if (PumpEvents(world)) break;
        if (app) window_->Apply(*app);
        const Uint64 now = SDL_GetPerformanceCounter();
        // A stall (a dragged window, a debugger) must not become one giant step of game time.
        const double dt = std::min(static_cast<double>(now - last) / frequency, 0.1);
        last = now;
        surface_->Bind();
        world.Step(static_cast<float>(dt));
        DrawOverlay(world);
        surface_->Present();
        ++frames;
        if (ReportLoadError(world, err)) return 1;
        if (quit() || (app && app->quitRequested)) break;
        if (o.seconds && world.time().unscaledTime >= *o.seconds) break;
        HoldFrameRate(app, due);
    }
    if (o.progress) {
        const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        std::printf("bannerroad: %llu frames in %.1f s (%.1f frames per second, %d draw calls in the last)\n",
                    static_cast<unsigned long long>(frames), elapsed, elapsed > 0 ? static_cast<double>(frames) / elapsed : 0.0,
                    render_->lastDrawCalls());
    }
    return 0;
}

void WindowedFrontEnd::HoldFrameRate(const Application* app, std::chrono::steady_clock::time_point& due) const {
    using Clock = std::chrono::steady_clock;
    const double period = app ? MinFramePeriod(app->targetFrameRate, app->vSyncCount, window_ ? window_->refreshRate() : 0)
                              : MinFramePeriod(-1, 1, window_ ? window_->refreshRate() : 0);
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
    const Clock::time_point now = Clock::now();
    // Frames are due on a fixed beat, so sleeps that end late do not add up; a frame that ran
    // long (a scene load) starts the beat again instead of being caught up with a burst.
    due = due == Clock::time_point{} || now > due + step ? now + step : due + step;
    std::this_thread::sleep_until(due);
}

} // namespace br
