/*
 * Keeps the mute choice in the settings store and brings the output volume and the button picture
 * into line with it. The store is the only record of the choice: both the toggle and the picture
 * read it back through IsMute.
 */
#include "ui/MuteButtonController.h"

#include "platform/audio/AudioService.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace br::game {

void MuteButtonController::Describe(TypeBuilder<MuteButtonController>& t) {
    t.Field("audioOn", &MuteButtonController::audioOn);
    t.Field("audioOff", &MuteButtonController::audioOff);
    t.Field("buttonImage", &MuteButtonController::buttonImage);
}

bool MuteButtonController::IsMute(World& world) { return Prefs::Of(world).GetInt(muteKey, 0) == 1; }

void MuteButtonController::OnCreate() {
    audio_ = world().service<AudioService>();
    // Writes back the value just read; the point is to apply the stored choice to the volume when
    // the scene opens.
    SetMute(IsMute(world()));
    UpdateUI();
}

void MuteButtonController::SetMute(bool mute) {
    Prefs::Of(world()).SetInt(muteKey, mute ? 1 : 0);
    if (audio_) audio_->SetGlobalVolume(mute ? 0.0f : 1.0f);
}

// Reads the store, so it has to run after SetMute to show the new choice.
void MuteButtonController::UpdateUI() {
    if (Image* image = buttonImage.get()) image->SetSprite(IsMute(world()) ? audioOff.get() : audioOn.get());
}

void MuteButtonController::OnPressMute() {
    SetMute(!IsMute(world()));
    UpdateUI();
}

} // namespace br::game
