#pragma once
// What the game plays sound through: overlapping one-shots with a volume scale, one music source,
// and the global output volume (mute and pause set it; every sound passes through it).
#include "platform/audio/AudioAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/World.h"

namespace br {

/// The background-track source. Mirrors its state to the device.
class MusicSource {
public:
    explicit MusicSource(AudioDevice& device) : device_(device) {}

    /// Stops the source and gives it the clip (null clears it); Play starts it.
    void SetClip(const AudioClipPtr& clip);
    void SetClip(const AudioClipAsset* clip) { SetClip(clip ? clip->clip() : AudioClipPtr{}); }
    const AudioClipPtr& clip() const { return clip_; }
    void SetLoop(bool loop);
    bool loop() const { return loop_; }
    void SetVolume(float volume); ///< [>= 0]
    float volume() const { return volume_; }
    /// Plays the clip from its start; a source that already plays starts over. Nothing without a clip.
    void Play();
    void Stop();
    /// Whether Play was the last request (a non-looping clip that ran out still reads true).
    bool isPlaying() const { return playing_; }

private:
    AudioDevice& device_;
    AudioClipPtr clip_;
    bool loop_ = true;
    float volume_ = 1.0f;
    bool playing_ = false;
};

class AudioService final : public Service {
public:
    /// The device must outlive the service.
    explicit AudioService(AudioDevice& device);

    /// Plays the clip once on top of what plays. An unset clip is ignored, so callers can pass
    /// authored clips without checking them. volumeScale [>= 0]; 1 = as rendered.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    /// The same for an authored clip field (Ref<AudioClipAsset>::get(); null is ignored).
    void PlayOneShot(const AudioClipAsset* clip, float volumeScale = 1.0f) {
        if (clip) PlayOneShot(clip->clip(), volumeScale);
    }

    MusicSource& music() { return music_; }
    const MusicSource& music() const { return music_; }

    /// The global output volume, clamped to [0, 1].
    void SetGlobalVolume(float volume);
    float globalVolume() const { return globalVolume_; }

private:
    AudioDevice& device_;
    MusicSource music_;
    float globalVolume_ = 1.0f;
};

} // namespace br
