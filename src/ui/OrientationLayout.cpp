/*
 * Swaps a rectangle between two sets of values as the screen changes between upright and
 * landscape. The check runs every frame, but the rectangle is written only when the answer
 * changes.
 */
#include "ui/OrientationLayout.h"

#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "ui/CanvasScaler.h"

namespace br::game {

void OrientationLayout::OnCreate() {
    rect_ = GetComponent<RectTransform>();
    input_ = world().service<Input>();
    // Has to be kept before the first Apply, which may overwrite these very fields.
    if (RectTransform* r = rect_.get())
        authored_ = {r->anchorMin, r->anchorMax, r->pivot, r->sizeDelta, r->anchoredPosition()};
    Apply();
}

void OrientationLayout::OnLateUpdate() { Apply(); }

void OrientationLayout::Apply() {
    RectTransform* r = rect_.get();
    if (!r || !input_) return;
    const int want = CanvasScaler::IsLandscape(input_->screenSize()) ? 1 : 0;
    // applied_ starts at -1, so the first pass writes whichever layout is wanted; between turns,
    // changes made to the rectangle elsewhere are left alone.
    if (want == applied_) return;
    applied_ = want;
    const Layout l = want == 1 ? Layout{anchorMin, anchorMax, pivot, sizeDelta, position} : authored_;
    r->anchorMin = l.anchorMin;
    r->anchorMax = l.anchorMax;
    r->pivot = l.pivot;
    r->sizeDelta = l.sizeDelta;
    r->SetAnchoredPosition(l.position);
}

} // namespace br::game
