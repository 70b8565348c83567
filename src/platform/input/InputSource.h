#pragma once
// The backend behind the Input service: a mouse and touch screen (SDL), or a script.
#include <glm/glm.hpp>

namespace br {

/// What a backend reports each time the Input service polls it.
///
/// `held` and `position` are the pointer's state at the moment of the poll. The edge counts exist
/// because a tap can go down and come up between two polls on a slow frame; a backend that only
/// reported `held` would lose it.
struct PointerPoll {
    bool held = false;           ///< primary pointer (first finger, left mouse button) is down
    glm::vec2 position{0.0f};    ///< pixels, origin at the bottom-left of the screen, y up
    int pressesSincePoll = 0;    ///< down transitions since the previous poll [>= 0]
    int releasesSincePoll = 0;   ///< up transitions since the previous poll [>= 0]
    bool focused = true;         ///< the application has the input focus
    int backPressesSincePoll = 0; ///< presses of the back key (Escape, a phone's back button) [>= 0]
};

class InputSource {
public:
    virtual ~InputSource() = default;
    /// Reports the pointer as of `unscaledTime` (seconds of real time since the world started) and
    /// forgets the edges it reported.
    virtual void Poll(double unscaledTime, PointerPoll& out) = 0;
    /// The screen (or window) size in pixels now. Asked before the first frame too: behaviours
    /// created while a scene loads size themselves by it.
    virtual glm::vec2 screenSize() const = 0;
    /// Hides or shows the system cursor where there is one.
    virtual void SetCursorVisible(bool /*visible*/) {}
};

} // namespace br
