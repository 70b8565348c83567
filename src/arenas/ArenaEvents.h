#pragma once
// What arenas do in one world, for whoever watches the whole level (the event trace, tests,
// tools): a service of the world, found by each arena and summoning circle on creation and kept.
// In a world without it nothing is announced and every arena runs the same.
#include "platform/core/Event.h"
#include "platform/core/World.h"

namespace br::game {

class BaseArena;
class EnemyBrain;
class LevelConveyorController;

class ArenaEvents final : public Service {
public:
    /// (the arena) right after its own ArenaStartedEvent.
    Event<BaseArena&> ArenaStarted;
    /// (the arena) right after its own ArenaEndedEvent.
    Event<BaseArena&> ArenaEnded;
    /// (the arena, the wave's place among the arena's waves counting from 0, the enemies it
    /// summons) once per wave, after its summoning circles have been requested.
    Event<BaseArena&, int, int> WaveStarted;
    /// (the arena, the enemy) as a summoning circle releases the enemy, after its target is set.
    /// An enemy that died before its release is not announced.
    Event<BaseArena&, EnemyBrain&> EnemySpawned;
    /// (the conveyor) as the boat ride's world starts to slide, inside the boat arena's start.
    Event<LevelConveyorController&> ConveyorStarted;
    /// (the conveyor) as the ride ends at the landing, right after the boat arena's FinishArena.
    Event<LevelConveyorController&> ConveyorStopped;
};

} // namespace br::game
