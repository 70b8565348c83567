#pragma once
// A unit's presentation (animation, flashes, outlines, HP bar). Only the class exists so far, so that UnitCore
// can find it on its unit; its fields and behaviour come later.
#include "platform/core/Component.h"

namespace br::game {

class UnitVFX : public Behaviour {
    BR_COMPONENT(UnitVFX)
};

} // namespace br::game
