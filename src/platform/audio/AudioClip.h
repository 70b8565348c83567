#pragma once
// A clip is rendered once when content loads and never changes afterwards, so voices and music
// share it by pointer; the last holder frees it.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace br {

inline constexpr int kAudioSampleRate = 44100; ///< every clip and every device runs at this rate

struct AudioClip {
    std::string name;
    int channels = 1;           ///< 1 (mono) or 2 (stereo, interleaved left/right)
    std::vector<float> samples; ///< interleaved PCM in [-1, 1] (peaks above 1 are limited by the mixer)

    std::size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    /// Length in seconds.
    double duration() const { return static_cast<double>(frameCount()) / kAudioSampleRate; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace br
