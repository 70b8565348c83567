#pragma once
#include "platform/physics/Collider.h"

#include <utility>

namespace br {

enum class CapsuleAxis : std::uint8_t { X = 0, Y = 1, Z = 2 };

template <>
struct EnumNames<CapsuleAxis> {
    static constexpr std::pair<CapsuleAxis, const char*> members[] = {
        {CapsuleAxis::X, "X"}, {CapsuleAxis::Y, "Y"}, {CapsuleAxis::Z, "Z"}};
};

/// A capsule along one axis of its object. `height` is the whole length, caps included; a height
/// below twice the radius makes a sphere.
class CapsuleCollider final : public Collider {
    BR_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f; ///< in object space [>= 0]
    float height = 2.0f; ///< end to end, in object space [>= 0]
    CapsuleAxis direction = CapsuleAxis::Y;

    static void Describe(TypeBuilder<CapsuleCollider>& t) {
        Collider::Describe(t);
        t.Field("radius", &CapsuleCollider::radius).Range(0.0, 1.0e4);
        t.Field("height", &CapsuleCollider::height).Range(0.0, 1.0e4);
        t.Field("direction", &CapsuleCollider::direction);
    }
    ShapeDesc shapeDesc() const override {
        return {ShapeDesc::Kind::Capsule, center, glm::vec3(radius, height, 0.0f), static_cast<int>(direction)};
    }
};

} // namespace br
