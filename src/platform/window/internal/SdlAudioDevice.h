#pragma once
// Sound out of the speakers: the game's Mixer run from an SDL2 audio callback (44.1 kHz stereo
// float). Every call from the game takes the device lock around the mixer, which is what the
// mixer expects of a real device. Without an output device (a headless machine, no sound card)
// it says so in one line on stderr and stays silent; the game carries on.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"

#include <cstdint>
#include <string>

namespace br {

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    /// Whether sound reaches a device; false: every call is accepted and nothing is heard.
    bool open() const { return device_ != 0; }
    const std::string& driver() const { return driver_; }

    void PlayOneShot(const AudioClipPtr& clip, float volumeScale) override;
    void SetMusicClip(const AudioClipPtr& clip) override;
    void SetMusicLoop(bool loop) override;
    void SetMusicVolume(float volume) override;
    void PlayMusic() override;
    void StopMusic() override;
    void SetMasterVolume(float volume) override;

    /// Voices sounding now (read under the lock).
    std::size_t activeVoices() const;

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);
    class Lock;

    Mixer mixer_;
    std::uint32_t device_ = 0;
    std::string driver_;
};

} // namespace br
