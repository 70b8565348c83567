#pragma once
// The game's window: SDL2 with one OpenGL context (3.3 core on desktops, OpenGL ES 3.0 where
// that is all there is). Resizable; F11 or Alt+Enter toggle full screen. Applies what the game
// asks of the device through the Application service each frame: vertical sync, the cursor, and
// keeping the screen awake.
#include "platform/window/GlSurface.h"

#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace br {

class Application;

class SdlWindow final : public GlSurface {
public:
    /// Opens the window with a current GL context. Null with a message when it cannot (no display,
    /// no GL 3.3 / ES 3.0).
    /// Points SDL at the display the environment names (Wayland, then X11) instead of letting it
    /// fall back to drawing nowhere, and keeps SDL's own Ctrl-C handler out: the shell has one.
    static void ChooseVideoDriver();
    static std::unique_ptr<SdlWindow> Create(const std::string& title, glm::ivec2 size, std::string& error);
    ~SdlWindow() override;

    glm::ivec2 drawableSize() const override;
    void Bind() override;
    void Present() override;
    bool SetSwapInterval(int interval) override;

    /// Window events (resize, full-screen keys). True when the event was the window's own.
    bool HandleEvent(const SDL_Event& event);
    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    /// Vertical sync, cursor and screen saver as the game last asked; cheap when nothing changed.
    void Apply(const Application& app);
    SDL_Window* handle() const { return window_; }
    /// The refresh rate of the screen the window is on, in hertz; 0 when the screen does not say.
    int refreshRate() const;

private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    int appliedSwap_ = -2;
    int appliedCursor_ = -1;
    int appliedSleep_ = -2;
};

} // namespace br
