#pragma once
// What a level's managers report to whoever watches the whole world (the event trace, tests,
// tools): a service of the world, so a watcher subscribes once and hears the level of every scene
// the world loads. The scene's GameManager, CanvasManager and PauseMenuController find it on
// creation and raise these beside their own events of the same moment, in the order given below.
// In a world without the service nothing is raised.
#include "platform/core/Event.h"
#include "platform/core/World.h"

#include <string>

namespace br::game {

class LevelEvents final : public Service {
public:
    /// () the level started: raised before GameManager::LevelStartedEvent.
    Event<> LevelStarted;
    /// (whether the level was won) the level ended: raised before GameManager::LevelEndedEvent.
    Event<bool> LevelEnded;
    /// (panel name, shown) a level panel was asked to show or hide and that changed what it is
    /// asked to be: raised before CanvasManager::PanelEvent.
    Event<const std::string&, bool> PanelChanged;
    /// (paused) the pause menu paused (true) or resumed (false) the game: raised after
    /// PauseMenuController::PauseEvent.
    Event<bool> PausedChanged;
    /// (gold, diamonds) the wallet's balances, whenever they are read at the level's start or
    /// change (a pickup, a payment): raised after the counters are refreshed.
    Event<int, int> WalletChanged;
};

} // namespace br::game
