/*
 * Keeps the game's audio settings and forwards each change to the device, raising negative volumes
 * to 0 first. The getters answer from these kept values, so the backend is never asked for its
 * state.
 */
#include "platform/audio/AudioService.h"

#include <algorithm>

namespace br {

void MusicSource::SetClip(const AudioClipPtr& clip) {
    clip_ = clip;
    playing_ = false;
    device_.SetMusicClip(clip);
}

void MusicSource::SetLoop(bool loop) {
    loop_ = loop;
    device_.SetMusicLoop(loop);
}

void MusicSource::SetVolume(float volume) {
    volume_ = std::max(volume, 0.0f);
    device_.SetMusicVolume(volume_);
}

void MusicSource::Play() {
    if (!clip_) return;
    playing_ = true;
    device_.PlayMusic();
}

void MusicSource::Stop() {
    playing_ = false;
    device_.StopMusic();
}

// Pushes the defaults at once so the device agrees with the getters before any setter is called;
// constructing music_ sends nothing itself.
AudioService::AudioService(AudioDevice& device) : device_(device), music_(device) {
    device_.SetMasterVolume(globalVolume_);
    device_.SetMusicLoop(music_.loop());
    device_.SetMusicVolume(music_.volume());
}

void AudioService::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip) return;
    device_.PlayOneShot(clip, std::max(volumeScale, 0.0f));
}

void AudioService::SetGlobalVolume(float volume) {
    globalVolume_ = std::clamp(volume, 0.0f, 1.0f);
    device_.SetMasterVolume(globalVolume_);
}

} // namespace br
