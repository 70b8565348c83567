#pragma once
// Where interface elements land on the screen. Used by the UISystem's hit-testing, by game code
// that places elements at screen points (the joystick, crosshairs) and by the renderer.
//
// Each element has a frame: its rectangle in its own coordinates (origin at its pivot) and the
// mapping from those coordinates to its canvas's plane. Frames are built top-down from the canvas,
// so walking a tree costs one step per element.
#include "platform/ui/UiTypes.h"

#include <glm/glm.hpp>

namespace br {

class Canvas;
class GameObject;
class RectTransform;

/// A 2D affine map p -> linear * p + offset.
struct Affine2 {
    glm::mat2 linear{1.0f};
    glm::vec2 offset{0.0f};
    glm::vec2 operator()(glm::vec2 p) const { return linear * p + offset; }
    Affine2 operator*(const Affine2& inner) const { return {linear * inner.linear, linear * inner.offset + offset}; }
    /// False when the map is degenerate (a zero scale) and cannot be inverted.
    bool Inverse(Affine2& out) const;
};

struct UiView {
    glm::vec2 screenSize{0.0f};            ///< pixels
    const WorldToScreen* project = nullptr; ///< for world-space canvases; none: they are not on screen
};

struct ElementFrame {
    const Canvas* canvas = nullptr; ///< the root canvas of the tree
    glm::vec2 min{0.0f};            ///< rectangle in the element's own coordinates
    glm::vec2 max{0.0f};
    Affine2 toCanvas;               ///< own coordinates -> canvas plane
    Affine2 toScreen;               ///< own coordinates -> pixels (screen-space canvases only)
    glm::mat4 canvasToWorld{1.0f};  ///< canvas plane (z = 0) -> world (world-space canvases only)

    glm::vec2 size() const { return max - min; }
};

/// The frame of a root canvas.
void CanvasFrame(const Canvas& canvas, glm::vec2 screenSize, ElementFrame& out);
/// The frame of `child` inside its parent's frame. An object without a RectTransform fills its
/// parent (anchors 0..1, no size delta, centred pivot) and keeps its Transform's pose.
void ChildFrame(const ElementFrame& parent, const GameObject& child, ElementFrame& out);
/// The frame of any element, found through its ancestors. False when no canvas is above it (or
/// on it).
bool ElementFrameOf(const GameObject& element, glm::vec2 screenSize, ElementFrame& out);

ScreenQuad ScreenQuadOf(const ElementFrame& frame, const UiView& view);
ScreenQuad ScreenQuadOf(const GameObject& element, const UiView& view);

/// Moves `element` (by its anchored position) so that its pivot lands on `pixel`. Only for
/// elements of screen-space canvases; false otherwise, or when a parent is scaled to nothing.
bool SetScreenPosition(RectTransform& element, glm::vec2 pixel, glm::vec2 screenSize);
/// Where the pivot of an element of a screen-space canvas is on the screen.
bool ScreenPositionOf(const GameObject& element, glm::vec2 screenSize, glm::vec2& out);

/// Product of the alphas of the enabled canvas groups on the element and its ancestors.
float GroupAlpha(const GameObject& element);

} // namespace br
