#pragma once
// The boss's health bar across the top of the screen: invisible (and letting touches through) until
// the boss wakes, then faded in over 5 s; it counts the boss's damage itself, so the killing hit
// empties it although the boss keeps one hit point; it fades out over 3 s when the boss has died.
// One per level (a singleton of the world).
#include "platform/core/MonoSingleton.h"
#include "platform/core/Reflection.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace br {
class TweenManager;
} // namespace br

namespace br::game {

class BossBrain;
class UnitCore;

class BossHPCanvasController final : public MonoSingleton<BossHPCanvasController> {
    BR_COMPONENT(BossHPCanvasController)
public:
    static constexpr float kFadeInTime = 5.0f;
    static constexpr float kFadeOutTime = 3.0f;

    static void Describe(TypeBuilder<BossHPCanvasController>& t) {
        t.Field("hpFill", &BossHPCanvasController::hpFill);
    }

    Ref<Image> hpFill;        ///< a filled image: its fill is the share of health left
    Ref<BossBrain> boss;      ///< set by Activate
    Ref<CanvasGroup> canvas;  ///< on the same object, found on creation
    float bossHp = 0.0f;      ///< the bar's own count: maxHP minus every hit since Activate

    /// The boss woke: watch it and fade in.
    void Activate(BossBrain& watched);
    void OnBossDamaged(UnitCore& unit, float amount);
    void OnBossDeath();

protected:
    void OnCreate() override;

private:
    void Fade(float to, float duration);

    TweenManager* tweens_ = nullptr;
};

} // namespace br::game
