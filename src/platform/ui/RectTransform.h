#pragma once
// RectTransform: the rectangle of an interface element inside its parent's rectangle.
//
// The element's Transform carries the rest: its local position is the anchored position (the
// pivot's offset, in the parent canvas's units, from the anchor reference point), its local
// rotation turns the rectangle about the pivot (only the part in the canvas plane counts, i.e.
// rotation about the depth axis), its local scale scales it about the pivot. So moves, rotations
// and scales tweened on the Transform move interface elements too, and anchoring still follows the
// screen when it changes size.
//
// For a screen-space canvas the units are pixels (divided by the canvas's scale factor) with the
// origin at the bottom-left of the screen; an element anchored at (0, 0) whose parent covers the
// screen therefore has its pivot at exactly its local position in pixels.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/UiTypes.h"

namespace br {

class RectTransform final : public Component {
    BR_COMPONENT(RectTransform)
public:
    static void Describe(TypeBuilder<RectTransform>& t) {
        t.Field("anchorMin", &RectTransform::anchorMin);
        t.Field("anchorMax", &RectTransform::anchorMax);
        t.Field("pivot", &RectTransform::pivot);
        t.Field("sizeDelta", &RectTransform::sizeDelta);
    }

    /// Anchors as fractions of the parent rectangle, [0, 1] each, min <= max. Equal anchors pin
    /// the element to one point; apart, the element stretches with the parent.
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    /// The point the element is placed, rotated and scaled about, as fractions of its own size.
    glm::vec2 pivot{0.5f};
    /// Size added to the span between the anchors (with equal anchors, simply the size).
    glm::vec2 sizeDelta{100.0f, 100.0f};

    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 p);
};

} // namespace br
