#pragma once
// Sums the playing one-shots and the music into an output buffer under the master volume.
// A real device calls Mix from its audio callback while holding its own lock around every other
// call; the mixer itself takes no lock. Voices are allocated up front: Mix and PlayOneShot never
// allocate.
#include "platform/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace br {

class Mixer {
public:
    /// `outputChannels` 1 or 2. `voiceCapacity` one-shots can overlap; one more replaces the one
    /// that has played longest (a short cut in an old sound is less noticeable than a missing new one).
    explicit Mixer(int outputChannels = 2, std::size_t voiceCapacity = 64);

    void PlayOneShot(const AudioClipPtr& clip, float volumeScale);
    void SetMusicClip(const AudioClipPtr& clip);
    void SetMusicLoop(bool loop) { musicLoop_ = loop; }
    void SetMusicVolume(float volume) { musicVolume_ = volume < 0.0f ? 0.0f : volume; }
    void PlayMusic();
    void StopMusic();
    void SetMasterVolume(float volume);

    /// Writes `frames` frames of interleaved output (frames × outputChannels floats), limited to
    /// [-1, 1], and advances every voice and the music.
    void Mix(float* out, std::size_t frames);

    int outputChannels() const { return outputChannels_; }
    std::size_t activeVoices() const;
    bool musicPlaying() const { return musicPlaying_; }
    float masterVolume() const { return masterVolume_; }

private:
    struct Voice {
        AudioClipPtr clip;
        std::size_t frame = 0;
        float gain = 0.0f;
        std::uint64_t startOrder = 0;
    };
    /// Adds `frames` frames of `clip` from `frame` on, times `gain`, into `out`. Returns frames used.
    std::size_t Accumulate(const AudioClip& clip, std::size_t frame, float gain, float* out, std::size_t frames) const;

    int outputChannels_;
    std::vector<Voice> voices_;
    std::uint64_t nextOrder_ = 1;
    AudioClipPtr music_;
    std::size_t musicFrame_ = 0;
    float musicVolume_ = 1.0f;
    bool musicLoop_ = true;
    bool musicPlaying_ = false;
    float masterVolume_ = 1.0f;
};

} // namespace br
