#pragma once
// The status effects (poison, slow) running on a unit. Only the class exists so far, so that UnitCore
// can find it on its unit; its fields and behaviour come later.
#include "platform/core/Component.h"

namespace br::game {

class StatusEffectController : public Behaviour {
    BR_COMPONENT(StatusEffectController)
};

} // namespace br::game
