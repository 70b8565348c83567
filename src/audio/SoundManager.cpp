/*
 * Passes one-shots and a single background track to the world's audio service. Creation fetches
 * the service and starts the ambient track, the start step finds the camera and subscribes to the
 * level's end events, and each late update copies the camera's position. Without an audio service
 * the play and switch calls do nothing.
 */
#include "audio/SoundManager.h"

#include "course/CameraManager.h"
#include "flow/GameManager.h"
#include "platform/audio/AudioService.h"
#include "platform/camera/Camera.h"

namespace br::game {

void SoundManager::Describe(TypeBuilder<SoundManager>& t) {
    t.Field("winSound", &SoundManager::winSound);
    t.Field("failSound", &SoundManager::failSound);
    t.Field("ambientSound", &SoundManager::ambientSound);
    t.Field("arenaSound", &SoundManager::arenaSound);
    t.Field("secretFoundSound", &SoundManager::secretFoundSound);
    t.Field("torchSound", &SoundManager::torchSound);
    t.Field("ambientVolume", &SoundManager::ambientVolume).Range(0.0, 4.0);
    t.Field("ambientLoop", &SoundManager::ambientLoop);
}

void SoundManager::OnCreate() {
    MonoSingleton<SoundManager>::OnCreate();
    audio_ = world().service<AudioService>();
    if (!audio_) return;
    // Loop and volume are set before the first track starts, so it begins with the authored
    // settings.
    audio_->music().SetLoop(ambientLoop);
    audio_->music().SetVolume(ambientVolume);
    SwitchTrack(ambientSound.get());
}

void SoundManager::OnStart() {
    // The camera manager's camera comes first, then whichever Camera the world finds. With
    // neither, cam stays as it was, and if that is unset the object does not move.
    if (auto* manager = CameraManager::instance(world()); manager && manager->mainCam) {
        cam = &manager->mainCam->gameObject();
    } else if (auto* camera = world().FindObjectOfType<Camera>()) {
        cam = &camera->gameObject();
    }
    // The home scene has no level, so no end sounds there.
    if (GameManager* gm = GameManager::instance(world())) {
        gm->LevelSuccessEvent.Subscribe(this, &SoundManager::OnLevelSuccess);
        gm->LevelFailedEvent.Subscribe(this, &SoundManager::OnLevelFailed);
    }
}

void SoundManager::OnLateUpdate() {
    if (GameObject* c = cam.get()) transform().SetPosition(c->transform().position());
}

void SoundManager::PlaySound(const AudioClipAsset* clip, float volumeScale) {
    if (clip && audio_) audio_->PlayOneShot(clip, volumeScale);
}

void SoundManager::SwitchTrack(const AudioClipAsset* clip) {
    if (!audio_) return;
    MusicSource& source = audio_->music();
    // Unlike PlaySound, this does not filter out a null clip: the old track still stops and the
    // source is handed null.
    source.Stop();
    source.SetClip(clip);
    source.Play();
}

void SoundManager::SwitchToArenaTrack() { SwitchTrack(arenaSound.get()); }
void SoundManager::SwitchToAmbientTrack() { SwitchTrack(ambientSound.get()); }

void SoundManager::PlaySecretFound() {
    // Each clip is checked on its own, so with one unset the other still plays.
    PlaySound(secretFoundSound, 1.0f);
    PlaySound(torchSound, 1.0f);
}

void SoundManager::DelayedFailSound() { PlaySound(failSound, kEndSoundVolume); }

void SoundManager::OnLevelSuccess() { PlaySound(winSound, kEndSoundVolume); }

void SoundManager::OnLevelFailed() { Invoke<&SoundManager::DelayedFailSound>("DelayedFailSound", kFailSoundDelay); }

} // namespace br::game
