#pragma once
// The level designer's placeholder block: marks an object as a stand-in for scenery still to be
// made (its size is the object's scale, a unit cube in its own space). It has no run-time
// behaviour and draws nothing itself; a whitebox that should be seen in a test level carries a
// grey cube Renderer beside it, so the block disappears with the placeholder's removal.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace br::game {

class Whitebox final : public Behaviour {
    BR_COMPONENT(Whitebox)
public:
    static void Describe(TypeBuilder<Whitebox>&) {}
};

} // namespace br::game
