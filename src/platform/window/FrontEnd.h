#pragma once
// The windowed front end: what a player sees, hears and touches. An SDL2 window with an OpenGL
// context when there is a display, EGL offscreen when there is none (pictures only); the SDL
// pointer and keyboard as the Input source; the SDL audio device; the renderer in the frame's
// drawing phase.
#include <glm/glm.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <iosfwd>
#include <memory>
#include <string>

namespace br {
class Application;
class ImGuiDebugGui;
class AudioDevice;
class GlRenderer;
class GlSurface;
class InputSource;
class RenderSystem;
class SdlAudioDevice;
class SdlInputSource;
class SdlWindow;
class World;

/// Why no window can open here ("no display", "no display answers at DISPLAY=:1 (...)"), or
/// empty when one can. Asks the display itself, so a stale DISPLAY is found out before a run
/// starts rather than played invisibly; SDL_VIDEODRIVER, when set, is honoured as it stands.
std::string DisplayProblem();
/// DisplayProblem().empty().
bool DisplayAvailable();
/// The speakers on their own, without a window (a tool playing one sound). Without an output
/// device it says so once on stderr and is silent; `heard` says which.
std::unique_ptr<AudioDevice> OpenSpeakers(bool& heard);

/// The shortest a real-time frame may last, in seconds: the game's target rate (`targetFrameRate`,
/// -1 for the platform's choice) but never faster than the screen shows frames (`refreshRate` in
/// hertz, 0 when the screen does not say: 60), nor than every `vSyncCount`th vertical blank. The
/// front end sleeps out the rest itself: a virtual display (Xvfb) accepts vertical sync and
/// ignores it, and a frame no one can see costs the player's battery all the same.
double MinFramePeriod(int targetFrameRate, int vSyncCount, int refreshRate);

/// A window of `size` with a current GL context, for drawing without the rest of the front end
/// (benchmarks): null with a message when none can open.
std::unique_ptr<GlSurface> CreateWindowSurface(const std::string& title, glm::ivec2 size, std::string& error);

struct FrontEndOptions {
    glm::ivec2 size{1280, 720};                     ///< window (or picture) size in pixels
    std::optional<std::filesystem::path> screenshot; ///< save the last frame here (PNG) and stop
    std::optional<double> seconds;                   ///< stop after this much time (game time for pictures)
    double timestep = 1.0 / 60.0;                    ///< seconds per frame of a picture run
    bool progress = false;                           ///< print frames per second at the end
    bool offscreenOnly = false;                      ///< never open a window, even with a display
};

/// The front end must outlive the world it is installed into: the world's services hold its
/// input source, audio device and GL renderer, and the world's objects may still play sounds
/// while they are torn down. Make it first, then the world.
class WindowedFrontEnd {
public:
    WindowedFrontEnd();
    ~WindowedFrontEnd();
    WindowedFrontEnd(const WindowedFrontEnd&) = delete;
    WindowedFrontEnd& operator=(const WindowedFrontEnd&) = delete;

    /// Opens the window (or, for a picture with `offscreenOnly` or no display, an offscreen
    /// surface), the GL renderer, the input source and the audio device. Problems go to `err`;
    /// false: do not run.
    bool Open(const FrontEndOptions& options, std::ostream& err);

    /// The devices the session's services should use; valid after Open.
    InputSource& inputSource();
    AudioDevice& audioDevice();

    /// Adds to `world` what it lacks of Application, Input (on this source), AudioService (on
    /// this device) and the developer overlay's DebugGui (drawn by the renderer), and adds the
    /// renderer. Call it before the first scene loads, so behaviours
    /// made at load already see the screen size.
    void Install(World& world);

    /// Runs frames until the game or the player quits (real time) or, when a screenshot is asked
    /// for, for --seconds of game time on the fixed timestep; then saves the picture. Returns the
    /// exit code.
    int Run(World& world, const FrontEndOptions& options, const std::function<bool()>& quitRequested, std::ostream& err);

    RenderSystem* renderer() const { return render_; }
    GlSurface* surface() const { return surface_; }
    bool windowed() const { return window_ != nullptr; }
    /// Frames drawn by the last Run.
    std::uint64_t framesRun() const { return framesRun_; }

private:
    int RunPicture(World& world, const FrontEndOptions& options, const std::function<bool()>& quit, std::ostream& err);
    int RunRealTime(World& world, const FrontEndOptions& options, const std::function<bool()>& quit, std::ostream& err);
    /// Sleeps until the next frame is due under MinFramePeriod; `due` carries the schedule from
    /// frame to frame (zero: start it now).
    void HoldFrameRate(const Application* app, std::chrono::steady_clock::time_point& due) const;
    /// True (and reported) when the last scene load failed: the run stops.
    static bool ReportLoadError(const World& world, std::ostream& err);
    bool PumpEvents(World& world);
    bool SaveScreenshot(const FrontEndOptions& options, std::ostream& err);

    void DrawOverlay(World& world);

    ImGuiDebugGui* imgui_ = nullptr; ///< the installed world's overlay, when Dear ImGui started
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<GlSurface> offscreen_;
    GlSurface* surface_ = nullptr;
    std::unique_ptr<GlRenderer> gl_;
    std::unique_ptr<SdlInputSource> input_;
    std::unique_ptr<SdlAudioDevice> audio_;
    RenderSystem* render_ = nullptr; ///< a service of the world it was installed into
    World* world_ = nullptr;
    std::uint64_t framesRun_ = 0;
};

} // namespace br
