#pragma once
// Sends every request to two devices: the sound card the player hears and the recording device
// the event trace reads, so a windowed run traces its sounds like a headless one.
#include "platform/audio/AudioDevice.h"

namespace br::app {

class TeeAudioDevice final : public AudioDevice {
public:
    TeeAudioDevice(AudioDevice& heard, AudioDevice& recorded) : heard_(heard), recorded_(recorded) {}

    void PlayOneShot(const AudioClipPtr& clip, float volumeScale) override {
        heard_.PlayOneShot(clip, volumeScale);
        recorded_.PlayOneShot(clip, volumeScale);
    }
    void SetMusicClip(const AudioClipPtr& clip) override {
        heard_.SetMusicClip(clip);
        recorded_.SetMusicClip(clip);
    }
    void SetMusicLoop(bool loop) override {
        heard_.SetMusicLoop(loop);
        recorded_.SetMusicLoop(loop);
    }
    void SetMusicVolume(float volume) override {
        heard_.SetMusicVolume(volume);
        recorded_.SetMusicVolume(volume);
    }
    void PlayMusic() override {
        heard_.PlayMusic();
        recorded_.PlayMusic();
    }
    void StopMusic() override {
        heard_.StopMusic();
        recorded_.StopMusic();
    }
    void SetMasterVolume(float volume) override {
        heard_.SetMasterVolume(volume);
        recorded_.SetMasterVolume(volume);
    }

private:
    AudioDevice& heard_;
    AudioDevice& recorded_;
};

} // namespace br::app
