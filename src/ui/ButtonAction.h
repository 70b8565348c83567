#pragma once
// Binds a button to one of the screen operations, so that scenes say in data which control does
// what. It finds the button on its own object and the receiver when the first frame starts.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace br {
class Button;
}

namespace br::game {

enum class UiAction : int {
    Play,     ///< MainMenuController::OnPressPlay on `target`
    Random,   ///< MainMenuController::OnPressRandom on `target`
    Pause,    ///< PauseMenuController::OnPressPause of the scene
    Resume,   ///< PauseMenuController::OnPressResume of the scene
    Mute,     ///< MuteButtonController::OnPressMute on `target` (or on this object)
    Restart,  ///< CanvasManager::OnTapRestart of the scene
    Continue, ///< CanvasManager::OnTapContinue of the scene
    Home,     ///< PauseMenuController::OnPressHome of the scene
    // The developer menu's controls, on `target`'s DebugMenuController, with `argument`:
    Counter,   ///< OnCounterPressed(argument): 0 lowers the level number, 1 raises it
    StartLevel, ///< OnButtonPressed(argument): the difficulty, 0 Easy to 2 Hard
    ClearData, ///< OnClearDataPressed()
};

class ButtonAction final : public Behaviour {
    BR_COMPONENT(ButtonAction)
public:
    static void Describe(TypeBuilder<ButtonAction>& t);

    UiAction action = UiAction::Play;
    /// The object whose controller receives Play, Random, Mute and the developer menu's actions;
    /// the scene's singletons receive the others.
    Ref<GameObject> target;
    /// Passed to the developer menu's Counter and StartLevel; the other actions take none.
    int argument = 0;

    /// Runs the action as a press of the button would.
    void Run();

protected:
    void OnStart() override;
};

} // namespace br::game

template <>
struct br::EnumNames<br::game::UiAction> {
    using A = br::game::UiAction;
    static constexpr std::pair<A, const char*> members[] = {
        {A::Play, "Play"},   {A::Random, "Random"},   {A::Pause, "Pause"},       {A::Resume, "Resume"},
        {A::Mute, "Mute"},   {A::Restart, "Restart"}, {A::Continue, "Continue"}, {A::Home, "Home"},
        {A::Counter, "Counter"}, {A::StartLevel, "StartLevel"}, {A::ClearData, "ClearData"}};
};
