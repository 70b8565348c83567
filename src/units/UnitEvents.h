#pragma once
// Every unit's hits, heals, deaths and status effects in one world, for whoever watches the whole
// level (the event trace, tests, tools): a service of the world, found by each unit (and each
// status effect controller) on creation and kept. Each hit, heal and death is raised right after
// the unit's own event, so health and shield read as that event's subscribers left them. In a
// world without the service nothing is raised.
#include "platform/core/Event.h"
#include "platform/core/World.h"
#include "units/StatusEffectController.h"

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
    /// (the unit, the effect: Slow or Poison) on every application, the first and every one that
    /// restarts a running effect, after the effect has started or restarted.
    Event<UnitCore&, StatusEffectController::StatusEffect> StatusApplied;
};

} // namespace br::game
