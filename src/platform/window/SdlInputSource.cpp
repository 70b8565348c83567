/*
 * Turns SDL events into one pointer with a single owner at a time: mouse, finger or keys.
 * HandleEvent routes each event to Press and Release, which alone change the owner and count the
 * edges, while UpdateKeys lets the keys hold the pointer whenever neither mouse nor finger does.
 * Poll then hands over the state and clears the counts, so the events of a frame must be fed
 * before it. Positions depend on the sizes last given to SetScreen.
 */
#include "platform/window/internal/SdlInputSource.h"

#include <SDL.h>

#include <glm/glm.hpp>

namespace br {

void SdlInputSource::SetScreen(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    // At least 1 on each axis, so FromWindow never divides by a zero window size.
    window_ = glm::max(windowSize, glm::ivec2(1));
    drawable_ = glm::max(drawableSize, glm::ivec2(1));
}

glm::vec2 SdlInputSource::FromWindow(int x, int y) const {
    // Scales window units to pixels and flips y. With a 1280x720 window and a 2560x1440 drawable
    // the scale is 2, so (100, 50) becomes (200, 1440 - 100) = (200, 1340).
    const glm::vec2 scale = glm::vec2(drawable_) / glm::vec2(window_);
    return {static_cast<float>(x) * scale.x, static_cast<float>(drawable_.y) - static_cast<float>(y) * scale.y};
}

void SdlInputSource::Press(Source source, glm::vec2 at) {
    // Ending the old press first keeps presses and releases paired: a click during key steering
    // counts one release and one press.
    if (source_ != Source::None) Release();
    source_ = source;
    position_ = at;
    ++presses_;
}

void SdlInputSource::Release() {
    if (source_ == Source::None) return;
    source_ = Source::None;
    finger_ = -1;
    ++releases_;
}

void SdlInputSource::UpdateKeys() {
    if (source_ == Source::Mouse || source_ == Source::Touch) return; // a real press wins
    // With no key down, only a press that the keys began is ended.
    if (!keyboard.any()) {
        if (source_ == Source::Keys) Release();
        return;
    }
    const glm::vec2 screen(drawable_);
    if (source_ != Source::Keys) Press(Source::Keys, keyboard.rest * screen);
    position_ = keyboard.Position(screen);
}

bool SdlInputSource::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // Touches also arrive as synthetic mouse events; the finger events already carry them.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
        Press(Source::Mouse, FromWindow(e.button.x, e.button.y));
        return true;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
        // A button-up counts only while the mouse owns the press. The position is stored first, so
        // the poll reports where the button was let go.
        if (source_ == Source::Mouse) {
            position_ = FromWindow(e.button.x, e.button.y);
            Release();
            UpdateKeys(); // keys still down take over again
        }
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
        // Plain hovering moves the pointer too, but not while a finger or the keys hold it.
        if (source_ == Source::Mouse || source_ == Source::None) position_ = FromWindow(e.motion.x, e.motion.y);
        return true;
    case SDL_FINGERDOWN:
        if (source_ == Source::Touch) return true; // only the first finger steers
        // Finger coordinates run from 0 to 1 with y downwards: (0.25, 0.25) on 1280x720 becomes
        // (320, 540).
        Press(Source::Touch, glm::vec2(e.tfinger.x, 1.0f - e.tfinger.y) * glm::vec2(drawable_));
        // Set after Press, because the Release inside it resets the finger to -1.
        finger_ = static_cast<std::int64_t>(e.tfinger.fingerId);
        return true;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        if (source_ != Source::Touch || static_cast<std::int64_t>(e.tfinger.fingerId) != finger_) return true;
        position_ = glm::vec2(e.tfinger.x, 1.0f - e.tfinger.y) * glm::vec2(drawable_);
        if (e.type == SDL_FINGERUP) {
            Release();
            UpdateKeys();
        }
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        using Direction = KeyboardStick::Direction;
        if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
            if (down && !e.key.repeat) ++backs_;
            return true;
        }
        switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_W: case SDL_SCANCODE_UP: keyboard.Set(Direction::Up, down); break;
        case SDL_SCANCODE_S: case SDL_SCANCODE_DOWN: keyboard.Set(Direction::Down, down); break;
        case SDL_SCANCODE_A: case SDL_SCANCODE_LEFT: keyboard.Set(Direction::Left, down); break;
        case SDL_SCANCODE_D: case SDL_SCANCODE_RIGHT: keyboard.Set(Direction::Right, down); break;
        default: return false;
        }
        UpdateKeys();
        return true;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            focused_ = false;
            // A press cannot outlive the focus: the release would never arrive.
            keyboard.Clear();
            // Does nothing if no press is held, so it needs no check here.
            Release();
            return true;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            focused_ = true;
            return true;
        }
        return false;
    default: return false;
    }
}

// A tap that starts and ends between two polls still shows, as held false with one press and one
// release.
void SdlInputSource::Poll(double /*unscaledTime*/, PointerPoll& out) {
    out.held = source_ != Source::None;
    out.position = position_;
    out.pressesSincePoll = presses_;
    out.releasesSincePoll = releases_;
    out.focused = focused_;
    out.backPressesSincePoll = backs_;
    presses_ = releases_ = backs_ = 0;
}

void SdlInputSource::SetCursorVisible(bool visible) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace br
