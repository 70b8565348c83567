#pragma once
// A unit's decision logic: what it looks at and whom it targets. Only the class exists so far, so that UnitCore
// can find it on its unit; its fields and behaviour come later.
#include "platform/core/Component.h"

namespace br::game {

class BaseBrain : public Behaviour {
    BR_COMPONENT(BaseBrain)
};

} // namespace br::game
