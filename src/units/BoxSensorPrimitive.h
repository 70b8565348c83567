#pragma once
// A sensor shape that is its own transform: centred on its position, turned by its rotation, and as
// large as its world scale (a unit cube scaled into place).
#include "units/BaseSensorPrimitive.h"

namespace br::game {

class BoxSensorPrimitive final : public BaseSensorPrimitive {
    BR_COMPONENT(BoxSensorPrimitive)
public:
    static void Describe(TypeBuilder<BoxSensorPrimitive>& t) { BaseSensorPrimitive::Describe(t); }

protected:
    int DoOverlap(LayerMask layerMask) override;
};

} // namespace br::game
