/*
 * Computes element frames from the canvas downwards and turns them into screen quads. CanvasFrame
 * seeds the chain and ChildFrame extends it by one level, composing the child's pose with the
 * parent's maps. ElementFrameOf finds the same result from a single element by recursing through
 * its ancestors. Placing an element at a pixel runs this layout backwards, so the anchor
 * arithmetic in SetScreenPosition must stay in step with ChildFrame.
 */
#include "platform/ui/UiLayout.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace br {

bool Affine2::Inverse(Affine2& out) const {
    const float det = glm::determinant(linear);
    if (std::abs(det) < 1e-12f) return false;
    out.linear = glm::inverse(linear);
    // Solving q = linear * p + offset for p gives inverse * q - inverse * offset.
    out.offset = -(out.linear * offset);
    return true;
}

bool ScreenQuad::Contains(glm::vec2 p) const {
    if (!visible) return false;
    // Convex quad of either winding (a negative scale mirrors it): the point is inside when it is
    // on the same side of all four edges. Points on an edge count as inside.
    float sign = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 a = corners[i];
        const glm::vec2 b = corners[(i + 1) % 4];
        // The sign tells on which side of edge a-b the point lies; zero means on the edge's line,
        // which settles nothing and is skipped.
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross == 0.0f) continue;
        if (sign == 0.0f) sign = cross;
        else if ((cross > 0.0f) != (sign > 0.0f)) return false;
    }
    // All four crosses zero: a degenerate quad (zero size) holds nothing.
    return sign != 0.0f;
}

void CanvasFrame(const Canvas& canvas, glm::vec2 screenSize, ElementFrame& out) {
    // Callers may reuse one frame for several canvases, and each branch below fills only its own
    // mapping, so the old values must go first.
    out = ElementFrame{};
    out.canvas = &canvas;
    const RectTransform* rt = canvas.GetComponent<RectTransform>();
    const glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
    if (canvas.renderMode == CanvasRenderMode::ScreenSpace) {
        // A zero, negative or tiny scale factor falls back to 1, keeping the division below
        // finite.
        const float scale = canvas.scaleFactor > 1e-6f ? canvas.scaleFactor : 1.0f;
        const glm::vec2 size = screenSize / scale;
        out.min = -pivot * size;
        out.max = (1.0f - pivot) * size;
        out.toScreen.linear = glm::mat2(scale);
        // Puts the rectangle back over the screen whatever the pivot. With a 1920-pixel width,
        // scale 2 and pivot 0.5, x runs from -480 to 480, and 2 * -480 + 960 lands on pixel 0.
        out.toScreen.offset = pivot * screenSize;
    } else {
        const glm::vec2 size = rt ? rt->sizeDelta : glm::vec2(0.0f);
        out.min = -pivot * size;
        out.max = (1.0f - pivot) * size;
        out.canvasToWorld = canvas.transform().localToWorld();
    }
}

void ChildFrame(const ElementFrame& parent, const GameObject& child, ElementFrame& out) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    const glm::vec2 anchorMin = rt ? rt->anchorMin : glm::vec2(0.0f);
    const glm::vec2 anchorMax = rt ? rt->anchorMax : glm::vec2(1.0f);
    const glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
    const glm::vec2 sizeDelta = rt ? rt->sizeDelta : glm::vec2(0.0f);
    const Transform& tf = child.transform();

    const glm::vec2 parentSize = parent.size();
    const glm::vec2 lo = parent.min + anchorMin * parentSize;
    const glm::vec2 hi = parent.min + anchorMax * parentSize;
    // With anchors 0 and 1 in a parent 960 wide, a sizeDelta of -20 gives a width of 940: a margin
    // of 10 on each side when the pivot is centred and the local position is zero.
    const glm::vec2 size = hi - lo + sizeDelta;
    // The pivot fraction is applied to the span between the anchors, not to the final size, so
    // sizeDelta grows the element around its pivot.
    const glm::vec2 pivotAt = lo + (hi - lo) * pivot + glm::vec2(tf.localPosition);

    // Only the in-plane part of the rotation and scale moves a flat element.
    Affine2 toParent;
    // Scale applies before rotation. Taking the upper-left 2x2 part flattens a tilt out of the
    // plane: 60 degrees about x halves the height.
    toParent.linear = glm::mat2(glm::mat3_cast(tf.localRotation)) *
                      glm::mat2(tf.localScale.x, 0.0f, 0.0f, tf.localScale.y);
    toParent.offset = pivotAt;

    out.canvas = parent.canvas;
    out.min = -pivot * size;
    out.max = (1.0f - pivot) * size;
    // The child's map is applied first, then the parent's, so a parent's rotation and scale carry
    // its whole subtree.
    out.toCanvas = parent.toCanvas * toParent;
    out.toScreen = parent.toScreen * toParent;
    out.canvasToWorld = parent.canvasToWorld;
}

