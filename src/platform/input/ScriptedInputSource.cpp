/*
 * Plays a sorted list of timed events into pointer state. The builder methods queue through Add;
 * Poll takes the events that are due, passes them to Apply in order, then reports the resulting
 * state and edge counts. Scripted presses and direction keys share held_ and position_, and
 * keysHeld_ tells which of them owns the current press.
 */
#include "platform/input/ScriptedInputSource.h"

#include <algorithm>

namespace br {

namespace {
constexpr double kTolerance = 1e-4;
}

ScriptedInputSource::ScriptedInputSource(glm::vec2 screenSize) : screenSize_(screenSize) {}

void ScriptedInputSource::Add(Event e) {
    // Replaces the 0 the callers pass. The newest event has the highest order, so upper_bound puts
    // it after those with an equal time.
    e.order = nextOrder_++;
    auto at = std::upper_bound(events_.begin(), events_.end(), e, [](const Event& a, const Event& b) {
        return a.time < b.time || (a.time == b.time && a.order < b.order);
    });
    events_.insert(at, e);
}

ScriptedInputSource& ScriptedInputSource::Press(double time, glm::vec2 position) {
    Add({Kind::Press, time, time, position, false, 0});
    return *this;
}

ScriptedInputSource& ScriptedInputSource::MoveTo(double time, glm::vec2 position) {
    Add({Kind::Move, time, time, position, false, 0});
    return *this;
}

ScriptedInputSource& ScriptedInputSource::DragTo(double start, double end, glm::vec2 position) {
    Add({Kind::Drag, start, std::max(start, end), position, false, 0});
    return *this;
}

ScriptedInputSource& ScriptedInputSource::Release(double time) {
    Add({Kind::Release, time, time, {}, false, 0});
    return *this;
}

ScriptedInputSource& ScriptedInputSource::Tap(double time, glm::vec2 position, double duration) {
    Press(time, position);
    // A negative duration would sort the release before its press. With zero, both share a time
    // and insertion order keeps the press first.
    return Release(time + std::max(0.0, duration));
}

ScriptedInputSource& ScriptedInputSource::SetFocus(double time, bool focused) {
    Add({Kind::Focus, time, time, {}, focused, 0});
    return *this;
}

ScriptedInputSource& ScriptedInputSource::Key(double time, KeyboardStick::Direction key, bool down) {
    Event e{Kind::Key, time, time, {}, down, 0};
    e.key = key;
    Add(e);
    return *this;
}

ScriptedInputSource& ScriptedInputSource::Back(double time) {
    Add({Kind::Back, time, time, {}, true, 0});
    return *this;
}

void ScriptedInputSource::PressAt(glm::vec2 position) {
    position_ = position;
    // A press while already held only moves the pointer, so presses_ counts real down transitions.
    if (!held_) {
        held_ = true;
        ++presses_;
    }
}

void ScriptedInputSource::ReleasePress() {
    if (!held_) return;
    held_ = false;
    keysHeld_ = false;
    ++releases_;
}

// Runs after a key change or a scripted release. The first key down starts a press, later changes
// only move it, and the last key up ends it.
void ScriptedInputSource::UpdateKeys() {
    if (held_ && !keysHeld_) return; // a scripted press wins
    if (!keyboard_.any()) {
        ReleasePress();
        return;
    }
    dragging_ = false;
    if (!keysHeld_) PressAt(keyboard_.rest * screenSize_);
    keysHeld_ = true;
    position_ = keyboard_.Position(screenSize_);
}

void ScriptedInputSource::Apply(const Event& e) {
    switch (e.kind) {
    case Kind::Press:
        dragging_ = false;
        // Without this release PressAt would find held_ set and count no new press.
        if (keysHeld_) ReleasePress(); // the finger takes over from the keys: a new gesture
        PressAt(e.position);
        break;
    case Kind::Release:
        if (keysHeld_) break; // the keys' press ends with the keys
        ReleasePress();
        // Keys still down start a new press here, so one poll can report a release and a press
        // with held true.
        UpdateKeys();
        break;
    case Kind::Move:
        if (keysHeld_) break;
        dragging_ = false;
        position_ = e.position;
        break;
    case Kind::Key:
        keyboard_.Set(e.key, e.flag);
        UpdateKeys();
        break;
    case Kind::Drag:
        if (keysHeld_) break;
        dragging_ = true;
        dragFrom_ = position_;
        dragTo_ = e.position;
        dragStart_ = e.time;
        dragEnd_ = e.end;
        break;
    case Kind::Focus: focused_ = e.flag; break;
    case Kind::Back: ++backs_; break;
    }
}

void ScriptedInputSource::Poll(double now, PointerPoll& out) {
    lastPoll_ = now;
    const double reach = now + kTolerance;
    std::size_t played = 0;
    for (; played < events_.size() && events_[played].time <= reach; ++played) {
        const Event& e = events_[played];
        // Whatever comes next finds the pointer where the drag had taken it by then; a press, a
        // move or a new drag also ends the drag.
        if (dragging_) {
            const double span = dragEnd_ - dragStart_;
            const double t = span <= 0.0 ? 1.0 : std::clamp((e.time - dragStart_) / span, 0.0, 1.0);
            // For a drag from x = 100 to 300 over 1.0 to 2.0 s, an event at 1.5 finds the pointer
            // at x = 200.
            position_ = dragFrom_ + (dragTo_ - dragFrom_) * static_cast<float>(t);
            if (t >= 1.0) dragging_ = false;
        }
        Apply(e);
    }
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(played));

    if (dragging_) {
        const double span = dragEnd_ - dragStart_;
        // The end uses the same tolerance as events: a drag ending at 0.5 finishes in a poll at
        // 0.49995. The lower clamp covers a drag begun up to the tolerance early, when now is
        // still before dragStart_.
        const double t = (span <= 0.0 || reach >= dragEnd_) ? 1.0 : std::clamp((now - dragStart_) / span, 0.0, 1.0);
        position_ = dragFrom_ + (dragTo_ - dragFrom_) * static_cast<float>(t);
        if (t >= 1.0) dragging_ = false;
    }

    out.held = held_;
    out.position = position_;
    out.pressesSincePoll = presses_;
    out.releasesSincePoll = releases_;
    out.focused = focused_;
    out.backPressesSincePoll = backs_;
    // Cleared once copied out, so each edge is reported in a single poll.
    presses_ = 0;
    releases_ = 0;
    backs_ = 0;
}

} // namespace br
