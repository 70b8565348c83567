/*
 * Moves the level between running and paused, whether the request comes from a button, the back
 * key or a lost focus. OnPressPause and OnPressResume mirror each other step by step, so a change
 * to one usually needs its counterpart in the other.
 */
#include "ui/PauseMenuController.h"

#include "flow/GameManager.h"
#include "flow/LevelEvents.h"
#include "platform/input/Input.h"
#include "ui/CanvasManager.h"
#include "platform/audio/AudioService.h"
#include "ui/MuteButtonController.h"

namespace br::game {

void PauseMenuController::Describe(TypeBuilder<PauseMenuController>& t) {
    t.Field("pauseMenu", &PauseMenuController::pauseMenu);
    t.Field("pauseButton", &PauseMenuController::pauseButton);
}

void PauseMenuController::OnCreate() {
    MonoSingleton<PauseMenuController>::OnCreate();
    audio_ = world().service<AudioService>();
    worldEvents_ = world().service<LevelEvents>();
    input_ = world().service<Input>();
}

void PauseMenuController::OnUpdate() {
    // Once Home has been pressed the back key is ignored, so it cannot stop game time while the
    // level is leaving.
    if (!input_ || !input_->backPressed() || leaving_) return;
    if (paused) OnPressResume();
    else OnPressPause();
}

void PauseMenuController::OnPressHome() {
    if (leaving_) return;
    // Set before anything else and not cleared in this class, so repeated presses leave only once.
    leaving_ = true;
    if (paused) OnPressResume();
    if (CanvasManager* panels = CanvasManager::instance(world())) panels->OnTapContinue();
    else if (GameManager* gm = GameManager::instance(world())) gm->ReturnToHome();
}

void PauseMenuController::OnPressPause() {
    if (GameObject* b = pauseButton.get()) b->SetActive(false);
    if (GameObject* m = pauseMenu.get()) m->SetActive(true);
    paused = true;
    world().SetTimeScale(0.0f);
    // The two events have opposite senses: PauseEvent carries whether the game is running,
    // PausedChanged whether it is paused.
    PauseEvent.Raise(false);
    if (worldEvents_) worldEvents_->PausedChanged.Raise(true);
    if (audio_) audio_->SetGlobalVolume(0.0f);
}

void PauseMenuController::OnPressResume() {
    if (GameObject* b = pauseButton.get()) b->SetActive(true);
    if (GameObject* m = pauseMenu.get()) m->SetActive(false);
    paused = false;
    world().SetTimeScale(1.0f);
    PauseEvent.Raise(true);
    if (worldEvents_) worldEvents_->PausedChanged.Raise(false);
    // The stored mute choice is read at this moment, so a change made while paused is respected.
    if (audio_) audio_->SetGlobalVolume(MuteButtonController::IsMute(world()) ? 0.0f : 1.0f);
}

void PauseMenuController::OnFocusChanged(bool focused) {
    // The paused check keeps a second loss of focus from raising the pause events again.
    if (!focused && !paused) OnPressPause();
}

} // namespace br::game
