/*
 * Runs the staging around an arena fight: flag, door and music at the start, the chest's fall at
 * the end, and the payout once the chest is opened. DoArenaStart and DoArenaEnd launch tweens
 * whose completion callbacks play the landing effects, while the chest's own event starts the
 * ending routine. endsLevel splits the flow twice: in DoArenaEnd, where the way on opens, and in
 * the routine, where the level is ended.
 */
#include "arenas/ArenaController.h"

#include "audio/SoundManager.h"
#include "course/track/CamPathFollower.h"
#include "economy/loot/ChestController.h"
#include "flow/GameManager.h"
#include "heroes/PartyView.h"
#include "platform/camera/Impulse.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"

namespace br::game {

void ArenaController::Describe(TypeBuilder<ArenaController>& t) {
    // The base's fields are described first, so content can set them on this type as well.
    BaseArena::Describe(t);
    t.Field("coinPoolRecipe", &ArenaController::coinPoolRecipe);
    t.Field("diamondPoolRecipe", &ArenaController::diamondPoolRecipe);
    t.Field("flagTransform", &ArenaController::flagTransform);
    t.Field("arenaDoor", &ArenaController::arenaDoor);
    t.Field("chestDropSound", &ArenaController::chestDropSound);
    t.Field("doorSound", &ArenaController::doorSound);
    t.Field("flagDropSound", &ArenaController::flagDropSound);
    t.Field("chest", &ArenaController::chest);
    t.Field("chestSmoke", &ArenaController::chestSmoke);
    t.Field("endsLevel", &ArenaController::endsLevel);
}

void ArenaController::OnCreate() {
    BaseArena::OnCreate();
    tweens_ = world().service<TweenManager>();
    party_ = &PartyView::Of(world());
    if (ChestController* c = chest.get()) c->ChestOpenEvent.Subscribe(this, &ArenaController::OnChestOpen);
    // Hidden on creation; DoArenaStart must activate it again before its fall can be seen.
    if (GameObject* flag = flagTransform.get()) flag->SetActive(false);
    impulseSource = GetComponent<ImpulseSource>();
}

void ArenaController::DoArenaStart() {
    SoundManager* sound = SoundManager::instance(world());
    if (sound) sound->SwitchToArenaTrack();
    if (GameObject* flag = flagTransform.get()) {
        flag->SetActive(true);
        if (sound) sound->PlaySound(flagDropSound, 1.0f);
        if (tweens_)
            tweens_->LocalMoveY(*flag, kRestHeight, kDropTime)
                .SetEase(Ease::InCubic)
                .SetLink(*this)
                .OnComplete([this] { OnFlagLanded(); });
    }
    if (GameObject* door = arenaDoor.get()) {
        if (tweens_) tweens_->LocalRotate(*door, glm::vec3(0.0f), kDoorTime).SetEase(Ease::OutBounce);
        if (sound) sound->PlaySound(doorSound, 1.0f);
    }
}

void ArenaController::OnFlagLanded() {
    GameObject* flag = flagTransform.get();
    // The scale runs from kFlagSquash up to 1, so the flag lands at 0.35 of its height and springs
    // back to full.
    if (flag && tweens_) tweens_->ScaleY(*flag, 1.0f, kFlagBounceTime).From(kFlagSquash).SetEase(Ease::OutBounce);
}

void ArenaController::DoArenaEnd() {
    // When endsLevel is on, the arena camera, the blocker and the arena music all stay as they are
    // while the party goes for the chest.
    if (!endsLevel) OpenTheWay();
    if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySound(chestDropSound, 1.0f);
    ChestController* c = chest.get();
    if (!c) return;
    // The landing effects hang on this tween's completion, so without a tween manager the chest
    // neither falls nor raises its smoke and shake.
    if (tweens_)
        tweens_->LocalMoveY(c->gameObject(), kRestHeight, kDropTime)
            .SetEase(Ease::InCubic)
            .SetLink(*this)
            .OnComplete([this] { OnChestLanded(); });
}

void ArenaController::OpenTheWay() {
    if (CamPathFollower* cam = CamPathFollower::instance(world())) cam->SetArenaCam(nullptr);
    if (GameObject* blocker = navmeshObstacle.get()) blocker->SetActive(false);
    if (SoundManager* sound = SoundManager::instance(world())) sound->SwitchToAmbientTrack();
}

void ArenaController::OnChestLanded() {
    if (impulseSource) impulseSource->GenerateImpulse(1.0f);
    if (ParticleSystem* smoke = chestSmoke.get()) smoke->Play(true);
}

void ArenaController::OnChestOpen(ChestController& /*opened*/) {
    // A second opening replaces the routine under way, so the waits start over and two endings
    // never run side by side.
    arenaEndingRoutine.Stop();
    arenaEndingRoutine = StartRoutine(ArenaEndingRoutine());
}

Routine ArenaController::ArenaEndingRoutine() {
    co_await WaitSeconds{kEndingWait};
    // The active hero is read after the wait, so the loot flies to whoever leads at that moment,
    // not to the hero who opened the chest.
    LevelEnding::PullToLeader(world(), coinPoolRecipe, party_->activeHero.get());
    LevelEnding::PullToLeader(world(), diamondPoolRecipe, party_->activeHero.get());
    co_await WaitSeconds{kEndingWait};
    // An arena along the way stops here, with its loot already sent to the leader; only a level's
    // last arena goes on to EndGame.
    if (!endsLevel) co_return;
    if (GameManager* game = GameManager::instance(world())) game->EndGame(true);
}

} // namespace br::game
