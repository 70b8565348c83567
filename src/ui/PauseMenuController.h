#pragma once
// Pausing: game time stops (time scale 0) and the whole output goes silent; resuming brings the
// sound back unless the player muted it. Losing the focus pauses a running game; getting it back
// leaves the choice to resume with the player. The back key (Escape) pauses and resumes, and the
// menu's Home control leaves the level for the home scene: a level the player cannot finish is
// never a trap.
#include "platform/core/Event.h"
#include "platform/core/MonoSingleton.h"
#include "platform/core/Reflection.h"

namespace br {
class AudioService;
class Input;
}

namespace br::game {

class LevelEvents;

class PauseMenuController final : public MonoSingleton<PauseMenuController> {
    BR_COMPONENT(PauseMenuController)
public:
    static void Describe(TypeBuilder<PauseMenuController>& t);

    Ref<GameObject> pauseMenu;
    Ref<GameObject> pauseButton;
    bool paused = false;

    /// Raised with false when the game pauses and with true when it resumes. The world's
    /// LevelEvents::PausedChanged follows it: PauseEvent belongs to one scene, that one to the world.
    Event<bool> PauseEvent;

    void OnPressPause();
    void OnPressResume();
    /// Leaves the level for the home scene (GameManager::ReturnToHome), through the level's
    /// curtains when it has them. Game time and sound come back first: the curtains run on it.
    void OnPressHome();

    void OnFocusChanged(bool focused) override;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    AudioService* audio_ = nullptr; // services outlive every object of their world
    LevelEvents* worldEvents_ = nullptr;
    const Input* input_ = nullptr;
    bool leaving_ = false; ///< Home was pressed: the level is on its way out
};

} // namespace br::game
