#pragma once
// Keeps a screen canvas laid out for one reference screen on phones of every size: the canvas's
// scale factor follows the screen so that the reference rectangle just fits (the smaller of the
// width and height ratios), and anchors take up the rest of the difference in shape.
//
// A portrait reference on a landscape screen (a desktop window) shrinks everything to fit the
// short height: at 640 x 360 a 1080 x 1920 layout comes out at less than a fifth of its size. A
// canvas that is also laid out for landscape (OrientationLayout on its elements) names a second,
// landscape reference, used while the screen is wider than it is tall.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace br {
class Canvas;
class Input;
} // namespace br

namespace br::game {

class CanvasScaler final : public Behaviour {
    BR_COMPONENT(CanvasScaler)
public:
    static void Describe(TypeBuilder<CanvasScaler>& t) {
        t.Field("referenceResolution", &CanvasScaler::referenceResolution).Range(1.0, 16384.0);
        t.Field("landscapeResolution", &CanvasScaler::landscapeResolution).Range(0.0, 16384.0);
    }

    glm::vec2 referenceResolution{1080.0f, 1920.0f}; ///< canvas units the layout is authored in
    /// Canvas units of the landscape layout, used on screens wider than tall; {0, 0}: the one
    /// reference serves both.
    glm::vec2 landscapeResolution{0.0f, 0.0f};

    /// True for a screen that takes the landscape layout.
    static bool IsLandscape(glm::vec2 screen) { return screen.x > screen.y; }

    /// The scale factor for a screen of this size in pixels.
    float ScaleFor(glm::vec2 screen) const;

protected:
    // On creation, so that siblings created after it (the curtains measuring themselves) see the
    // final layout; late in each frame, so a resized window is followed.
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    void Apply();

    Ref<Canvas> canvas_;
    Input* input_ = nullptr; // services outlive every object of their world
    glm::vec2 applied_{0.0f};
};

} // namespace br::game
