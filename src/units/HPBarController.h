#pragma once
// The floating bar above a unit: a health fill, a shield fill, a "-" number popping out on every
// hit and a "+" number on every heal. The bar hides while health is full and there is no shield,
// so a crowd of untouched enemies stays uncluttered. It only shows; nothing in the game reads it.
//
// Numbers are shown ten times the internal health unit, so a hit of 0.5 reads "-5".
//
// Layout: the controller sits on the bar's root (a world-space canvas below the unit) and must
// stay active, since it turns the bar toward the camera; `hpBarCanvas` is a child holding the
// fills, and the two labels sit beside it so that a heal back to full still shows its number.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <glm/glm.hpp>

#include <string>

namespace br {
class TweenManager;
}

namespace br::game {

class UnitCore;

class HPBarController final : public Behaviour {
    BR_COMPONENT(HPBarController)
public:
    static void Describe(TypeBuilder<HPBarController>& t) {
        t.Field("fillImage", &HPBarController::fillImage);
        t.Field("shieldImage", &HPBarController::shieldImage);
        t.Field("hpBarCanvas", &HPBarController::hpBarCanvas);
        t.Field("hitMarker", &HPBarController::hitMarker);
        t.Field("healMarker", &HPBarController::healMarker);
    }

    /// Health and damage as shown: ten times the internal unit.
    static constexpr float kShownScale = 10.0f;
    /// The hit label tilts by up to this many degrees either way, so quick hits do not stack.
    static constexpr float kMaxHitTilt = 30.0f;
    // The pop: a quick fade in while it shrinks from a slight overshoot, then a fade out.
    static constexpr float kPopFadeIn = 0.05f;
    static constexpr float kPopStartScale = 1.25f;
    static constexpr float kPopShrink = 0.25f;
    static constexpr float kPopFadeOut = 0.25f;

    // Authored.
    Ref<Image> fillImage;   ///< health fill
    Ref<Image> shieldImage; ///< shield fill
    Ref<GameObject> hpBarCanvas;
    Ref<Text> hitMarker;  ///< the "-" number
    Ref<Text> healMarker; ///< the "+" number

    // Found on creation.
    Ref<UnitCore> coreUnit; ///< on this object or its nearest ancestor that has one
    Sequence hitMarkerTween; ///< built once on the first frame, replayed on every hit
    Sequence healMarkerTween;
    Ref<RectTransform> hitMarkerRect;
    Ref<RectTransform> healMarkerRect;
    glm::vec3 hitMarkerStartPos{0.0f}; ///< the hit label's authored local position

    /// Refreshes both fills and whether the bar shows. Also called by whatever changes health or
    /// shield without a hit or a heal (power-ups, tier upgrades).
    void UpdateHPBar();

    void OnDamage(UnitCore& unit, float damage);
    void OnHeal(UnitCore& unit, float heal);
    void OnDeath(UnitCore& unit);

    /// "-"/"+" followed by the amount as shown, in the shortest general form ("5", "25", "2.5").
    static std::string FormatMarker(char sign, float amount);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    Sequence BuildPop(Text& label);
    void EnsurePops();

    TweenManager* tweens_ = nullptr; // services outlive every object of their world
    Ref<GameObject> cam_;            // the main camera's object, taken on the first frame
    bool popsBuilt_ = false;         // once only: a pop killed at death is not built again
};

} // namespace br::game
