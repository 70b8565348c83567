#pragma once
// Input: the primary pointer as the game reads it, sampled once at the start of each frame.
//
// Positions are pixels with the origin at the bottom-left corner of the screen, x right, y up.
// Down and up are edges: true only in the frame in which they happened. A tap that goes down and
// up between two frames shows both edges in the same frame, with `held` false.
//
// On a change of focus the service tells every active behaviour (World::BroadcastFocus) during
// the input phase, before any first-frame hook or frame step of that frame.
#include "platform/core/World.h"
#include "platform/input/InputSource.h"

#include <cstdint>

namespace br {

class Input final : public FrameSystem {
public:
    /// Registers itself in the input phase of `world`; the source must outlive the service.
    Input(World& world, InputSource& source);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void Step(FramePhase phase) override;

    bool pointerDown() const { return down_; }  ///< went down in this frame
    bool pointerHeld() const { return held_; }  ///< is down now
    bool pointerUp() const { return up_; }      ///< came up in this frame
    glm::vec2 pointerPosition() const { return position_; }
    /// Known from construction on, so behaviours created before the first frame can use it.
    glm::vec2 screenSize() const { return screenSize_; }
    bool focused() const { return focused_; }
    /// The back key (Escape, a phone's back button) went down in this frame.
    bool backPressed() const { return back_; }
    /// The world frame whose input this is (0 before the first sample).
    std::uint64_t sampledFrame() const { return sampledFrame_; }

    void SetCursorVisible(bool visible);
    bool cursorVisible() const { return cursorVisible_; }

private:
    World& world_;
    InputSource& source_;
    PointerPoll poll_;
    glm::vec2 position_{0.0f};
    glm::vec2 screenSize_{0.0f};
    std::uint64_t sampledFrame_ = 0;
    bool down_ = false;
    bool held_ = false;
    bool up_ = false;
    bool focused_ = true;
    bool back_ = false;
    bool cursorVisible_ = true;
};

} // namespace br
