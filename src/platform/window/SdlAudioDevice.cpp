/*
 * Plays sound by letting SDL pull samples from mixer_. That mixer is shared between SDL's audio
 * thread, which enters through Callback, and whoever calls the control methods, so each of those
 * holds Lock while touching it. When no output opens, the control methods still reach the mixer,
 * but no callback draws samples from it.
 */
#include "platform/window/internal/SdlAudioDevice.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace br {

// Keeps the audio callback out for the length of a scope. Device 0 means nothing was opened, so
// there is no callback to hold off and locking is skipped.
class SdlAudioDevice::Lock {
public:
    explicit Lock(std::uint32_t device) : device_(device) {
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~Lock() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    // A copy would unlock the same device a second time.
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    std::uint32_t device_;
};

namespace {
/// Whether any sound output could be there. Probing ALSA on a machine without a card makes the
/// library print a screenful of its own errors; a headless machine deserves one line.
bool SoundOutputMayExist() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && *driver) return true; // the user chose; let SDL try it
    // With an error code, exists() answers false for a path it cannot examine instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        const std::filesystem::path dir(runtime);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec))
            return true;
    }
    // A sound server named here may be on another machine, with no local socket to find.
    const char* pulse = std::getenv("PULSE_SERVER");
    return pulse && *pulse;
}
} // namespace

// Failure is not reported to the caller by an exception: each early return leaves an object that
// accepts calls and stays silent.
SdlAudioDevice::SdlAudioDevice() : mixer_(2) {
    if (!SoundOutputMayExist()) {
        std::fprintf(stderr, "bannerroad: sound: no sound card or sound server; playing silently\n");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "bannerroad: sound: no audio (%s); playing silently\n", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024; // ~23 ms: short enough for hits to land with their flash
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The final 0 allows no changes to the requested format, so SDL converts where the hardware
    // differs and Callback can rely on stereo floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::fprintf(stderr, "bannerroad: sound: no audio device (%s); playing silently\n", SDL_GetError());
        // Balances the init above, since the destructor returns early when device_ is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = d;
    // SDL opens devices paused; the callback starts only now, after the setup is done.
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ == 0) return;
    // Closing the device ends the callbacks, which must happen before mixer_ is destroyed along
    // with the other members.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    // A frame is one float for each of two channels, 8 bytes, so a buffer of 8192 bytes holds 1024
    // frames.
    const auto frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
    // SDL holds the device lock while it calls us.
    device->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioDevice::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    Lock lock(device_);
    mixer_.PlayOneShot(clip, volumeScale);
}
void SdlAudioDevice::SetMusicClip(const AudioClipPtr& clip) {
    Lock lock(device_);
    mixer_.SetMusicClip(clip);
}
void SdlAudioDevice::SetMusicLoop(bool loop) {
    Lock lock(device_);
    mixer_.SetMusicLoop(loop);
}
void SdlAudioDevice::SetMusicVolume(float volume) {
    Lock lock(device_);
    mixer_.SetMusicVolume(volume);
}
void SdlAudioDevice::PlayMusic() {
    Lock lock(device_);
    mixer_.PlayMusic();
}
void SdlAudioDevice::StopMusic() {
    Lock lock(device_);
    mixer_.StopMusic();
}
void SdlAudioDevice::SetMasterVolume(float volume) {
    Lock lock(device_);
    mixer_.SetMasterVolume(volume);
}
std::size_t SdlAudioDevice::activeVoices() const {
    // Even a read needs the lock, as the callback may be mixing at the same moment.
    Lock lock(device_);
    return mixer_.activeVoices();
}

} // namespace br
