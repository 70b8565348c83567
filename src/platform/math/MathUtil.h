#pragma once
// Vector and rotation helpers the game uses on top of GLM. Angles are in degrees.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace br::math {

inline constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};

/// Unsigned angle between two vectors in [0, 180]; 0 when either is zero.
float Angle(const glm::vec3& from, const glm::vec3& to);
/// Angle from `from` to `to` in [-180, 180]; the sign is that of axis . (from x to). With GLM's
/// right-handed cross product, about +Y a turn from +Z to +X is positive.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
/// The rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
/// A zero forward gives the identity.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);
/// Rotates `from` towards `to` by at most `maxDegrees`.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
/// Angle between two rotations in degrees [0, 180].
float Angle(const glm::quat& a, const glm::quat& b);
/// Spherical interpolation, t clamped to [0, 1], along the shorter arc.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
/// Moves `current` towards `target` by at most `maxDistance`, never past it.
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);
float MoveTowards(float current, float target, float maxDelta);
/// Linear interpolation with t clamped to [0, 1].
float Lerp(float a, float b, float t);
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t);
/// Where t lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);
float Clamp01(float v);
/// Euler angles in degrees (applied Z, X, Y as the game's content authors them) to a rotation.
glm::quat Euler(const glm::vec3& degrees);
/// The Euler angles in degrees (x in [-90, 90]) that Euler() turns back into `q`.
glm::vec3 ToEuler(const glm::quat& q);
/// Rotation of `degrees` about `axis`.
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
/// `v` with its component along `normal` removed.
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal);
/// Unit vector, or zero for a (near) zero vector.
glm::vec3 SafeNormalize(const glm::vec3& v);

} // namespace br::math
