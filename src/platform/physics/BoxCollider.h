#pragma once
#include "platform/physics/Collider.h"

namespace br {

/// An oriented box. Its edges are rounded by a collision margin of at most 0.04 (less for thin
/// boxes), so a touch that only grazes a corner can be missed.
class BoxCollider final : public Collider {
    BR_COMPONENT(BoxCollider)
public:
    glm::vec3 size{1.0f}; ///< full edge lengths in object space [>= 0]

    static void Describe(TypeBuilder<BoxCollider>& t) {
        Collider::Describe(t);
        t.Field("size", &BoxCollider::size).Range(0.0, 1.0e4);
    }
    ShapeDesc shapeDesc() const override { return {ShapeDesc::Kind::Box, center, size}; }
};

} // namespace br
