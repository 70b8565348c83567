#pragma once
// Every unit's hits, heals and deaths in one world, for whoever watches the whole level (the event
// trace, tests, tools): a service of the world, found by each unit on creation and kept. Each is
// raised right after the unit's own event, so health and shield read as that event's subscribers
// left them. In a world without the service nothing is raised.
#include "platform/core/Event.h"
#include "platform/core/World.h"

namespace br::game {

class UnitCore;

class UnitEvents final : public Service {
public:
    /// (the unit, the full amount of the hit) after the unit's DamageEvent.
    Event<UnitCore&, float> Damaged;
    /// (the unit, the amount asked for, not the amount restored) after the unit's HealEvent.
    Event<UnitCore&, float> Healed;
    /// (the unit, the amount of the hit that killed it) after the unit's DeathEvent.
    Event<UnitCore&, float> Died;
};

} // namespace br::game
