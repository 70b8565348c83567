/*
 * Heals the party on contact and lets the results of Heal decide the item's fate: one success
 * collects it, none starts the refusal hop. The spin turns mesh, while the hop moves the item's
 * own object.
 */
#include "economy/loot/HealingPoolable.h"

#include "heroes/PlayerManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/MathUtil.h"
#include "platform/tween/TweenManager.h"

namespace br::game {

void HealingPoolable::OnCreate() {
    BaseCollectible::OnCreate();
    tweens_ = world().service<TweenManager>();
}

void HealingPoolable::OnPoolLeave() {
    if (GameObject* m = mesh.get()) {
        Transform& t = m->transform();
        t.localRotation = t.localRotation * math::AngleAxis(world().random().Range(0.0f, 360.0f), math::kUp);
    }
}

void HealingPoolable::OnUpdate() {
    if (GameObject* m = mesh.get()) {
        Transform& t = m->transform();
        t.localRotation = t.localRotation * math::AngleAxis(kSpinSpeed * time().deltaTime, math::kUp);
    }
}

void HealingPoolable::OnCollect(UnitCore& /*unit*/) {
    bool healed = false;
    if (PlayerManager* players = PlayerManager::instance(world())) {
        // Heal runs for every hero, even after one has succeeded; healed only records that
        // somebody gained health.
        for (const Ref<HeroUnitCore>& hero : players->party)
            if (HeroUnitCore* h = hero.get(); h && h->Heal(healAmount)) healed = true;
    }
    if (healed) {
        // Stops a hop still running, so it cannot go on moving an item that has been taken.
        jumpTween.Kill();
        Collect(LootKind::Heal, healAmount);
        return;
    }
    // The hop lands where it starts, so one begun in mid-air would take that height as its ground.
    if (jumpTween.IsActive() || !tweens_) return;
    jumpTween = tweens_->Jump(gameObject(), transform().position(), kHopPower, kHopJumps, kHopSeconds).SetLink(*this);
}

} // namespace br::game
