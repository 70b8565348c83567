/*
 * Fills and fades a health bar from the events of the boss it is given. Activate subscribes to the
 * boss's hits and death; each hit lowers a count kept here, and the fill is drawn from that count.
 */
#include "enemies/BossHPCanvasController.h"

#include "enemies/BossBrain.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "units/UnitCore.h"

namespace br::game {

void BossHPCanvasController::OnCreate() {
    MonoSingleton::OnCreate();
    // A stray leaves with canvas unset, so Fade returns at once for it.
    if (IsStray()) return;
    tweens_ = world().service<TweenManager>();
    canvas = GetComponent<CanvasGroup>();
    if (CanvasGroup* g = canvas.get()) {
        g->SetAlpha(0.0f);
        g->SetTakesInput(false);
    }
}

void BossHPCanvasController::Activate(BossBrain& watched) {
    boss = &watched;
    UnitCore* unit = watched.coreUnit.get();
    if (unit) unit->DamageEvent.Subscribe(this, &BossHPCanvasController::OnBossDamaged);
    watched.BossDeathEvent.Subscribe(this, &BossHPCanvasController::OnBossDeath);
    Fade(1.0f, kFadeInTime);
    bossHp = unit ? unit->maxHP : 0.0f;
}

void BossHPCanvasController::OnBossDamaged(UnitCore& unit, float amount) {
    // With a maxHP of 50, hits of 20 and 30 bring the fill to 0.6 and then to 0.
    bossHp -= amount;
    if (Image* fill = hpFill.get(); fill && unit.maxHP > 0.0f) fill->SetFillAmount(bossHp / unit.maxHP);
}

void BossHPCanvasController::OnBossDeath() { Fade(0.0f, kFadeOutTime); }

void BossHPCanvasController::Fade(float to, float duration) {
    CanvasGroup* g = canvas.get();
    if (!g) return;
    if (tweens_) tweens_->Float(*g, &CanvasGroup::alpha, &CanvasGroup::SetAlpha, to, duration).SetLink(*this);
    else g->SetAlpha(to);
}

} // namespace br::game
