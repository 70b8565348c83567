#pragma once
// The mute control. The choice is kept in the settings store under "gk_mute" and applied as the
// global output volume, which every sound passes through.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace br {
class AudioService;
class Image;
class Sprite;
} // namespace br

namespace br::game {

class MuteButtonController final : public Behaviour {
    BR_COMPONENT(MuteButtonController)
public:
    static void Describe(TypeBuilder<MuteButtonController>& t);

    static constexpr const char* muteKey = "gk_mute";

    Ref<Sprite> audioOn;
    Ref<Sprite> audioOff;
    Ref<Image> buttonImage;

    /// Whether the world's stored setting is 1 (absent reads as not muted).
    static bool IsMute(World& world);
    /// Stores the choice and applies it: global volume 0 when muted, 1 otherwise.
    void SetMute(bool mute);
    void UpdateUI();
    void OnPressMute();

protected:
    void OnCreate() override;

private:
    AudioService* audio_ = nullptr; // services outlive every object of their world
};

} // namespace br::game
