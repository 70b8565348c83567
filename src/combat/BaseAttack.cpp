/*
 * Takes an attack from countdown to hit. Each update lowers the cooldown, and once it has run out
 * the sensor is asked for units; those found go to the subclass's PerformAttack, then the effect
 * and sound play and AttackEvent is raised last. Strike and its helpers serve subclasses that deal
 * the damage.
 */
#include "combat/BaseAttack.h"

#include "platform/core/Time.h"
#include "audio/SoundManager.h"
#include "effects/BaseCustomEffect.h"
#include "flow/GameManager.h"
#include "platform/core/Transform.h"
#include "pooling/PoolingManager.h"
#include "units/UnitCore.h"

namespace br::game {

void BaseAttack::OnCreate() {
    // The first attack comes one full cooldown after the unit starts.
    currentAttackCooldown = cooldown;
}

void BaseAttack::OnUpdate() {
    const GameManager* game = GameManager::instance(world());
    // A missing game manager counts as a level that is not running, so the countdown stands still
    // too.
    if (game == nullptr || !game->isLevelActive || block) return;
    SenseForAttack();
}

void BaseAttack::SenseForAttack() {
    currentAttackCooldown -= time().deltaTime;
    // Strictly below zero: a countdown that lands exactly on 0 waits for another frame. With a
    // cooldown of 0, the next frame of positive length looks again.
    if (!(currentAttackCooldown < 0.0f)) return;
    if (!attackSensor) {
        currentAttackCooldown = kRetryDelay;
        return;
    }
    UnitList& units = attackSensor->Sense();
    if (units.empty()) {
        currentAttackCooldown = kRetryDelay;
        return;
    }
    PerformAttack(units);
    // Reset, not added to: a frame that overshoots does not shorten the next wait.
    currentAttackCooldown = cooldown;
    if (attackEffect) attackEffect->Play();
    PlayClip(attackSound.get());
    InvokeAttackEvent(units);
}

void BaseAttack::InvokeAttackEvent(const UnitList& units) { AttackEvent.Raise(units); }

bool BaseAttack::Strike(UnitCore& unit, bool soundFirst) {
    const bool killed = unit.Damage(damage);
    if (soundFirst) {
        PlayClip(hitSound.get());
        PlayHitEffect(unit);
    } else {
        PlayHitEffect(unit);
        PlayClip(hitSound.get());
    }
    return killed;
}

void BaseAttack::PlayHitEffect(const UnitCore& unit) {
    PoolingManager* pools = PoolingManager::instance(world());
    if (pools == nullptr || !hitEffectRecipe) return;
    if (StandardPoolable* effect = pools->Request(hitEffectRecipe))
        effect->transform().SetPosition(unit.transform().position() + glm::vec3(0.0f, kHitEffectHeight, 0.0f));
}

void BaseAttack::PlayClip(const AudioClipAsset* clip) {
    if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySound(clip, 1.0f);
}

} // namespace br::game
