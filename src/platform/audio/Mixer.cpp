/*
 * Mix builds each output block in three stages: it clears the buffer, adds each occupied voice and
 * then the music through Accumulate, and finally applies the master volume and clamps. A voice
 * slot is free exactly when its clip is null, which is the state PlayOneShot looks for and Mix
 * restores when a clip runs out. Music has a separate cursor and playing flag. SetMusicClip leaves
 * the music stopped, so PlayMusic has to follow it.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cassert>

namespace br {

// At least one voice must exist, because PlayOneShot writes through its chosen slot without a null
// check.
Mixer::Mixer(int outputChannels, std::size_t voiceCapacity)
    : outputChannels_(outputChannels == 1 ? 1 : 2), voices_(voiceCapacity == 0 ? 1 : voiceCapacity) {
    assert((outputChannels == 1 || outputChannels == 2) && "the mixer writes mono or stereo");
}

void Mixer::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip || clip->frameCount() == 0) return;
    assert((clip->channels == 1 || clip->channels == 2) && "clips are mono or stereo");
    Voice* slot = nullptr;
    // The first free slot ends the search. With none free, the scan finishes on the lowest
    // startOrder, which is the oldest sound.
    for (Voice& v : voices_) {
        if (!v.clip) { slot = &v; break; }
        if (slot == nullptr || v.startOrder < slot->startOrder) slot = &v;
    }
    slot->clip = clip;
    slot->frame = 0;
    slot->gain = volumeScale < 0.0f ? 0.0f : volumeScale;
    slot->startOrder = nextOrder_++;
}

void Mixer::SetMusicClip(const AudioClipPtr& clip) {
    music_ = clip;
    musicFrame_ = 0;
    musicPlaying_ = false;
}

void Mixer::PlayMusic() {
    musicFrame_ = 0;
    musicPlaying_ = music_ != nullptr && music_->frameCount() > 0;
}

void Mixer::StopMusic() {
    musicPlaying_ = false;
    musicFrame_ = 0;
}

void Mixer::SetMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }

std::size_t Mixer::activeVoices() const {
    return static_cast<std::size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip != nullptr; }));
}

// `frame` must not exceed the clip's frame count, or the unsigned subtraction wraps to a huge
// length.
std::size_t Mixer::Accumulate(const AudioClip& clip, std::size_t frame, float gain, float* out, std::size_t frames) const {
    const std::size_t available = clip.frameCount() - frame;
    const std::size_t n = std::min(available, frames);
    const float* in = clip.samples.data() + frame * static_cast<std::size_t>(clip.channels);
    if (outputChannels_ == 2) {
        if (clip.channels == 2) {
            for (std::size_t i = 0; i < 2 * n; ++i) out[i] += gain * in[i];
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                out[2 * i] += gain * in[i];
                out[2 * i + 1] += gain * in[i];
            }
        }
    } else if (clip.channels == 2) {
        // Halving the sum keeps a signal that is identical on both sides at its original level.
        for (std::size_t i = 0; i < n; ++i) out[i] += gain * 0.5f * (in[2 * i] + in[2 * i + 1]);
    } else {
        for (std::size_t i = 0; i < n; ++i) out[i] += gain * in[i];
    }
    return n;
}

void Mixer::Mix(float* out, std::size_t frames) {
    const std::size_t width = static_cast<std::size_t>(outputChannels_);
    std::fill(out, out + frames * width, 0.0f);

    for (Voice& v : voices_) {
        if (!v.clip) continue;
        v.frame += Accumulate(*v.clip, v.frame, v.gain, out, frames);
        if (v.frame >= v.clip->frameCount()) v.clip.reset();
    }

    if (musicPlaying_ && music_) {
        std::size_t done = 0;
        // One block may cross the loop point several times: a 100-frame loop at frame 90 fills 256
        // frames as 10, 100, 100 and 46. PlayMusic refuses empty clips, so each pass advances.
        while (done < frames && musicPlaying_) {
            const std::size_t n = Accumulate(*music_, musicFrame_, musicVolume_, out + done * width, frames - done);
            done += n;
            musicFrame_ += n;
            if (musicFrame_ >= music_->frameCount()) {
                musicFrame_ = 0;
                if (!musicLoop_) musicPlaying_ = false;
            }
        }
    }

    // The limiter is a hard clip: a win sound at double volume over loud music must not wrap
    // around, and anything subtler would colour the mix the tests check on numbers.
    for (std::size_t i = 0; i < frames * width; ++i) out[i] = std::clamp(out[i] * masterVolume_, -1.0f, 1.0f);
}

} // namespace br
