/*
 * Connects a UI button to one menu operation chosen by data. OnStart subscribes Run to the click
 * of the Button on the same object, and Run switches on the action to call the matching
 * controller. A controller that cannot be found makes the click do nothing.
 */
#include "ui/ButtonAction.h"

#include "platform/ui/Button.h"
#include "ui/CanvasManager.h"
#include "ui/DebugMenuController.h"
#include "ui/MainMenuController.h"
#include "ui/MuteButtonController.h"
#include "ui/PauseMenuController.h"

namespace br::game {

void ButtonAction::Describe(TypeBuilder<ButtonAction>& t) {
    t.Field("action", &ButtonAction::action);
    t.Field("target", &ButtonAction::target);
    t.Field("argument", &ButtonAction::argument);
}

void ButtonAction::OnStart() {
    // Without a Button on this object nothing is subscribed, and Run is not triggered by clicks.
    if (auto* button = GetComponent<Button>()) button->onClick.Subscribe(this, &ButtonAction::Run);
}

void ButtonAction::Run() {
    // With no target set, the controller is looked up on the button's own object.
    GameObject* receiver = target ? target.get() : &gameObject();
    switch (action) {
    case UiAction::Play:
        if (auto* menu = receiver->GetComponent<MainMenuController>()) menu->OnPressPlay();
        break;
    case UiAction::Random:
        if (auto* menu = receiver->GetComponent<MainMenuController>()) menu->OnPressRandom();
        break;
    case UiAction::Pause:
        // Pause, Resume, Home, Restart and Continue use the world's single controller, so the
        // target has no effect on them.
        if (auto* pause = PauseMenuController::instance(world())) pause->OnPressPause();
        break;
    case UiAction::Resume:
        if (auto* pause = PauseMenuController::instance(world())) pause->OnPressResume();
        break;
    case UiAction::Mute:
        if (auto* mute = receiver->GetComponent<MuteButtonController>()) mute->OnPressMute();
        break;
    case UiAction::Restart:
        if (auto* panels = CanvasManager::instance(world())) panels->OnTapRestart();
        break;
    case UiAction::Continue:
        if (auto* panels = CanvasManager::instance(world())) panels->OnTapContinue();
        break;
    case UiAction::Home:
        if (auto* pause = PauseMenuController::instance(world())) pause->OnPressHome();
        break;
    case UiAction::Counter:
        // Only Counter and StartLevel pass the argument on; the other actions ignore it.
        if (auto* menu = receiver->GetComponent<DebugMenuController>()) menu->OnCounterPressed(argument);
        break;
    case UiAction::StartLevel:
        if (auto* menu = receiver->GetComponent<DebugMenuController>()) menu->OnButtonPressed(argument);
        break;
    case UiAction::ClearData:
        if (auto* menu = receiver->GetComponent<DebugMenuController>()) menu->OnClearDataPressed();
        break;
    }
}

} // namespace br::game
