#include "platform/render/OverlayDebugGui.h"

#include "platform/input/Input.h"

namespace br {

OverlayDebugGui::OverlayDebugGui(World& world, const Input* input) : DebugGui(world, input), input_(input) {}

void OverlayDebugGui::Present(const std::vector<GuiWidget>& widgets) {
    if (!input_) return;
    // The overlay counts from the top-left, the pointer from the bottom-left.
    const glm::vec2 p = input_->pointerPosition();
    const glm::vec2 at{p.x, screenSize().y - p.y};
    if (input_->pointerDown()) {
        pressedAt_ = at;
        pressing_ = true;
    }
    if (input_->pointerUp() && pressing_) {
        pressing_ = false;
        // The top-most button under both ends of the press: later widgets draw over earlier ones.
        for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
            if (it->kind != GuiWidget::Kind::Button) continue;
            if (it->rect.Contains(pressedAt_) && it->rect.Contains(at)) {
                QueuePress(it->id);
                break;
            }
        }
    }
}

} // namespace br
