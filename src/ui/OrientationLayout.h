#pragma once
// A screen element laid out twice: as authored (for a phone held upright) and as given here for a
// landscape screen (a desktop window, a phone turned). A menu that is one column on a phone
// becomes two side by side on a wide screen instead of shrinking to fit the short height.
//
// The authored rectangle is kept on creation; whichever of the two suits the screen is put in
// place on creation and again whenever the screen turns (a resized window). The landscape values
// are canvas units of the canvas's landscape reference (CanvasScaler::landscapeResolution).
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace br {
class Input;
class RectTransform;
} // namespace br

namespace br::game {

class OrientationLayout final : public Behaviour {
    BR_COMPONENT(OrientationLayout)
public:
    static void Describe(TypeBuilder<OrientationLayout>& t) {
        t.Field("anchorMin", &OrientationLayout::anchorMin).Range(0.0, 1.0);
        t.Field("anchorMax", &OrientationLayout::anchorMax).Range(0.0, 1.0);
        t.Field("pivot", &OrientationLayout::pivot).Range(0.0, 1.0);
        t.Field("sizeDelta", &OrientationLayout::sizeDelta);
        t.Field("position", &OrientationLayout::position);
    }

    // The landscape rectangle, field for field as a RectTransform has it.
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 position{0.0f}; ///< anchored position, canvas units

    /// Which layout is in place: -1 none yet, 0 the authored one, 1 the landscape one.
    int applied() const { return applied_; }

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    struct Layout {
        glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
    };
    void Apply();

    Ref<RectTransform> rect_;
    const Input* input_ = nullptr; // services outlive every object of their world
    Layout authored_{};
    int applied_ = -1;
};

} // namespace br::game
