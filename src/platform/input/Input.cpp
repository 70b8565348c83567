#include "platform/input/Input.h"

namespace br {

Input::Input(World& world, InputSource& source)
    : world_(world), source_(source), screenSize_(source.screenSize()) {
    world_.AddSystem(FramePhase::Input, *this);
}

Input::~Input() { world_.RemoveSystem(FramePhase::Input, *this); }

void Input::Step(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    poll_ = PointerPoll{};
    source_.Poll(world_.time().unscaledTime, poll_);
    const bool wasHeld = held_;
    held_ = poll_.held;
    // A backend that reports only levels still gives edges; one that counts them never loses a
    // tap that began and ended between two frames.
    down_ = poll_.pressesSincePoll > 0 || (held_ && !wasHeld);
    up_ = poll_.releasesSincePoll > 0 || (!held_ && wasHeld);
    position_ = poll_.position;
    back_ = poll_.backPressesSincePoll > 0;
    screenSize_ = source_.screenSize();
    sampledFrame_ = world_.time().frameCount;
    if (poll_.focused != focused_) {
        focused_ = poll_.focused;
        world_.BroadcastFocus(focused_);
    }
}

void Input::SetCursorVisible(bool visible) {
    cursorVisible_ = visible;
    source_.SetCursorVisible(visible);
}

} // namespace br
