#pragma once
// The short-lived label over the active hero when the party gains a power-up or finds a secret:
// shown fully for a second, faded out over the next two while it rises one unit over four, then
// hidden. Different labels run side by side.
//
// One label started again while it shows starts over from where it rests: the party starts the
// power-up label once per hero, all in one frame, and those starts are one show (several rises of
// one label at once would each add their first step to the others'). A label that ends its rise
// goes back to where it rests, so every show rises from the same height.
//
// The label holder follows the active hero at its own authored height (its local position at
// the first frame) and turns parallel to the screen. Power-ups reach it as the party's
// announcements on the world's PartyView.
#include "heroes/PowerUpController.h"
#include "platform/core/MonoSingleton.h"
#include "platform/core/Reflection.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

#include <glm/glm.hpp>

#include <array>

namespace br {
class TweenManager;
}

namespace br::game {

class PartyView;

class IndicatorController final : public MonoSingleton<IndicatorController> {
    BR_COMPONENT(IndicatorController)
public:
    static constexpr float kHoldSeconds = 1.0f; ///< fully opaque
    static constexpr float kFadeSeconds = 2.0f; ///< then from opaque to clear
    static constexpr float kRiseSeconds = 4.0f; ///< the rise; its end hides the label
    static constexpr float kRise = 1.0f;        ///< units of the label's parent space

    static void Describe(TypeBuilder<IndicatorController>& t) {
        t.Field("shieldRect", &IndicatorController::shieldRect);
        t.Field("ddRect", &IndicatorController::ddRect);
        t.Field("moveSpeedRect", &IndicatorController::moveSpeedRect);
        t.Field("secretFoundRect", &IndicatorController::secretFoundRect);
        t.Field("upgradeT1Rect", &IndicatorController::upgradeT1Rect);
        t.Field("ugradeT2Rect", &IndicatorController::ugradeT2Rect);
    }

    // The labels, each hidden until used.
    Ref<Image> shieldRect;
    Ref<Image> ddRect;        ///< the damage boost
    Ref<Image> moveSpeedRect; ///< the speed boost
    Ref<Image> secretFoundRect;
    // In the label set but shown by the pooled upgrade indicator instead.
    Ref<Image> upgradeT1Rect;
    Ref<Image> ugradeT2Rect;

    /// The main camera's object, taken on the first frame.
    Ref<GameObject> camTransfom;
    /// The object's local position at its first frame: the height above the active hero.
    glm::vec3 offset{0.0f};

    /// Shows one of the six labels and starts its hold, fade and rise (over again if it is
    /// showing). Any other image is ignored.
    void DoIndicator(Image* indicator);
    /// The party's PowerUpGainedEvent: the label of that power-up.
    void OnPowerUpGained(PowerUpController::PowerUpType type);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;

private:
    static constexpr int kLabelCount = 6;
    /// One of the six labels: where it rests and the tweens of its show.
    struct Show {
        glm::vec3 rest{0.0f}; ///< its local position on creation
        Tween fade;
        Tween rise;
    };
    std::array<const Ref<Image>*, kLabelCount> Labels() const;
    /// Which of the six labels `image` is, or -1.
    int LabelIndex(const Image* image) const;
    void EndRise(int label);

    TweenManager* tweens_ = nullptr; // services outlive every object of their world
    PartyView* party_ = nullptr;
    std::array<Show, kLabelCount> shows_{};
};

} // namespace br::game
