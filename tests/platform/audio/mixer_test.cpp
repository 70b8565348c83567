/*
 * Checks sound mixing sample by sample, with clips of a few hand-picked values so that each
 * expected output can be worked out on paper. The first tests drive a Mixer directly. The later
 * ones go through AudioService to a HeadlessAudioDevice, which renders into a buffer and also
 * records each play and raises an event for it. Mixing moves the play positions on, so the order
 * and size of the Mix and Render calls are part of each test.
 */
#include "platform/audio/AudioService.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace br {
namespace {

// Stereo samples are interleaved, so {0.4, 0.2} with two channels is one frame, not two.
AudioClipPtr Clip(std::string name, std::vector<float> samples, int channels = 1) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->channels = channels;
    c->samples = std::move(samples);
    return c;
}

// The buffer holds one float per channel for each frame, so two channels need twice as many floats
// as frames. Each call continues where the last one stopped.
std::vector<float> Mix(Mixer& m, std::size_t frames) {
    std::vector<float> out(frames * static_cast<std::size_t>(m.outputChannels()));
    m.Mix(out.data(), frames);
    return out;
}

TEST(Mixer, OneShotIsScaledByItsVolumeAndTheMasterVolume) {
    Mixer m(1);
    m.SetMasterVolume(0.5f);
    // Both volumes multiply: 0.8 * 0.5 * 0.5 = 0.2. The fourth frame lies past the end of the
    // three-sample clip.
    m.PlayOneShot(Clip("a", {0.8f, -0.4f, 0.2f}), 0.5f);
    const auto out = Mix(m, 4);
    EXPECT_FLOAT_EQ(out[0], 0.2f);
    EXPECT_FLOAT_EQ(out[1], -0.1f);
    EXPECT_FLOAT_EQ(out[2], 0.05f);
    EXPECT_FLOAT_EQ(out[3], 0.0f) << "a finished one-shot adds nothing";
    EXPECT_EQ(m.activeVoices(), 0u);
}

TEST(Mixer, OverlappingOneShotsAddAndKeepTheirOwnPositions) {
    Mixer m(1);
    auto a = Clip("a", {0.1f, 0.1f, 0.1f, 0.1f});
    m.PlayOneShot(a, 1.0f);
    (void)Mix(m, 2);
    m.PlayOneShot(a, 1.0f); // the same clip again, from its start, on top of the first
    m.PlayOneShot(Clip("b", {0.3f}), 2.0f);
    // The first play has two frames left, so the frames are 0.1 + 0.1 + 0.3 * 2 = 0.8, then 0.1 +
    // 0.1 = 0.2, then 0.1 from the second play alone.
    const auto out = Mix(m, 3);
    EXPECT_FLOAT_EQ(out[0], 0.1f + 0.1f + 0.6f);
    EXPECT_FLOAT_EQ(out[1], 0.2f);
    EXPECT_FLOAT_EQ(out[2], 0.1f) << "the first play ended after four frames";
}

TEST(Mixer, OutputIsLimitedInsteadOfWrapping) {
    Mixer m(1);
    // 0.9 * 2 = 1.8 goes past full scale and comes out as 1, and the negative sample as -1.
    m.PlayOneShot(Clip("loud", {0.9f, -0.9f}), 2.0f);
    const auto out = Mix(m, 2);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], -1.0f);
}

TEST(Mixer, MonoClipsFillBothSidesAndStereoClipsFoldToMono) {
    Mixer stereo(2);
    stereo.PlayOneShot(Clip("mono", {0.5f}), 1.0f);
    auto out = Mix(stereo, 1);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);

    Mixer mono(1);
    mono.PlayOneShot(Clip("wide", {0.4f, 0.2f}, 2), 1.0f);
    out = Mix(mono, 1);
    // The sides are averaged, (0.4 + 0.2) / 2 = 0.3; a plain sum would give 0.6.
    EXPECT_FLOAT_EQ(out[0], 0.3f);
}

