#pragma once
// Small value types shared by the interface components.
#include "platform/core/Reflection.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <utility>

namespace br {

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

/// Where a text sits inside its rectangle.
enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

enum class ImageType { Simple, Filled };
/// How a filled image shows its fill amount: a bar growing to the right or upwards, or a pie
/// growing clockwise from twelve o'clock.
enum class FillMethod { Horizontal, Vertical, Radial };

template <> struct EnumNames<CanvasRenderMode> {
    static constexpr std::pair<CanvasRenderMode, const char*> members[] = {
        {CanvasRenderMode::ScreenSpace, "ScreenSpace"}, {CanvasRenderMode::WorldSpace, "WorldSpace"}};
};
template <> struct EnumNames<TextAlignment> {
    static constexpr std::pair<TextAlignment, const char*> members[] = {
        {TextAlignment::TopLeft, "TopLeft"}, {TextAlignment::Top, "Top"}, {TextAlignment::TopRight, "TopRight"},
        {TextAlignment::Left, "Left"}, {TextAlignment::Center, "Center"}, {TextAlignment::Right, "Right"},
        {TextAlignment::BottomLeft, "BottomLeft"}, {TextAlignment::Bottom, "Bottom"},
        {TextAlignment::BottomRight, "BottomRight"}};
};
template <> struct EnumNames<ImageType> {
    static constexpr std::pair<ImageType, const char*> members[] = {{ImageType::Simple, "Simple"},
                                                                    {ImageType::Filled, "Filled"}};
};
template <> struct EnumNames<FillMethod> {
    static constexpr std::pair<FillMethod, const char*> members[] = {
        {FillMethod::Horizontal, "Horizontal"}, {FillMethod::Vertical, "Vertical"}, {FillMethod::Radial, "Radial"}};
};

/// A world position to screen pixels (x, y, origin bottom-left) plus the distance in front of the
/// camera in z; z <= 0 means behind it. The camera service provides one; the interface model
/// does not depend on it.
using WorldToScreen = std::function<glm::vec3(const glm::vec3& world)>;

/// Four corners of an element on the screen, counter-clockwise in the element's own frame
/// (bottom-left, bottom-right, top-right, top-left before any rotation or mirroring).
struct ScreenQuad {
    glm::vec2 corners[4]{};
    bool visible = false; ///< false when a world-space element is (partly) behind the camera

    bool Contains(glm::vec2 point) const;
    glm::vec2 center() const { return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f; }
};

} // namespace br
