#pragma once
// Every sound of the game goes through here: one-shots mixed on top of each other with a volume
// scale, and a background track that switches between the ambient and the arena music. It plays
// the win sound on success and the fail sound a quarter of a second after a failure, and follows
// the main camera so that it sits where the listener is.
//
// Muting is not this class's business: the mute button and the pause menu set the global volume.
#include "platform/audio/AudioAssets.h"
#include "platform/core/MonoSingleton.h"
#include "platform/core/Reflection.h"

namespace br {
class AudioService;
}

namespace br::game {

class SoundManager final : public MonoSingleton<SoundManager> {
    BR_COMPONENT(SoundManager)
public:
    static void Describe(TypeBuilder<SoundManager>& t);

    static constexpr float kEndSoundVolume = 2.0f; ///< volume scale of the win and fail sounds
    static constexpr float kFailSoundDelay = 0.25f; ///< seconds of game time after the failure

    Ref<AudioClipAsset> winSound;
    Ref<AudioClipAsset> failSound;
    Ref<AudioClipAsset> ambientSound; ///< background track outside arenas; starts on creation
    Ref<AudioClipAsset> arenaSound;   ///< background track during arena fights
    Ref<AudioClipAsset> secretFoundSound;
    Ref<AudioClipAsset> torchSound;   ///< played together with secretFoundSound

    // The runtime has one one-shot mixer and one music source per world; these are the settings
    // the two sources of the sound manager are authored with.
    float ambientVolume = 1.0f; ///< background track volume [0, 4]
    bool ambientLoop = true;    ///< whether the background track loops

    Ref<GameObject> cam; ///< the main camera's object, taken on the first frame

    /// Plays the clip once on top of whatever plays. An unset clip plays nothing, so callers pass
    /// authored clips without checking them. volumeScale [>= 0].
    void PlaySound(const AudioClipAsset* clip, float volumeScale = 1.0f);
    void PlaySound(const Ref<AudioClipAsset>& clip, float volumeScale = 1.0f) { PlaySound(clip.get(), volumeScale); }

    /// Restarts the background source with the arena track (from its start, even if it plays).
    void SwitchToArenaTrack();
    void SwitchToAmbientTrack();
    void PlaySecretFound();
    /// Run by the delayed call named "DelayedFailSound".
    void DelayedFailSound();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;

private:
    void SwitchTrack(const AudioClipAsset* clip);
    void OnLevelSuccess();
    void OnLevelFailed();

    AudioService* audio_ = nullptr; // services outlive every object of their world
};

} // namespace br::game
