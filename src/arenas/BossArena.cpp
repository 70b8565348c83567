/*
 * Plays a boss fight as a chain in which each stage sets off the next. The first contact closes
 * the arena and drops the flag, the flag's landing starts the boss, the boss's death drops the
 * chest, and opening the chest starts the routine that gathers the loot and ends the level as won.
 * The links are event subscriptions made in OnCreate and tween completions, so nothing is polled
 * per frame. The activated flag is never cleared here, so the opening stage runs once.
 */
#include "arenas/BossArena.h"

#include "audio/SoundManager.h"
#include "course/track/CamPathFollower.h"
#include "economy/loot/ChestController.h"
#include "enemies/BossBrain.h"
#include "flow/GameManager.h"
#include "heroes/PartyView.h"
#include "platform/camera/Impulse.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"
#include "units/UnitCollisionSignaller.h"

namespace br::game {

void BossArena::Describe(TypeBuilder<BossArena>& t) {
    t.Field("arenaCamTransform", &BossArena::arenaCamTransform);
    t.Field("navmeshObstacle", &BossArena::navmeshObstacle);
    t.Field("flagTransform", &BossArena::flagTransform);
    t.Field("arenaDoor", &BossArena::arenaDoor);
    t.Field("chest", &BossArena::chest);
    t.Field("doorSound", &BossArena::doorSound);
    t.Field("chestDropSound", &BossArena::chestDropSound);
    t.Field("flagSound", &BossArena::flagSound);
    t.Field("coinPoolRecipe", &BossArena::coinPoolRecipe);
    t.Field("diamondPoolRecipe", &BossArena::diamondPoolRecipe);
    t.Field("chestSmoke", &BossArena::chestSmoke);
}

void BossArena::OnCreate() {
    tweens_ = world().service<TweenManager>();
    party_ = &PartyView::Of(world());
    // Blocker and flag start hidden whatever their authored state, and the first contact shows
    // both.
    if (GameObject* blocker = navmeshObstacle.get()) blocker->SetActive(false);
    if (GameObject* flag = flagTransform.get()) flag->SetActive(false);
    if (auto* signaller = GetComponent<UnitCollisionSignaller>())
        signaller->UnitCollisionEvent.Subscribe(this, &BossArena::OnPlayerCollision);
    if (ChestController* c = chest.get()) c->ChestOpenEvent.Subscribe(this, &BossArena::OnChestOpen);
    impulseSource = GetComponent<ImpulseSource>();
    boss = GetComponentInChildren<BossBrain>(true);
    // Subscribed at creation, well before OnFlagLanded can start the boss, so its death can't be
    // missed.
    if (BossBrain* b = boss.get()) b->BossDeathEvent.Subscribe(this, &BossArena::OnBossDeath);
}

void BossArena::OnPlayerCollision(UnitCore& /*unit*/) {
    if (activated) return;
    activated = true;
    if (CamPathFollower* cam = CamPathFollower::instance(world())) cam->SetArenaCam(arenaCamTransform.get());
    if (GameObject* blocker = navmeshObstacle.get()) blocker->SetActive(true);
    SoundManager* sound = SoundManager::instance(world());
    if (GameObject* flag = flagTransform.get()) {
        flag->SetActive(true);
        if (sound) sound->PlaySound(flagSound, 1.0f);
        // The boss waits for this tween to complete. Without a tween service the landing step is
        // called directly, otherwise the fight would never begin.
        if (tweens_)
            tweens_->LocalMoveY(*flag, kRestHeight, kDropTime)
                .SetEase(Ease::InCubic)
                .SetLink(*this)
                .OnComplete([this] { OnFlagLanded(); });
        else OnFlagLanded();
    } else {
        OnFlagLanded(); // nothing to wait for
    }
    if (GameObject* door = arenaDoor.get()) {
        // The target is zero local rotation, so the door's shut pose must be authored as zero and
        // its starting pose as some other angle.
        if (tweens_) tweens_->LocalRotate(*door, glm::vec3(0.0f), kDoorTime).SetEase(Ease::OutBounce);
        if (sound) sound->PlaySound(doorSound, 1.0f);
    }
    if (sound) sound->SwitchToArenaTrack();
}

// Reached after the fall, or at once when there is no flag or no tween service. The squash needs
// both, while the boss is started in all three cases.
void BossArena::OnFlagLanded() {
    GameObject* flag = flagTransform.get();
    // From sets the starting height scale, so the flag is squashed at impact and springs back to
    // 1.
    if (flag && tweens_) tweens_->ScaleY(*flag, 1.0f, kFlagBounceTime).From(kFlagSquash).SetEase(Ease::OutBounce);
    if (BossBrain* b = boss.get()) b->StartBoss();
}

void BossArena::OnBossDeath() { SummonChest(); }

void BossArena::SummonChest() {
    if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySound(chestDropSound, 1.0f);
    ChestController* c = chest.get();
    if (!c) return;
    if (tweens_)
        tweens_->LocalMoveY(c->gameObject(), kRestHeight, kDropTime)
            .SetEase(Ease::InCubic)
            .SetLink(*this)
            .OnComplete([this] { OnChestLanded(); });
}

void BossArena::OnChestLanded() {
    if (impulseSource) impulseSource->GenerateImpulse(1.0f);
    if (ParticleSystem* smoke = chestSmoke.get()) smoke->Play(true);
}

void BossArena::OnChestOpen(ChestController& /*opened*/) {
    // Opening again while an ending is still waiting restarts the count; two routines side by side
    // would pull the loot and end the game twice.
    arenaEndingRoutine.Stop();
    arenaEndingRoutine = StartRoutine(ArenaEndingRoutine());
}

Routine BossArena::ArenaEndingRoutine() {
    // The same wait is used twice: once before the loot is pulled and once to let it arrive, so
    // the level ends two waits after the chest opens.
    co_await WaitSeconds{kEndingWait};
    // The active hero is read only now, after the wait, so a change of leader since the chest
    // opened is respected.
    LevelEnding::PullToLeader(world(), coinPoolRecipe, party_->activeHero.get());
    LevelEnding::PullToLeader(world(), diamondPoolRecipe, party_->activeHero.get());
    co_await WaitSeconds{kEndingWait};
    if (GameManager* game = GameManager::instance(world())) game->EndGame(true);
}

} // namespace br::game
