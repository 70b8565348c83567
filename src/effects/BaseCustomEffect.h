#pragma once
// A strike effect: the visual an attack plays at the moment it strikes (a flash at the weapon, a
// burst at the muzzle). Attacks hold one as an optional authored reference and only call Play.
#include "platform/core/Component.h"

namespace br::game {

class BaseCustomEffect : public Behaviour {
public:
    virtual void Play() = 0;
};

} // namespace br::game
