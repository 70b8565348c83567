#include "platform/math/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace br {

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(engine_);
}

float Random::Value() {
    // Draw on a closed interval: 2^24 + 1 evenly spaced values from 0 to 1, both ends reachable.
    constexpr std::uint64_t steps = 1u << 24;
    std::uniform_int_distribution<std::uint64_t> d(0, steps);
    return static_cast<float>(static_cast<double>(d(engine_)) / static_cast<double>(steps));
}

float Random::Range(float min, float max) {
    // min + (max - min) * 1 rounds past max for many pairs (-1 and 0.1 give 0.100000024): the
    // promise is a closed range, so the rounding is clamped away.
    const float v = min + (max - min) * Value();
    return min <= max ? std::clamp(v, min, max) : std::clamp(v, max, min);
}

glm::vec2 Random::InsideUnitCircle() {
    const float r = std::sqrt(Value());
    const float a = Value() * 2.0f * std::numbers::pi_v<float>;
    return {r * std::cos(a), r * std::sin(a)};
}

glm::vec3 Random::OnUnitSphere() {
    const float z = Range(-1.0f, 1.0f);
    const float a = Value() * 2.0f * std::numbers::pi_v<float>;
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

glm::vec3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

glm::quat Random::Rotation() {
    // Shoemake's method: uniform over the 3-sphere of unit quaternions.
    const float u1 = Value(), u2 = Value() * 2.0f * std::numbers::pi_v<float>,
                u3 = Value() * 2.0f * std::numbers::pi_v<float>;
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return glm::normalize(glm::quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

} // namespace br
