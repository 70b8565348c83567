#pragma once
#include "platform/physics/Collider.h"

namespace br {

/// A sphere; under non-uniform scale it takes the largest axis of the world scale.
class SphereCollider final : public Collider {
    BR_COMPONENT(SphereCollider)
public:
    float radius = 0.5f; ///< in object space [>= 0]

    static void Describe(TypeBuilder<SphereCollider>& t) {
        Collider::Describe(t);
        t.Field("radius", &SphereCollider::radius).Range(0.0, 1.0e4);
    }
    ShapeDesc shapeDesc() const override { return {ShapeDesc::Kind::Sphere, center, glm::vec3(radius, 0.0f, 0.0f)}; }
};

} // namespace br
