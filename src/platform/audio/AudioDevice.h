#pragma once
// The backend behind AudioService: headless (records and can mix on request) or a real output
// device. Kept to what the game's sound needs: overlapping one-shots, one music source, and a
// master volume that everything passes through.
#include "platform/audio/AudioClip.h"

namespace br {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// Starts `clip` once from its beginning, on top of whatever already plays.
    virtual void PlayOneShot(const AudioClipPtr& clip, float volumeScale) = 0;

    /// Gives the music source a clip; the source stops and rewinds (it does not start by itself).
    virtual void SetMusicClip(const AudioClipPtr& clip) = 0;
    virtual void SetMusicLoop(bool loop) = 0;
    virtual void SetMusicVolume(float volume) = 0; ///< [>= 0], 1 = as rendered
    /// Plays the music clip from its beginning, also when it already plays.
    virtual void PlayMusic() = 0;
    virtual void StopMusic() = 0;

    /// Scales the whole output. [0, 1]
    virtual void SetMasterVolume(float volume) = 0;
};

} // namespace br
