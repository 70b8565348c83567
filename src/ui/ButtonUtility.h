#pragma once
// Gives a button its click sound and, for buttons that start something that must happen once
// (play, random, restart, continue), stops it from taking a second press.
#include "platform/audio/AudioAssets.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace br {
class Button;
}

namespace br::game {

class ButtonUtility final : public Behaviour {
    BR_COMPONENT(ButtonUtility)
public:
    static void Describe(TypeBuilder<ButtonUtility>& t);

    Ref<AudioClipAsset> triggerSound; ///< none: the press is silent
    bool disableOnClick = false;
    Ref<Button> button; ///< the button on the same object, found on the first frame

    void OnButtonClick();

protected:
    void OnStart() override;
};

} // namespace br::game
