#pragma once
// ScriptedInputSource: the pointer played from a timeline. Tests write a whole gesture up front;
// the bot appends its next move as it goes.
//
// Times are seconds of real (unscaled) time since the world started, the clock the Input service
// polls with; a pause does not stop a finger. An event happens in the first frame whose time has
// reached it (within 0.1 ms, so that 0.5 s is frame 30 at 60 frames per second whatever the float
// rounding). An event appended with a time already past happens at the next poll. Events with
// equal times keep the order they were added in.
//
// Direction keys steer as they do in the window (KeyboardStick): while no scripted press is held
// they emulate a drag from the rest point; a scripted press takes over from them, and when it is
// released keys still down take over again.
#include "platform/input/InputSource.h"
#include "platform/input/KeyboardStick.h"

#include <vector>

namespace br {

class ScriptedInputSource final : public InputSource {
public:
    explicit ScriptedInputSource(glm::vec2 screenSize = {1080.0f, 1920.0f});

    /// The pointer goes down at `position` (pixels, origin bottom-left).
    ScriptedInputSource& Press(double time, glm::vec2 position);
    /// The pointer jumps to `position` (held or not).
    ScriptedInputSource& MoveTo(double time, glm::vec2 position);
    /// From `start` to `end` the pointer moves in a straight line from wherever it is at `start`
    /// to `position`, at constant speed. [end >= start]
    ScriptedInputSource& DragTo(double start, double end, glm::vec2 position);
    ScriptedInputSource& Release(double time);
    /// Press at `time` and release `duration` seconds later at the same place.
    ScriptedInputSource& Tap(double time, glm::vec2 position, double duration = 0.05);
    ScriptedInputSource& SetFocus(double time, bool focused);
    /// A direction key goes down or up.
    ScriptedInputSource& Key(double time, KeyboardStick::Direction key, bool down);
    /// The back key (Escape) is pressed.
    ScriptedInputSource& Back(double time);
    /// Takes effect at the next poll.
    void SetScreenSize(glm::vec2 size) { screenSize_ = size; }

    void Poll(double unscaledTime, PointerPoll& out) override;
    glm::vec2 screenSize() const override { return screenSize_; }
    void SetCursorVisible(bool visible) override { cursorVisible_ = visible; }

    bool cursorVisible() const { return cursorVisible_; }
    double lastPollTime() const { return lastPoll_; }
    /// Events not yet played (a drag counts until it ends).
    std::size_t pendingCount() const { return events_.size() + (dragging_ ? 1u : 0u); }

private:
    enum class Kind { Press, Release, Move, Drag, Focus, Key, Back };
    struct Event {
        Kind kind;
        double time;
        double end; ///< drags only
        glm::vec2 position;
        bool flag; ///< focus gained, key down
        std::uint64_t order;
        KeyboardStick::Direction key = KeyboardStick::Direction::Up;
    };
    void Add(Event e);
    void Apply(const Event& e);
    void PressAt(glm::vec2 position);
    void ReleasePress();
    void UpdateKeys();

    std::vector<Event> events_; ///< not yet played, sorted by (time, order)
    glm::vec2 screenSize_;
    glm::vec2 position_{0.0f};
    bool held_ = false;
    bool keysHeld_ = false; ///< the press in progress is the keys' emulated one
    KeyboardStick keyboard_;
    bool focused_ = true;
    bool cursorVisible_ = true;
    int presses_ = 0;
    int releases_ = 0;
    int backs_ = 0;
    std::uint64_t nextOrder_ = 0;
    double lastPoll_ = 0.0;
    // The drag in progress: from `dragFrom_` at `dragStart_` to `dragTo_` at `dragEnd_`.
    bool dragging_ = false;
    glm::vec2 dragFrom_{0.0f};
    glm::vec2 dragTo_{0.0f};
    double dragStart_ = 0.0;
    double dragEnd_ = 0.0;
};

} // namespace br
