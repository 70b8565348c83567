#pragma once
// The windowed backend of the developer overlay: the laid-out widgets are drawn by the renderer
// on top of the interface (in the same atlas and draw), and a button is pressed when the pointer
// goes down and comes up inside it. The press answers in the next frame's Button call, as the
// DebugGui contract says.
#include "platform/debug/DebugGui.h"

namespace br {

class Input;

class OverlayDebugGui final : public DebugGui {
public:
    OverlayDebugGui(World& world, const Input* input);

protected:
    void Present(const std::vector<GuiWidget>& widgets) override;

private:
    const Input* input_;
    glm::vec2 pressedAt_{-1.0f}; ///< top-left-origin pixels where the current press went down
    bool pressing_ = false;
};

} // namespace br
