/*
 * Derives the canvas's scale factor from the screen size, on creation and in each late update, and
 * writes it only when that size has changed.
 */
#include "ui/CanvasScaler.h"

#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace br::game {

float CanvasScaler::ScaleFor(glm::vec2 screen) const {
    if (screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    const bool landscape = IsLandscape(screen) && landscapeResolution.x > 0.0f && landscapeResolution.y > 0.0f;
    const glm::vec2 reference = landscape ? landscapeResolution : referenceResolution;
    // With a 1080 x 1920 reference, a 1080 x 2400 screen gives ratios 1 and 1.25; the smaller, 1,
    // keeps the width from overflowing.
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

void CanvasScaler::OnCreate() {
    canvas_ = GetComponent<Canvas>();
    input_ = world().service<Input>();
    Apply();
}

void CanvasScaler::OnLateUpdate() { Apply(); }

void CanvasScaler::Apply() {
    Canvas* canvas = canvas_.get();
    if (!canvas || !input_) return;
    const glm::vec2 screen = input_->screenSize();
    if (screen == applied_) return;
    applied_ = screen;
    canvas->scaleFactor = ScaleFor(screen);
}

} // namespace br::game
