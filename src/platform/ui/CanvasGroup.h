#pragma once
// CanvasGroup: alpha and pointer input for a whole subtree (a panel, the joystick).
//
// The alphas of nested groups multiply. Alpha changes only how the subtree looks: a group faded
// to 0 still takes presses unless it is told not to. `blocksRaycasts` false makes the subtree
// transparent to the pointer (presses fall through to whatever lies below); `interactable` false
// keeps the subtree in the way of the pointer but stops its buttons from accepting presses.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/math/MathUtil.h"

namespace br {

class CanvasGroup final : public Component {
    BR_COMPONENT(CanvasGroup)
public:
    static void Describe(TypeBuilder<CanvasGroup>& t) {
        t.Field("alpha", &CanvasGroup::alpha_);
        t.Field("interactable", &CanvasGroup::interactable);
        t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    }

    float alpha() const { return math::Clamp01(alpha_); }
    void SetAlpha(float a) { alpha_ = math::Clamp01(a); }

    bool interactable = true;
    bool blocksRaycasts = true;

    /// Both switches at once: what a panel means by "takes pointer input".
    void SetTakesInput(bool on) { interactable = blocksRaycasts = on; }
    bool takesInput() const { return interactable && blocksRaycasts; }

private:
    float alpha_ = 1.0f; ///< [0, 1]
};

} // namespace br
