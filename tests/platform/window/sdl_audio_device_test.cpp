/*
 * Picks SDL's audio driver through SDL_AUDIODRIVER before each device is opened: the dummy driver
 * in one test, a name that matches no driver in the other. With the dummy driver, short clips are
 * played over music until they run out. With the bad name, calls made after the failed open must
 * go through quietly, leaving one line on stderr.
 */
#include "platform/window/internal/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace br {
namespace {

AudioClipPtr Beep(double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "Beep";
    clip->samples.assign(static_cast<std::size_t>(seconds * kAudioSampleRate), 0.5f);
    return clip;
}

TEST(SdlAudioDevice, MixesOneShotsFromTheDeviceCallback) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudioDevice device;
    ASSERT_TRUE(device.open());
    device.SetMasterVolume(0.5f);
    device.SetMusicClip(Beep(10.0));
    device.PlayMusic();
    device.PlayOneShot(Beep(0.05), 1.0f);
    device.PlayOneShot(Beep(0.05), 0.5f);
    // Two, although music is playing as well: the music clip is not counted as a voice.
    EXPECT_EQ(device.activeVoices(), 2u);
    // The dummy driver consumes audio in real time: the short clips end within a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The deadline ends the wait if the voices never finish, so the check below fails instead of
    // the test hanging.
    while (device.activeVoices() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(device.activeVoices(), 0u);
}

TEST(SdlAudioDevice, WithoutADeviceItStaysSilentAndKeepsAcceptingCalls) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    {
        SdlAudioDevice device;
        EXPECT_FALSE(device.open());
        device.PlayOneShot(Beep(0.1), 1.0f);
        device.SetMusicClip(Beep(1.0));
        device.PlayMusic();
        device.SetMasterVolume(0.0f);
        device.StopMusic();
    }
    // Read after the inner block, so whatever the destructor prints counts towards the single line
    // too.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("playing silently"), std::string::npos);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
    // The environment belongs to the whole process, so the bad driver name would otherwise reach
    // tests that run later.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace
} // namespace br
