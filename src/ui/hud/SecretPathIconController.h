#pragma once
// The HUD's secret tally: one icon for each kind of secret the level holds (chest, merchant,
// shortcut), shown as the secrets register on their first frame, on a background sized for the
// number registered so far; an icon switches to its found picture, with a pulse, when its secret
// is first entered.
//
// - Registering counts every call, also a second secret of a kind already shown (and a special
//   secret registers twice: its path's authored kind and the merchant), and bgs[i] is the one
//   background shown while the count is i + 1; past the last background none is shown.
// - Found: the icon's picture becomes its found picture, its scale jumps to 1.75 and eases back
//   to 1 over 2 s (marked again meanwhile, the pulse starts over).
// - With iconSpacing set, the shown icons stand in a row centred on the tally (chest, merchant,
//   shortcut from left to right), so that each background only needs to fit its number of icons.
// - FadeOut takes the tally's canvas group (on this object) to clear over half a second; nothing
//   in the game calls it yet.
#include "course/SecretType.h"
#include "platform/core/MonoSingleton.h"
#include "platform/core/Reflection.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

#include <array>
#include <vector>

namespace br {
class TweenManager;
}

namespace br::game {

class SecretPathIconController final : public MonoSingleton<SecretPathIconController> {
    BR_COMPONENT(SecretPathIconController)
public:
    static constexpr float kFoundScale = 1.75f;   ///< the pulse's starting scale
    static constexpr float kFoundSeconds = 2.0f;  ///< back to scale 1 over this
    static constexpr float kFadeOutSeconds = 0.5f;

    static void Describe(TypeBuilder<SecretPathIconController>& t);

    Ref<Image> chestIcon;
    Ref<Image> merchantIcon;
    Ref<Image> shortcutIcon;
    Ref<Sprite> chestFoundIcon;
    Ref<Sprite> merchantFoundIcon;
    Ref<Sprite> shortcutFoundIcon;
    /// Tally backgrounds: bgs[i] fits i + 1 icons.
    std::vector<Ref<GameObject>> bgs;
    int bgCount = 0; ///< secrets registered in this level
    /// Canvas units between the centres of neighbouring shown icons [0, 1000]; 0 leaves the icons
    /// where they were authored.
    float iconSpacing = 0.0f;

    /// A secret of this kind is in the level: its icon shows and the count goes up by one.
    void EnableSecretIcon(SecretType type);
    /// Its secret was found: the found picture and the pulse.
    void MarkSecretIconAsFound(SecretType type);
    void FadeOut();

    /// The icon standing for `type` (null when the HUD has none).
    Image* IconOf(SecretType type) const;

protected:
    void OnCreate() override;

private:
    Sprite* FoundPictureOf(SecretType type) const;
    void LayOutIcons();

    TweenManager* tweens_ = nullptr; // services outlive every object of their world
    std::array<Tween, 3> pulses_{};  ///< by SecretType
    Tween fade_;
};

} // namespace br::game
