#pragma once
// The audio backend of headless runs and tests: nothing reaches a sound card. Every play is
// raised through `Played` with the game time it happened at, so that a trace can show it without
// the audio code knowing about traces, and the latest `keep` plays are kept for a test to read:
// a long run must not grow by every sound it ever played (a session that only traces keeps none). The mixer still runs when asked (Render),
// so tests can check what a real device would have heard.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Event.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace br {

enum class SoundKind { OneShot, Music };

/// One play that reached the device.
struct SoundPlayed {
    std::string clip;          ///< the clip's name
    float volumeScale = 1.0f;  ///< the caller's scale for a one-shot; the source volume for music
    float globalVolume = 1.0f; ///< the master volume the play passed through (0 when muted)
    double time = 0.0;         ///< game time in seconds when it started
    SoundKind kind = SoundKind::OneShot;
};

/// {"clip", "volume", "globalVolume", "music"}: the fields a trace line shows (its time is the trace's own).
nlohmann::json ToJson(const SoundPlayed& play);

class HeadlessAudioDevice final : public AudioDevice {
public:
    /// Plays kept by default: more than any test plays, a few seconds of a busy fight.
    static constexpr std::size_t kDefaultKeep = 256;

    /// `gameTime` stamps each record; without one every record reads time 0.
    explicit HeadlessAudioDevice(std::function<double()> gameTime = {}, int outputChannels = 2,
                                 std::size_t keep = kDefaultKeep);

    void PlayOneShot(const AudioClipPtr& clip, float volumeScale) override;
    void SetMusicClip(const AudioClipPtr& clip) override;
    void SetMusicLoop(bool loop) override;
    void SetMusicVolume(float volume) override;
    void PlayMusic() override;
    void StopMusic() override;
    void SetMasterVolume(float volume) override;

    /// The latest plays, oldest first: at most `keep` of them.
    const std::deque<SoundPlayed>& plays() const { return plays_; }
    void ClearPlays() { plays_.clear(); }
    /// Raised for every recorded play, after it was recorded.
    Event<const SoundPlayed&> Played;

    /// Mixes the next `frames` frames as a device callback would.
    void Render(float* out, std::size_t frames) { mixer_.Mix(out, frames); }
    const Mixer& mixer() const { return mixer_; }

    const AudioClipPtr& musicClip() const { return musicClip_; }
    bool musicLoop() const { return musicLoop_; }
    float musicVolume() const { return musicVolume_; }
    bool musicPlaying() const { return mixer_.musicPlaying(); }
    float masterVolume() const { return mixer_.masterVolume(); }

private:
    void Record(const std::string& clip, float volume, SoundKind kind);

    std::function<double()> gameTime_;
    Mixer mixer_;
    std::size_t keep_;
    std::deque<SoundPlayed> plays_;
    AudioClipPtr musicClip_;
    bool musicLoop_ = true;
    float musicVolume_ = 1.0f;
};

} // namespace br
