/*
 * Runs the boss through a few flags shared by a per-frame update, two coroutines and calls
 * arriving from animation clips. DoUpdate counts down and Decide starts one coroutine, which
 * clears shouldDecide and sets it again at its end. The clips have to do their part: OnWakeUp
 * starts the deciding, and each TriggerBarrage lowers the count the barrage coroutine waits on.
 * OnDamage ends the fight by setting dead and stopping both coroutines, and OnBossDeath leads on
 * to the fracture.
 */
#include "enemies/BossBrain.h"

#include "audio/SoundManager.h"
#include "combat/CombatEvents.h"
#include "combat/HeavyRockPoolable.h"
#include "combat/SkillshotPoolable.h"
#include "enemies/BossEvents.h"
#include "enemies/BossHPCanvasController.h"
#include "flow/DifficultyManager.h"
#include "flow/GameManager.h"
#include "heroes/PartyView.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "pooling/PoolingManager.h"
#include "units/UnitCore.h"

#include <cmath>

namespace br::game {

void BossBrain::Describe(TypeBuilder<BossBrain>& t) {
    BaseBrain::Describe(t);
    t.Field("rotationRoot", &BossBrain::rotationRoot);
    t.Field("arenaWidth", &BossBrain::arenaWidth).Range(0.0, 1.0e4);
    t.Field("arenaHeigth", &BossBrain::arenaHeigth).Range(0.0, 1.0e4);
    t.Field("arenaCenter", &BossBrain::arenaCenter);
    t.Field("skillshotRecipe", &BossBrain::skillshotRecipe);
    t.Field("rockThrowRecipe", &BossBrain::rockThrowRecipe);
    t.Field("rockBarrageRecipe", &BossBrain::rockBarrageRecipe);
    t.Field("rockBarrageRange", &BossBrain::rockBarrageRange);
    t.Field("deathSound", &BossBrain::deathSound);
    t.Field("wakeUpSound", &BossBrain::wakeUpSound);
    t.Field("rockThrowSound", &BossBrain::rockThrowSound);
    t.Field("decisionDelay", &BossBrain::decisionDelay).Range(0.0, 1.0e4);
    t.Field("decisionRandom", &BossBrain::decisionRandom).Range(0.0, 1.0e4);
}

void BossBrain::OnCreate() {
    BaseBrain::OnCreate();
    bossEvents_ = world().service<BossEvents>();
    hitbox = GetComponent<CapsuleCollider>();
    coreUnit = GetComponent<UnitCore>();
    if (UnitCore* unit = coreUnit.get()) unit->DamageEvent.Subscribe(this, &BossBrain::OnDamage);
    animator = GetComponentInChildren<Animator>(true);
    if (CapsuleCollider* box = hitbox.get()) box->SetEnabled(false);
    if (GameObject* root = rotationRoot.get()) {
        // Taken before Turn has moved the root, so that a barrage has a fixed facing to return to.
        startingForward = root->transform().forward();
        std::vector<Rigidbody*> bodies;
        root->GetComponentsInChildren(bodies, true);
        rbs.assign(bodies.begin(), bodies.end());
    }
    world().SetSingleton(this);
}

void BossBrain::OnStart() {
    UnitCore* unit = coreUnit.get();
    if (!unit) return;
    // Easy is also the fallback: a difficulty other than Medium or Hard leaves 300.
    float hp = kEasyHP;
    switch (DifficultyManager::GetDifficulty(world())) {
    case Difficulty::Medium: hp = kMediumHP; break;
    case Difficulty::Hard: hp = kHardHP; break;
    default: break;
    }
    unit->maxHP = unit->currentHP = hp;
}

void BossBrain::StartBoss() {
    SetTrigger("WakeUp");
    PlaySound(wakeUpSound);
    if (BossHPCanvasController* bar = BossHPCanvasController::instance(world())) bar->Activate(*this);
    if (bossEvents_) bossEvents_->BossWoke.Raise(*this);
}

void BossBrain::OnWakeUp() {
    if (CapsuleCollider* box = hitbox.get()) box->SetEnabled(true);
    shouldDecide = true;
    blockRotation = false;
    currentDecisionDelay = decisionDelay;
}

void BossBrain::DoUpdate() {
    const GameManager* game = GameManager::instance(world());
    // Holds the countdown and the turning only; a move that has already started is not paused by
    // this test.
    if (!game || !game->isLevelActive || dead) return;
    if (shouldDecide) {
        currentDecisionDelay -= time().deltaTime;
        if (currentDecisionDelay < 0.0f) Decide();
    }
    Turn();
}

void BossBrain::Decide() {
    // Drawn now but counted down only after the move, since DoUpdate skips the countdown while
    // shouldDecide is false. With the defaults 1.0 and 0.5 the pause is between 0.5 and 1.5
    // seconds.
    currentDecisionDelay = decisionDelay + world().random().Range(-decisionRandom, decisionRandom);
    const bool barrage = canUseRockBarrage && rockBarrageFlag;
    // The flag flips only once barrages are open, so its initial true is still there for the first
    // such decision.
    if (canUseRockBarrage) rockBarrageFlag = !rockBarrageFlag;
    // Each routine clears shouldDecide in its first step, so no second move starts meanwhile.
    if (barrage) rockBarrageRoutine = StartRoutine(RockBarrageRoutine());
    else rockThrowRoutine = StartRoutine(RockThrowRoutine());
}

void BossBrain::Turn() {
    GameObject* root = rotationRoot.get();
    glm::vec3 hero;
    if (!root || blockRotation || !HeroPosition(hero)) return;
    Transform& t = root->transform();
    const glm::vec3 facing = t.forward();
    glm::vec3 goal = startingForward;
    if (!forceRotationToCenter) {
        // Not normalised, so distance affects the speed of the turn: in a 0.02 s frame the factor
        // is 0.004, and a hero 10 units away weighs 0.04 against 0.996 of the present facing.
        goal = t.position() - hero;
        goal.y = facing.y;
    }
    const glm::vec3 turned = glm::mix(facing, goal, time().deltaTime * kTurnEase);
    const glm::vec3 forward = math::SafeNormalize(turned);
    // A zero vector gives no direction to look along, so the rotation is then left as it is.
    if (forward != glm::vec3(0.0f)) t.SetRotation(math::LookRotation(forward));
}

Routine BossBrain::RockThrowRoutine() {
    blockRotation = true;
    PlaySound(rockThrowSound);
    shouldDecide = false;
    SetTrigger("RockThrowBegin");
    float elapsed = 0.0f;
    glm::vec3 aim{0.0f};
    HeroPosition(aim);
    PoolingManager* pools = PoolingManager::instance(world());
    if (auto* s = pools ? pools->Request<SkillshotPoolable>(skillshotRecipe) : nullptr) {
        rockThrowSkillshot = s;
        s->PoolReturnEvent.Subscribe(this, &BossBrain::OnThrowTelegraphReturned);
        s->transform().SetPosition(aim);
        s->transform().localScale = glm::vec3(kThrowIndicatorScale);
    }
    // The first pass runs even with no active hero. From the second on, a missing hero cuts the
    // charge short, but the end trigger, the release wait and the cleanup below still follow.
    bool first = true;
    glm::vec3 hero;
    while (elapsed < kThrowCharge) {
        const bool hasHero = HeroPosition(hero);
        if (!first && !hasHero) break;
        first = false;
        // In a 0.02 s frame the aim covers a tenth of the remaining gap, so it trails a running
        // hero.
        if (hasHero) aim = glm::mix(aim, hero, time().deltaTime * kThrowAimEase);
        if (SkillshotPoolable* s = rockThrowSkillshot.get()) s->UpdateEffect(aim, math::Clamp01(elapsed / kThrowCharge));
        elapsed += time().deltaTime;
        co_await NextFrame{};
    }
    // The loop's last pass is still short of kThrowCharge, so the full disc needs its own update.
    if (SkillshotPoolable* s = rockThrowSkillshot.get()) s->UpdateEffect(aim, 1.0f);
    SetTrigger("RockThrowEnd");
    co_await WaitSeconds{kThrowRelease};
    // Only the presence of a hero matters here: the rock goes to aim, which was fixed when the
    // charge ended, not to the position just read.
    if (HeroPosition(hero)) {
        if (auto* rock = pools ? pools->Request<HeavyRockPoolable>(rockThrowRecipe) : nullptr) {
            rock->MakeAttack(aim);
            if (auto* combat = world().service<CombatEvents>()) combat->SkillshotReleased.Raise(gameObject(), aim);
        }
    }
    ReturnThrowTelegraph();
    shouldDecide = true;
    blockRotation = false;
    rockThrowRoutine = {};
}

// The rocks come from TriggerBarrage, not from here: this routine sets the count and waits for the
// clip's calls to use it up. Without those calls it would keep waiting and no further move would
// be decided.
Routine BossBrain::RockBarrageRoutine() {
    shouldDecide = false;
    forceRotationToCenter = true;
    SetTrigger("ShootBegin");
    // Rounding keeps an authored value stored as 5.9999 from being cut down to 5.
    const int from = static_cast<int>(std::lround(rockBarrageRange.x));
    const int to = static_cast<int>(std::lround(rockBarrageRange.y));
    rockBarrageCount = world().random().Range(from, to);
    if (bossEvents_) bossEvents_->BossBarrage.Raise(*this, rockBarrageCount);
    while (rockBarrageCount > 0) co_await NextFrame{};
    SetTrigger("ShootEnd");
    co_await WaitSeconds{kBarrageRest};
    shouldDecide = true;
    forceRotationToCenter = false;
    rockBarrageRoutine = {};
}

void BossBrain::TriggerBarrage() {
    // Lowered even if the pool yields no rock, so that the routine's wait still ends.
    --rockBarrageCount;
    const float dx = world().random().Range(-arenaWidth / 2.0f, arenaWidth / 2.0f);
    const float dz = world().random().Range(-arenaHeigth / 2.0f, arenaHeigth / 2.0f);
    // The offset is added along the world axes, whatever way the boss faces; c.y is not used, as
    // the landing height is fixed.
    const glm::vec3 c = transform().position() + arenaCenter;
    const glm::vec3 point{c.x + dx, kBarrageHeight, c.z + dz};
    PoolingManager* pools = PoolingManager::instance(world());
    if (auto* rock = pools ? pools->Request<RockBarragePoolable>(rockBarrageRecipe) : nullptr) {
        rock->SetOwner(*this);
        rock->MakeAttack(point);
    }
}

void BossBrain::OnDamage(UnitCore& unit, float /*amount*/) {
    if (dead) return;
    if (unit.currentHP <= 0.0f) {
        // Raised before the unit's own death test: at 1 it never dies as a unit.
        unit.currentHP = 1.0f;
        if (CapsuleCollider* box = hitbox.get()) box->SetEnabled(false);
        dead = true;
        rockBarrageRoutine.Stop();
        rockBarrageRoutine = {};
        rockThrowRoutine.Stop();
        rockThrowRoutine = {};
        // A stopped throw never reaches its own cleanup, so the telegraph has to be given back
        // here.
        ReturnThrowTelegraph();
        SetTrigger("Death");
        PlaySound(deathSound);
    }
    // Stays open once set. The comparison is strict: with 300 maximum health, 150 is not enough
    // but 149 is.
    if (!canUseRockBarrage && unit.currentHP < unit.maxHP * kBarrageHealthShare) canUseRockBarrage = true;
}

void BossBrain::OnBossDeath() {
    // With the animator off, the clip no longer poses the parts that DelayedFracture hands to
    // physics.
    if (Animator* a = animator.get()) a->SetEnabled(false);
    Invoke<&BossBrain::DelayedFracture>("DelayedFracture", kFractureDelay);
    BossDeathEvent.Raise();
    if (bossEvents_) bossEvents_->BossDied.Raise(*this);
}

void BossBrain::DelayedFracture() {
    Random& random = world().random();
    for (const Ref<Rigidbody>& ref : rbs) {
        Rigidbody* body = ref.get();
        if (!body) continue;
        // Must come before the pushes, because a kinematic body does not respond to forces.
        body->isKinematic = false;
        body->AddForce(random.InsideUnitSphere() * kFracturePush);
        body->AddTorque(random.InsideUnitSphere() * kFracturePush);
        if (auto* mesh = body->GetComponent<MeshCollider>()) mesh->SetEnabled(true);
        body->interpolate = true;
    }
}

void BossBrain::ReturnThrowTelegraph() {
    SkillshotPoolable* s = rockThrowSkillshot.get();
    if (!s) return;
    // Unsubscribing and clearing the reference come before Dispose, so the return does not call
    // back into OnThrowTelegraphReturned. A second call finds no telegraph and does nothing.
    s->PoolReturnEvent.Unsubscribe(this, &BossBrain::OnThrowTelegraphReturned);
    rockThrowSkillshot = nullptr;
    s->Dispose();
}

void BossBrain::OnThrowTelegraphReturned() {
    // Pooled objects are reused, so a subscription left behind would report a later user's return
    // to this boss. There is no Dispose here, as the telegraph is already going back.
    if (SkillshotPoolable* s = rockThrowSkillshot.get())
        s->PoolReturnEvent.Unsubscribe(this, &BossBrain::OnThrowTelegraphReturned);
    rockThrowSkillshot = nullptr;
}

void BossBrain::SetTrigger(const char* name) {
    if (Animator* a = animator.get()) a->SetTrigger(name);
}

void BossBrain::PlaySound(const Ref<AudioClipAsset>& clip) {
    if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySound(clip, 1.0f);
}

// Leaves out untouched when it returns false.
bool BossBrain::HeroPosition(glm::vec3& out) const {
    const HeroUnitCore* hero = PartyView::Of(world()).activeHero.get();
    if (!hero) return false;
    out = hero->transform().position();
    return true;
}

} // namespace br::game
