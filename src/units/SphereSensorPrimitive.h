#pragma once
// A sensor shape: a sphere of `size` world units around the shape's position (the object's scale
// does not change it).
#include "units/BaseSensorPrimitive.h"

namespace br::game {

class SphereSensorPrimitive final : public BaseSensorPrimitive {
    BR_COMPONENT(SphereSensorPrimitive)
public:
    static constexpr float kMinSize = 0.25f;

    static void Describe(TypeBuilder<SphereSensorPrimitive>& t) {
        BaseSensorPrimitive::Describe(t);
        t.Field("size", &SphereSensorPrimitive::size).Range(kMinSize, 1.0e4);
    }

    float size = 1.0f; ///< radius in world units [>= 0.25]

protected:
    int DoOverlap(LayerMask layerMask) override;
};

} // namespace br::game
