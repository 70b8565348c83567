#pragma once
// A unit's movement through its navigation agent. Only the class exists so far, so that UnitCore
// can find it on its unit; its fields and behaviour come later.
#include "platform/core/Component.h"

namespace br::game {

class UnitMover : public Behaviour {
    BR_COMPONENT(UnitMover)
};

} // namespace br::game
