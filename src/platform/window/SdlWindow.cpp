/*
 * Opens an SDL window with an OpenGL context, presents its frames and passes the game's device
 * settings on to SDL. Create does the whole setup in order, and the destructor undoes it,
 * including after a half-finished Create. Apply compares the settings with the values it last
 * sent, so SDL is called only on a change.
 */
#include "platform/window/internal/SdlWindow.h"

#include "platform/core/Application.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace br {

// Must run before the video subsystem starts, since SDL picks its driver there. An empty
// WAYLAND_DISPLAY counts as unset and leaves x11 alone.
void SdlWindow::ChooseVideoDriver() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A default only: SDL_VIDEODRIVER in the environment still wins.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11", SDL_HINT_DEFAULT);
}

std::unique_ptr<SdlWindow> SdlWindow::Create(const std::string& title, glm::ivec2 size, std::string& error) {
    ChooseVideoDriver();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // Made only after the subsystem has started, so the quit in the destructor always matches a
    // successful init.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    struct Profile {
        int mask, major, minor;
    };
    // Tried in order: ES 3.0 is asked for only when a 3.3 core window or context fails.
    const Profile profiles[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
    for (const Profile& p : profiles) {
        // SDL reads these attributes when it creates the window and context, so they come first
        // and each profile gets a new window.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, p.mask);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, p.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, p.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!w->window_) continue;
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) break;
        // This window was made for the failed profile; it must go before the next round overwrites
        // the pointer.
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) {
        // The message is copied before the return destroys the half-built window, whose cleanup
        // calls SDL again.
        error = std::string("SDL: no OpenGL 3.3 or OpenGL ES 3.0 window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    return w;
}

SdlWindow::~SdlWindow() {
    // The context goes before its window. Either may be null when Create gave up.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 SdlWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

int SdlWindow::refreshRate() const {
    SDL_DisplayMode mode{};
    return SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
}

void SdlWindow::Bind() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

void SdlWindow::Present() { SDL_GL_SwapWindow(window_); }

bool SdlWindow::SetSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

void SdlWindow::SetFullscreen(bool on) {
    // The flag changes only on success, so the next toggle starts from the window's real state.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

bool SdlWindow::HandleEvent(const SDL_Event& e) {
    // Key repeats are skipped, or holding F11 would flip the mode again and again.
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        const bool altEnter = e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT);
        if (e.key.keysym.sym == SDLK_F11 || altEnter) {
            SetFullscreen(!fullscreen_);
            return true;
        }
    }
    return e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
}

void SdlWindow::Apply(const Application& app) {
    // Any positive count means an interval of 1, so 2 also syncs to every refresh. The initial
    // applied values of swap and cursor match neither 0 nor 1, which makes the first call send
    // both.
    const int swap = app.vSyncCount > 0 ? 1 : 0;
    if (swap != appliedSwap_) {
        SetSwapInterval(swap);
        appliedSwap_ = swap;
    }
    const int cursor = app.cursorVisible ? 1 : 0;
    if (cursor != appliedCursor_) {
        SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
        appliedCursor_ = cursor;
    }
    // A phone game asks for the screen to stay on while it plays; a desktop's screen saver is
    // the same thing.
    const int sleep = app.sleepTimeout;
    if (sleep != appliedSleep_) {
        // Only kNeverSleep holds the screen saver off; every other timeout value allows it again.
        if (sleep == Application::kNeverSleep) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
        appliedSleep_ = sleep;
    }
}

} // namespace br
