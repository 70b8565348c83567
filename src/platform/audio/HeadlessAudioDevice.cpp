/*
 * Passes each call to the mixer and, when a sound starts, also notes it as a SoundPlayed.
 * One-shots and music meet in Record, which stores the entry and then raises Played, so a
 * subscriber already finds it in plays().
 */
#include "platform/audio/HeadlessAudioDevice.h"

#include <nlohmann/json.hpp>

namespace br {

HeadlessAudioDevice::HeadlessAudioDevice(std::function<double()> gameTime, int outputChannels, std::size_t keep)
    : gameTime_(std::move(gameTime)), mixer_(outputChannels), keep_(keep) {}

void HeadlessAudioDevice::Record(const std::string& clip, float volume, SoundKind kind) {
    SoundPlayed p;
    p.clip = clip;
    p.volumeScale = volume;
    // Volume and time are read at the moment of the play, so a later mute does not change earlier
    // records.
    p.globalVolume = mixer_.masterVolume();
    p.time = gameTime_ ? gameTime_() : 0.0;
    p.kind = kind;
    if (keep_ > 0) {
        // Making room first keeps the list within its limit: with keep_ at 2, the third play drops
        // the first.
        if (plays_.size() >= keep_) plays_.pop_front();
        plays_.push_back(p);
    }
    // Raise the copy: a subscriber that plays a sound grows the list under a reference to it.
    Played.Raise(p);
}

void HeadlessAudioDevice::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip) return;
    mixer_.PlayOneShot(clip, volumeScale);
    Record(clip->name, volumeScale, SoundKind::OneShot);
}

void HeadlessAudioDevice::SetMusicClip(const AudioClipPtr& clip) {
    musicClip_ = clip;
    mixer_.SetMusicClip(clip);
}

void HeadlessAudioDevice::SetMusicLoop(bool loop) {
    musicLoop_ = loop;
    mixer_.SetMusicLoop(loop);
}

void HeadlessAudioDevice::SetMusicVolume(float volume) {
    musicVolume_ = volume;
    mixer_.SetMusicVolume(volume);
}

void HeadlessAudioDevice::PlayMusic() {
    mixer_.PlayMusic();
    // The mixer is told even without a clip, but a record needs the clip's name, so none is made
    // then.
    if (musicClip_) Record(musicClip_->name, musicVolume_, SoundKind::Music);
}

void HeadlessAudioDevice::StopMusic() { mixer_.StopMusic(); }

void HeadlessAudioDevice::SetMasterVolume(float volume) { mixer_.SetMasterVolume(volume); }

} // namespace br

namespace br {

nlohmann::json ToJson(const SoundPlayed& play) {
    nlohmann::json j;
    j["clip"] = play.clip;
    j["volume"] = play.volumeScale;
    j["globalVolume"] = play.globalVolume;
    j["music"] = play.kind == SoundKind::Music;
    return j;
}

} // namespace br
