/*
 * Listens for clicks of the button on its own object and answers each with one sound and, if set
 * so, by making the button non-interactable.
 */
#include "ui/ButtonUtility.h"

#include "audio/SoundManager.h"
#include "platform/audio/AudioService.h"
#include "platform/ui/Button.h"

namespace br::game {

void ButtonUtility::Describe(TypeBuilder<ButtonUtility>& t) {
    t.Field("triggerSound", &ButtonUtility::triggerSound);
    t.Field("disableOnClick", &ButtonUtility::disableOnClick);
}

void ButtonUtility::OnStart() {
    button = GetComponent<Button>();
    if (Button* b = button.get()) b->onClick.Subscribe(this, &ButtonUtility::OnButtonClick);
}

void ButtonUtility::OnButtonClick() {
    // The SoundManager goes first; the audio service plays the clip itself only in a world without
    // one, so a press never sounds twice.
    if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySound(triggerSound, 1.0f);
    else if (auto* audio = world().service<AudioService>()) audio->PlayOneShot(triggerSound.get(), 1.0f);
    if (disableOnClick) {
        if (Button* b = button.get()) b->interactable = false;
    }
}

} // namespace br::game
