#include "platform/debug/HeadlessDebugGui.h"

namespace br {

bool HeadlessDebugGui::Press(std::string_view label, int occurrence) {
    for (const GuiWidget& w : lastFrame()) {
        if (w.kind != GuiWidget::Kind::Button || w.text != label) continue;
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

void HeadlessDebugGui::Present(const std::vector<GuiWidget>&) { ++frames_; }

} // namespace br
