/*
 * Chooses the centaur's next move on each chase step and carries out what follows from it. DoChase
 * picks a sweep, a throw, a stomp or the ordinary chase from the glaive, the distance and the
 * angle; clip events then time the damage and end the move. While attacking or preparingSkillshot
 * is set no other move is chosen, and blockSensing is raised along with them. Recover lowers the
 * flags after a sweep or a stomp, ClearSkillshotState after a throw, so each clip must deliver its
 * closing event or the centaur stays where it stands.
 */
#include "enemies/CentaurBrain.h"

#include "audio/SoundManager.h"
#include "combat/CombatEvents.h"
#include "combat/GlaivePoolable.h"
#include "combat/SkillshotPoolable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"
#include "pooling/PoolingManager.h"
#include "units/UnitMover.h"

#include <algorithm>

namespace br::game {

namespace {
// Only room set aside in advance: with more than 16 survivors in one sweep the vector grows.
constexpr std::size_t kReservedSwept = 16;

glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

void Play(SoundManager* sound, const Ref<AudioClipAsset>& clip) {
    if (sound) sound->PlaySound(clip, 1.0f);
}
} // namespace

void CentaurBrain::OnCreate() {
    EnemyBrain::OnCreate();
    animator = GetComponent<CentaurAnimator>();
    attackedUnits.reserve(kReservedSwept);
    combatEvents_ = world().service<CombatEvents>();
}

void CentaurBrain::OnDestroy() {
    if (SkillshotPoolable* indicator = skillshot.get()) indicator->Dispose();
    skillshot = nullptr;
    if (GlaivePoolable* glaive = lastGlaive.get())
        glaive->ReturnedEvent.Unsubscribe(this, &CentaurBrain::OnGlaiveReturned);
    lastGlaive = nullptr;
    EnemyBrain::OnDestroy();
}

float CentaurBrain::AngleTo(const glm::vec3& point) const {
    const Transform& t = transform();
    // Height is dropped from both vectors, so a target up a slope is judged by its bearing alone.
    return math::SignedAngle(Flat(t.forward()), Flat(point - t.position()), math::kUp);
}

void CentaurBrain::DoChase() {
    if (attacking || preparingSkillshot) return; // it stands while it strikes or aims
    UnitCore* target = sensedTarget.get();
    if (target == nullptr) {
        EnemyBrain::DoChase();
        return;
    }
    const glm::vec3 there = target->transform().position();
    const float d = glm::distance(transform().position(), there);
    const bool front = InFront(AngleTo(there));
    UnitMover* legs = mover.get();
    CentaurAnimator* anim = animator.get();

    // With the default distances and a target in front: glaive in hand, 2.4 away is swept, 2.5
    // draws a throw and 9 is chased; glaive away, 1.9 is stomped and 2 is chased.
    if (hasGlaive && front) {
        if (d < sweepDistance) {
            attacking = true;
            if (anim) anim->Sweep();
        } else if (d < glaiveThrowDistance) {
            // The aim reads sensedTarget afresh each frame, so holding the search keeps it on the
            // unit chosen here.
            blockSensing = true;
            preparingSkillshot = true;
            if (legs) legs->ClearPath();
            glaiveShotRoutine = StartRoutine(GlaiveShotRoutine());
            return;
        } else {
            EnemyBrain::DoChase();
            return;
        }
    } else if (front && d < stompDistance) {
        if (anim) anim->Stomp();
        attacking = true;
    } else {
        EnemyBrain::DoChase();
        return;
    }
    // A sweep or a stomp: the centaur plants itself facing where it struck until it recovers.
    if (legs) {
        legs->ClearPath();
        legs->lookTarget = nullptr;
    }
    blockSensing = true;
}

void CentaurBrain::OnSweepBegin() {
    if (sweepEffect) sweepEffect->Play(true);
    sweepRoutine.Stop(); // a clip played over itself starts the sweep afresh
    sweepRoutine = StartRoutine(SweepRoutine());
}

// Checks the sensor once a frame and has no end of its own: OnSweepEnd stops it, or the next
// OnSweepBegin before starting another.
Routine CentaurBrain::SweepRoutine() {
    attackedUnits.clear();
    Play(SoundManager::instance(world()), sweepHitSound);
    for (;;) {
        if (UnitSensor* reach = sweepSensor.get()) {
            for (UnitCore* unit : reach->Sense()) {
                const bool swept = std::any_of(attackedUnits.begin(), attackedUnits.end(),
                                               [unit](const Ref<UnitCore>& r) { return r.get() == unit; });
                if (swept) continue;
                // Only a unit whose Damage call returns false is remembered; from then on it is
                // skipped until the next sweep clears the list.
                if (!unit->Damage(sweepDamage)) attackedUnits.emplace_back(unit);
                HitEffectAt(*unit);
            }
        }
        co_await NextFrame{};
    }
}

void CentaurBrain::OnSweepEnd() { sweepRoutine.Stop(); }

void CentaurBrain::OnSweepRecover() { Recover(); }

void CentaurBrain::OnStomp() {
    Play(SoundManager::instance(world()), stompHitSound);
    if (stompEffect) stompEffect->Play(true);
    UnitSensor* reach = stompSensor.get();
    if (reach == nullptr) return;
    for (UnitCore* unit : reach->Sense()) {
        unit->Damage(stompDamage);
        HitEffectAt(*unit);
    }
}

void CentaurBrain::OnStompRecover() { Recover(); }

void CentaurBrain::Recover() {
    blockSensing = false;
    attacking = false;
    // The search that resumes finds the same unit and so announces nothing: without this the
    // centaur would never face its target again, and one that stood beside it would wait there
    // for good, neither in front to strike nor far enough to walk.
    if (UnitMover* legs = mover.get(); legs && sensedTarget) legs->lookTarget = &sensedTarget->gameObject();
}

void CentaurBrain::HitEffectAt(const UnitCore& unit) {
    if (!hitEffectRecipe) return;
    if (PoolingManager* pools = PoolingManager::instance(world()))
        if (StandardPoolable* effect = pools->Request(hitEffectRecipe))
            effect->transform().SetPosition(unit.transform().position() + glm::vec3(0.0f, kHitEffectHeight, 0.0f));
}

Routine CentaurBrain::GlaiveShotRoutine() {
    UnitCore* target = sensedTarget.get();
    PoolingManager* pools = PoolingManager::instance(world());
    SkillshotPoolable* indicator = pools ? pools->Request<SkillshotPoolable>(skillshotIndicatorRecipe) : nullptr;
    skillshot = indicator;
    // With no target the aim starts at the centaur itself, the loop below ends at its first test
    // and the throw is abandoned.
    glm::vec3 aim = target ? target->transform().position() : transform().position();
    if (indicator) indicator->transform().SetPosition(aim);

    float elapsed = 0.0f;
    // The target is fetched again on each pass because it can vanish between frames. With a
    // glaiveThrowDelay of 0 the loop is skipped and the throw is triggered at the starting aim.
    while (elapsed < glaiveThrowDelay && (target = sensedTarget.get()) != nullptr) {
        const float dt = time().deltaTime;
        elapsed += dt;
        // At a dt of 0.02 the factor is 0.1, so a gap of 3 units shrinks to 2.7 in this frame.
        aim = math::Lerp(aim, target->transform().position(), dt * kAimRate);
        const float charge = glaiveThrowDelay > 0.0f ? math::Clamp01(elapsed / glaiveThrowDelay) : 1.0f;
        if (indicator) indicator->UpdateEffect(aim, charge);
        co_await NextFrame{};
    }

    // When the throw goes ahead, preparingSkillshot and blockSensing stay set: the centaur must
    // stand until OnThrow, called by the clip, clears them.
    if (sensedTarget) {
        if (CentaurAnimator* anim = animator.get()) anim->Throw();
        const glm::vec3 marked = indicator ? indicator->transform().position() : aim;
        glaiveShootPosition = marked + glm::vec3(0.0f, kShotHeight, 0.0f);
    } else {
        ClearSkillshotState();
    }
    // Given back only now, because the shot position above is read from the indicator's own
    // transform.
    if (indicator) indicator->Dispose();
    skillshot = nullptr;
    glaiveShotRoutine = {};
}

void CentaurBrain::OnThrow() {
    Play(SoundManager::instance(world()), throwSound);
    PoolingManager* pools = PoolingManager::instance(world());
    GameObject* origin = launchOrigin.get();
    // A glaive pool that has none to give leaves the glaive in hand: a centaur that lost it for
    // good could only ever stomp.
    if (GlaivePoolable* glaive = pools && origin ? pools->Request<GlaivePoolable>(glaiveRecipe) : nullptr) {
        hasGlaive = false;
        if (GameObject* inHand = glaiveTransform.get()) inHand->SetActive(false);
        glaive->transform().SetPosition(origin->transform().position());
        glaive->Launch(*origin, glaiveShootPosition);
        glaive->ReturnedEvent.Subscribe(this, &CentaurBrain::OnGlaiveReturned);
        lastGlaive = glaive;
        if (combatEvents_) combatEvents_->SkillshotReleased.Raise(gameObject(), glaiveShootPosition);
    }
    // Runs whether or not a glaive was released; otherwise preparingSkillshot would stay set and
    // DoChase would return early from then on.
    ClearSkillshotState();
}

void CentaurBrain::ClearSkillshotState() {
    // The chasing flag is left alone, so until a unit is sensed again the base chase heads for
    // lastDestination.
    sensedTarget = nullptr;
    preparingSkillshot = false;
    if (UnitMover* legs = mover.get()) legs->ClearPath();
    blockSensing = false;
}

void CentaurBrain::OnGlaiveReturned(GlaivePoolable& glaive) {
    // Glaives are pooled and handed out again, so a subscription left behind could answer a later
    // flight; OnThrow subscribes anew for each throw.
    glaive.ReturnedEvent.Unsubscribe(this, &CentaurBrain::OnGlaiveReturned);
    hasGlaive = true;
    if (GameObject* inHand = glaiveTransform.get()) inHand->SetActive(true);
    lastGlaive = nullptr;
    if (combatEvents_) combatEvents_->GlaiveCaught.Raise(gameObject());
}

} // namespace br::game
