#include "platform/math/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace br::math {

namespace {
constexpr float kEpsilon = 1e-6f;
}

glm::vec3 SafeNormalize(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > kEpsilon ? v / len : glm::vec3(0.0f);
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < kEpsilon) return 0.0f;
    const float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    const float unsignedAngle = Angle(from, to);
    const float sign = glm::dot(axis, glm::cross(from, to)) < 0.0f ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const glm::vec3 f = SafeNormalize(forward);
    if (f == glm::vec3(0.0f)) return glm::quat(1, 0, 0, 0);
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < kEpsilon) {
        // Forward parallel to up: pick any perpendicular right.
        r = glm::cross(std::abs(f.y) < 0.99f ? kUp : kRight, f);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const glm::quat& a, const glm::quat& b) {
    // From the relative rotation's half-angle sine and cosine: acos of the dot product cannot
    // resolve anything under about 0.04 degrees in floats, which made small turns read as none.
    const glm::quat r = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    return glm::degrees(2.0f * std::atan2(glm::length(glm::vec3(r.x, r.y, r.z)), std::abs(r.w)));
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Clamp01(t);
    glm::quat end = b;
    if (glm::dot(a, b) < 0.0f) end = -b;
    return glm::normalize(glm::slerp(a, end, t));
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle < kEpsilon) return to;
    return Slerp(from, to, std::min(1.0f, std::max(0.0f, maxDegrees) / angle));
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
    const glm::vec3 d = target - current;
    const float dist = glm::length(d);
    if (dist <= maxDistance || dist < kEpsilon) return target;
    return current + d / dist * maxDistance;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Clamp01(t); }
glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * Clamp01(t); }

float InverseLerp(float a, float b, float value) {
    if (std::abs(b - a) < kEpsilon) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), SafeNormalize(axis));
}

glm::quat Euler(const glm::vec3& d) {
    // Roll about Z first, then pitch about X, then yaw about Y (a common authoring convention).
    return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

glm::vec3 ToEuler(const glm::quat& q) {
    // R = Ry(y) Rx(x) Rz(z); GLM matrices are indexed [column][row]. Row 1 of R is
    // (cx sz, cx cz, -sx): it gives z and x without y. y then comes from R Rz(z)^T = Ry(y) Rx(x),
    // which stays exact however close x is to +-90 (dividing out cx, or snapping z to 0 once pitch
    // looks vertical, loses a third of a degree within a degree of it).
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(q));
    const double cx = std::hypot(m[0][1], m[1][1]);
    const double x = std::atan2(-m[2][1], cx);
    const double z = cx > 1e-7 ? std::atan2(m[0][1], m[1][1]) : 0.0; // looking straight up or down: all yaw
    const double sz = std::sin(z), cz = std::cos(z);
    const double y = std::atan2(sz * m[1][2] - cz * m[0][2], cz * m[0][0] - sz * m[1][0]);
    return glm::degrees(glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
}

glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal) {
    const float n2 = glm::dot(normal, normal);
    if (n2 < kEpsilon) return v;
    return v - normal * (glm::dot(v, normal) / n2);
}

} // namespace br::math
