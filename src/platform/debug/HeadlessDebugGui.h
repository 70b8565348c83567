#pragma once
// HeadlessDebugGui: the developer overlay without a window. Each frame's widgets are kept for
// inspection, and a test presses a button by its label as a player would click it: the press is
// answered by that button's Button call in the next frame.
//
// With an Input service the pointer clicks too, as it does in the window: a button is pressed
// when the pointer goes down over it and comes up over the same button, so a scripted run
// (`--input`) can tap the overlay's buttons where they are drawn.
#include "platform/debug/DebugGui.h"

#include <string>
#include <string_view>

namespace br {

class HeadlessDebugGui final : public DebugGui {
public:
    using DebugGui::DebugGui;

    /// Presses the `occurrence`-th button labelled `label` of the last frame. False, and nothing
    /// pressed, when the last frame showed no such button.
    bool Press(std::string_view label, int occurrence = 0);
    /// The first widget of the last frame with this text (any kind), or null.
    const GuiWidget* Find(std::string_view text) const;
    std::size_t framesPresented() const { return frames_; }

protected:
    void Present(const std::vector<GuiWidget>& widgets) override;

private:
    /// The id of the button under `p` (pointer pixels, origin bottom-left) in `widgets`, or empty.
    std::string ButtonAt(const std::vector<GuiWidget>& widgets, glm::vec2 p) const;

    std::size_t frames_ = 0;
    std::string heldOver_; ///< the button the pointer went down on and has not come up from
};

} // namespace br
