#pragma once
// Canvas: the root of a tree of interface elements.
//
// Screen space: the canvas covers the screen whatever its own Transform says; its units are
// pixels divided by `scaleFactor`, origin bottom-left. World space: the canvas is a flat rectangle
// of its RectTransform's size in its object's local x-y plane, placed, turned and scaled in the
// world by its Transform (HP bars, number labels, price tags); its elements reach the screen
// through the projection given to the UISystem.
//
// Drawing and pointer order: world-space canvases below screen-space ones; within each, higher
// `sortOrder` on top; equal orders by the order the canvases were switched on. A canvas below
// another canvas is part of that canvas's tree and its own settings are ignored.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/UiTypes.h"

#include <cstdint>

namespace br {

class UISystem;

class Canvas final : public Component {
    BR_COMPONENT(Canvas)
public:
    static void Describe(TypeBuilder<Canvas>& t) {
        t.Field("renderMode", &Canvas::renderMode);
        t.Field("sortOrder", &Canvas::sortOrder);
        t.Field("scaleFactor", &Canvas::scaleFactor);
    }

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    int sortOrder = 0;
    /// Screen space only: canvas units per pixel are 1 / scaleFactor. [> 0]
    float scaleFactor = 1.0f;

    /// Order in which the canvas was last switched on; breaks sort-order ties.
    std::uint64_t enableSerial() const { return enableSerial_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UISystem;
    UISystem* system_ = nullptr; // services outlive every object of their world
    std::uint64_t enableSerial_ = 0;
};

} // namespace br
