/*
 * Turns label presses and pointer clicks into queued button ids, with nothing drawn. Press and
 * Find search the last frame, while Present hit-tests the widgets it is handed. Both kinds of
 * press end in QueuePress.
 */
#include "platform/debug/HeadlessDebugGui.h"

#include "platform/input/Input.h"

namespace br {

bool HeadlessDebugGui::Press(std::string_view label, int occurrence) {
    for (const GuiWidget& w : lastFrame()) {
        if (w.kind != GuiWidget::Kind::Button || w.text != label) continue;
        // Counts down past earlier matches: with occurrence 1 the first match leaves 0 and the
        // second is pressed.
        if (occurrence-- > 0) continue;
        QueuePress(w.id);
        return true;
    }
    return false;
}

const GuiWidget* HeadlessDebugGui::Find(std::string_view text) const {
    for (const GuiWidget& w : lastFrame())
        if (w.text == text) return &w;
    return nullptr;
}

std::string HeadlessDebugGui::ButtonAt(const std::vector<GuiWidget>& widgets, glm::vec2 p) const {
    const glm::vec2 topLeft{p.x, screenSize().y - p.y};
    // The last one drawn is on top.
    for (auto w = widgets.rbegin(); w != widgets.rend(); ++w)
        if (w->kind == GuiWidget::Kind::Button && w->rect.Contains(topLeft)) return w->id;
    return {};
}

void HeadlessDebugGui::Present(const std::vector<GuiWidget>& widgets) {
    ++frames_;
    const Input* pointer = input();
    if (!pointer) return;
    // A tap between two frames shows both edges at once: down first, then up.
    if (pointer->pointerDown()) heldOver_ = ButtonAt(widgets, pointer->pointerPosition());
    if (pointer->pointerUp()) {
        // Without the empty check, a press and release over bare screen would compare equal and
        // queue an empty id.
        if (!heldOver_.empty() && ButtonAt(widgets, pointer->pointerPosition()) == heldOver_) QueuePress(heldOver_);
        heldOver_.clear();
    }
}

} // namespace br