TEST(Mixer, MusicLoopsOrStopsAtItsEnd) {
    Mixer m(1);
    m.SetMusicClip(Clip("track", {0.1f, 0.2f, 0.3f}));
    m.SetMusicVolume(0.5f);
    m.SetMusicLoop(true);
    m.PlayMusic();
    // Seven frames of a three-frame track are two full rounds and one frame more, so the wrap is
    // seen twice.
    auto out = Mix(m, 7);
    const std::vector<float> looped = {0.05f, 0.1f, 0.15f, 0.05f, 0.1f, 0.15f, 0.05f};
    for (std::size_t i = 0; i < looped.size(); ++i) EXPECT_FLOAT_EQ(out[i], looped[i]) << i;

    m.SetMusicLoop(false);
    // The track stands one frame in by now. PlayMusic starts it over, so the third frame is 0.3 *
    // 0.5 = 0.15; carrying on from there would already be silent at that frame.
    m.PlayMusic();
    out = Mix(m, 5);
    EXPECT_FLOAT_EQ(out[2], 0.15f);
    EXPECT_FLOAT_EQ(out[3], 0.0f);
    EXPECT_FALSE(m.musicPlaying());
}

TEST(Mixer, AFullVoiceTableReplacesTheOldestOneShot) {
    // The second argument is the number of one-shots that can sound at once.
    Mixer m(1, 2);
    m.PlayOneShot(Clip("first", {1.0f, 1.0f}), 0.1f);
    m.PlayOneShot(Clip("second", {1.0f, 1.0f}), 0.2f);
    m.PlayOneShot(Clip("third", {1.0f, 1.0f}), 0.4f);
    EXPECT_EQ(m.activeVoices(), 2u);
    // The volumes tell which play was dropped: 0.2 + 0.4 = 0.6 means the first. Refusing the third
    // would give 0.3, and losing the second 0.5.
    EXPECT_FLOAT_EQ(Mix(m, 1)[0], 0.6f) << "the first play made way";
}

class AudioServiceTest : public ::testing::Test {
protected:
    // Declared before the device, whose clock reads it, and the device before the service that
    // refers to it. Members are built in this order and destroyed in reverse, so keep it.
    double now = 0.0;
    HeadlessAudioDevice device{[this] { return now; }, 1};
    AudioService audio{device};
};

TEST_F(AudioServiceTest, GlobalVolumeScalesOneShotsAndMusicAndIsClamped) {
    audio.music().SetClip(Clip("ambient", {0.4f, 0.4f}));
    audio.music().Play();
    audio.SetGlobalVolume(0.5f);
    audio.PlayOneShot(Clip("hit", {0.2f}), 0.5f);
    std::vector<float> out(2);
    device.Render(out.data(), 2);
    // The global volume scales the whole sum: 0.5 * (0.4 + 0.1) = 0.25. The hit is one sample
    // long, so the next frame has music alone.
    EXPECT_FLOAT_EQ(out[0], 0.5f * (0.4f + 0.2f * 0.5f));
    EXPECT_FLOAT_EQ(out[1], 0.5f * 0.4f);

    audio.SetGlobalVolume(3.0f);
    EXPECT_FLOAT_EQ(audio.globalVolume(), 1.0f);
    audio.SetGlobalVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio.globalVolume(), 0.0f);
    device.Render(out.data(), 2);
    EXPECT_FLOAT_EQ(out[0], 0.0f) << "muted output is silent, the music still runs";
    // Four frames of a two-frame track have been rendered, so it is past its end and still playing
    // because it loops.
    EXPECT_TRUE(audio.music().isPlaying());
}

TEST_F(AudioServiceTest, RecordsEachPlayWithClipVolumeAndGameTime) {
    std::vector<SoundPlayed> raised;
    device.Played.Subscribe([&](const SoundPlayed& p) { raised.push_back(p); });

    now = 1.5;
    audio.PlayOneShot(Clip("footstep", {0.1f}), 0.35f);
    audio.PlayOneShot(AudioClipPtr{}, 1.0f); // an unset clip is ignored
    // The cast selects the overload for assets, while the line above covers the one for clips.
    // Neither may leave a record, so four calls give two plays.
    audio.PlayOneShot(static_cast<const AudioClipAsset*>(nullptr), 1.0f);
    now = 2.0;
    audio.SetGlobalVolume(0.0f);
    audio.PlayOneShot(Clip("win", {0.1f}), 2.0f);

    ASSERT_EQ(device.plays().size(), 2u);
    EXPECT_EQ(device.plays()[0].clip, "footstep");
    EXPECT_FLOAT_EQ(device.plays()[0].volumeScale, 0.35f);
    EXPECT_DOUBLE_EQ(device.plays()[0].time, 1.5);
    // The global volume is stored as it was at the time of the play; setting it to 0 later does
    // not alter this record.
    EXPECT_FLOAT_EQ(device.plays()[0].globalVolume, 1.0f);
    EXPECT_EQ(device.plays()[1].clip, "win");
    EXPECT_DOUBLE_EQ(device.plays()[1].time, 2.0);
    EXPECT_FLOAT_EQ(device.plays()[1].globalVolume, 0.0f) << "a muted play is still a play";
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[1].clip, "win");
}

