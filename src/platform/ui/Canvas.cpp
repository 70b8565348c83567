/*
 * Enrols the canvas with its world's UISystem while enabled, keeping the pointer so that disabling
 * leaves the same system.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/World.h"
#include "platform/ui/UISystem.h"

namespace br {

void Canvas::OnEnable() {
    system_ = world().service<UISystem>();
    if (system_) system_->Register(*this);
}

void Canvas::OnDisable() {
    if (system_) system_->Unregister(*this);
    system_ = nullptr;
}

} // namespace br
