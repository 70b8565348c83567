/*
 * Evaluates the throw arc and the colour ramp as pure functions of t, with no stored state.
 */
#include "economy/TesselUtilites.h"

#include <algorithm>

namespace br::game {

glm::vec3 TesselUtilites::ParabolicLerp(const glm::vec3& start, const glm::vec3& end, float height, float t) {
    const float clamped = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 p = start + (end - start) * clamped;
    const float base = start.y + (end.y - start.y) * clamped;
    // Equals 2 * height * t * (1 - t): height 4 at t = 0.5 adds 2. Beyond t = 1 it turns negative
    // and dips below the end point.
    const float arc = -2.0f * height * t * t + 2.0f * height * t;
    return {p.x, base + arc, p.z};
}

glm::vec4 TesselUtilites::LerpFromGreenToRed(float t) {
    constexpr glm::vec4 red{1.0f, 0.0f, 0.0f, 1.0f};
    constexpr glm::vec4 yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    constexpr glm::vec4 green{0.0f, 1.0f, 0.0f, 1.0f};
    if (t <= 0.5f) return red + (yellow - red) * std::clamp(2.0f * t, 0.0f, 1.0f);
    // Remaps the upper half to 0..1, so t = 0.75 is midway from yellow to green.
    return yellow + (green - yellow) * std::clamp((t - 0.5f) * 2.0f, 0.0f, 1.0f);
}

} // namespace br::game