TEST(HeadlessAudioDevice, KeepsOnlyTheLatestPlaysAndRaisesEveryOne) {
    for (const std::size_t keep : {std::size_t{0}, std::size_t{1}, std::size_t{4}}) {
        SCOPED_TRACE(keep);
        HeadlessAudioDevice device({}, 1, keep);
        int raised = 0;
        device.Played.Subscribe([&](const SoundPlayed&) { ++raised; });
        for (int i = 0; i < 10; ++i) device.PlayOneShot(Clip("hit" + std::to_string(i), {0.1f}), 1.0f);
        EXPECT_EQ(raised, 10);
        ASSERT_EQ(device.plays().size(), keep);
        // With keep 4 the records are hit6 to hit9, oldest first. With keep 0 the list stays empty
        // and this loop does not run, though all ten events were raised.
        for (std::size_t k = 0; k < keep; ++k) EXPECT_EQ(device.plays()[k].clip, "hit" + std::to_string(10 - keep + k));
    }
}

TEST_F(AudioServiceTest, AListenerMayPlayASoundFromInsideThePlayEvent) {
    auto echo = Clip("echo", {0.1f});
    std::vector<std::string> seen;
    device.Played.Subscribe([&](const SoundPlayed& p) {
        seen.push_back(ToJson(p).dump());
        // Only "hit" is answered, so the echo's own event does not start another echo and the
        // nesting ends after one level.
        if (p.clip == "hit") audio.PlayOneShot(echo, 0.5f);
    });
    device.Played.Subscribe([&](const SoundPlayed& p) { seen.push_back(p.clip); });
    for (int i = 0; i < 8; ++i) audio.PlayOneShot(Clip("hit", {0.1f}), 1.25f); // grows the record list meanwhile
    // Eight hits with one echo each. The list grows while listeners still hold the outer play, so
    // that play must not depend on the list's storage staying where it is.
    ASSERT_EQ(device.plays().size(), 16u);
    EXPECT_EQ(seen[0], R"({"clip":"hit","globalVolume":1.0,"music":false,"volume":1.25})");
    // The inner play runs to its end first: both listeners see the echo before the second listener
    // gets the hit that caused it.
    EXPECT_EQ(seen[1], R"({"clip":"echo","globalVolume":1.0,"music":false,"volume":0.5})");
    EXPECT_EQ(seen[2], "echo");
    EXPECT_EQ(seen[3], "hit") << "the second listener still sees the play it was raised for";
}

TEST_F(AudioServiceTest, SwitchingTheMusicClipRestartsFromTheBeginning) {
    auto ambient = Clip("ambient", {0.1f, 0.2f, 0.3f, 0.4f});
    auto arena = Clip("arena", {0.5f, 0.6f, 0.7f});
    audio.music().SetClip(ambient);
    audio.music().Play();
    std::vector<float> out(2);
    device.Render(out.data(), 2);

    // Stop, swap, play: what the sound manager does on an arena start.
    audio.music().Stop();
    audio.music().SetClip(arena);
    audio.music().Play();
    device.Render(out.data(), 2);
    // Two frames of ambient were played. A position carried over to arena would give 0.7 here, not
    // 0.5.
    EXPECT_FLOAT_EQ(out[0], 0.5f);

    audio.music().Play(); // playing the track that already plays starts it over
    device.Render(out.data(), 1);
    EXPECT_FLOAT_EQ(out[0], 0.5f);

    // Every Play with a clip is recorded, the restart too: ambient once and arena twice. Setting a
    // clip or stopping adds no record.
    ASSERT_EQ(device.plays().size(), 3u);
    EXPECT_EQ(device.plays()[0].kind, SoundKind::Music);
    EXPECT_EQ(device.plays()[0].clip, "ambient");
    EXPECT_EQ(device.plays()[2].clip, "arena");

    audio.music().SetClip(nullptr);
    audio.music().Play();
    EXPECT_FALSE(audio.music().isPlaying()) << "no clip, nothing plays";
    EXPECT_EQ(device.plays().size(), 3u);
}

} // namespace
} // namespace br
