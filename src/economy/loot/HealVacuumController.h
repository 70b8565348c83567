#pragma once
// The attraction zone of a healing item: it pulls only towards a hurt unit, at a fixed speed and
// aimed at its feet, and lets go of a target that something else has healed to full.
#include "economy/loot/VacuumController.h"

namespace br::game {

class HealVacuumController final : public VacuumController {
    BR_COMPONENT(HealVacuumController)
public:
    static constexpr float kSpeed = 20.0f; ///< world units per second; vacuumSpeed is not used

    static void Describe(TypeBuilder<HealVacuumController>& t) { VacuumController::Describe(t); }

protected:
    void Pull() override;
};

} // namespace br::game