bool ElementFrameOf(const GameObject& element, glm::vec2 screenSize, ElementFrame& out) {
    const GameObject* parent = element.parentObject();
    ElementFrame parentFrame;
    // Ancestors are tried before the element's own canvas, so a canvas nested in another is laid
    // out as an ordinary child.
    if (parent && ElementFrameOf(*parent, screenSize, parentFrame)) {
        ChildFrame(parentFrame, element, out);
        return true;
    }
    if (const Canvas* canvas = element.GetComponent<Canvas>()) {
        CanvasFrame(*canvas, screenSize, out);
        return true;
    }
    return false;
}

ScreenQuad ScreenQuadOf(const ElementFrame& f, const UiView& view) {
    ScreenQuad q;
    // Corners go around the rectangle in order, because Contains treats neighbouring entries as
    // edges.
    const glm::vec2 local[4] = {f.min, {f.max.x, f.min.y}, f.max, {f.min.x, f.max.y}};
    if (!f.canvas) return q;
    if (f.canvas->renderMode == CanvasRenderMode::ScreenSpace) {
        for (int i = 0; i < 4; ++i) q.corners[i] = f.toScreen(local[i]);
        q.visible = true;
        return q;
    }
    if (!view.project || !*view.project) return q;
    q.visible = true;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 c = f.toCanvas(local[i]);
        const glm::vec3 world = glm::vec3(f.canvasToWorld * glm::vec4(c, 0.0f, 1.0f));
        const glm::vec3 s = (*view.project)(world);
        q.corners[i] = {s.x, s.y};
        // One corner without a positive depth hides the whole quad; the negated test also catches
        // NaN.
        if (!(s.z > 0.0f)) q.visible = false;
    }
    return q;
}

ScreenQuad ScreenQuadOf(const GameObject& element, const UiView& view) {
    ElementFrame f;
    if (!ElementFrameOf(element, view.screenSize, f)) return {};
    return ScreenQuadOf(f, view);
}

bool SetScreenPosition(RectTransform& element, glm::vec2 pixel, glm::vec2 screenSize) {
    GameObject& object = element.gameObject();
    const GameObject* parent = object.parentObject();
    ElementFrame pf;
    if (!parent || !ElementFrameOf(*parent, screenSize, pf)) return false;
    if (pf.canvas->renderMode != CanvasRenderMode::ScreenSpace) return false;
    Affine2 fromScreen;
    if (!pf.toScreen.Inverse(fromScreen)) return false;
    // Undoes the parent's scale, rotation and offset, leaving the pixel in the coordinates where
    // anchors are measured.
    const glm::vec2 inParent = fromScreen(pixel);
    const glm::vec2 size = pf.size();
    const glm::vec2 lo = pf.min + element.anchorMin * size;
    const glm::vec2 hi = pf.min + element.anchorMax * size;
    // Solves ChildFrame's pivot formula for the local position. With a parent centred on pixel 960
    // at scale 2 and anchors at 0.5, pixel 1060 becomes 50 in the parent and an anchored x of 50.
    element.SetAnchoredPosition(inParent - (lo + (hi - lo) * element.pivot));
    return true;
}

bool ScreenPositionOf(const GameObject& element, glm::vec2 screenSize, glm::vec2& out) {
    ElementFrame f;
    if (!ElementFrameOf(element, screenSize, f) || f.canvas->renderMode != CanvasRenderMode::ScreenSpace) return false;
    // The pivot is the origin of the element's own coordinates, so mapping zero gives its pixel.
    out = f.toScreen(glm::vec2(0.0f));
    return true;
}

float GroupAlpha(const GameObject& element) {
    float alpha = 1.0f;
    for (const GameObject* at = &element; at; at = at->parentObject())
        if (const CanvasGroup* g = at->GetComponent<CanvasGroup>(); g && g->enabled()) alpha *= g->alpha();
    return alpha;
}

} // namespace br
