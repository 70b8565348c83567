/*
 * Adds the raft ride to the wave fight that BaseArena runs. The base calls DoArenaStart once the
 * first wave is under way and DoArenaEnd when the waves are done, but the ride outlasts the fight:
 * FinishArena comes separately, at the landing. In between, OnUpdate rocks the camera anchor,
 * steered only through rotationStrength. The landed_ flag joins the two timelines, keeping the
 * late steps, HideSecondPart and DelayedCam, from undoing what the landing has set.
 */
#include "arenas/BoatArena.h"

#include "audio/SoundManager.h"
#include "course/track/CamPathFollower.h"
#include "economy/loot/ChestController.h"
#include "platform/camera/Impulse.h"
#include "platform/core/World.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

namespace br::game {

void BoatArena::Describe(TypeBuilder<BoatArena>& t) {
    BaseArena::Describe(t);
    t.Field("endingSound", &BoatArena::endingSound);
    t.Field("impactSound", &BoatArena::impactSound);
    t.Field("ambianceObject", &BoatArena::ambianceObject);
    t.Field("endingObstacle", &BoatArena::endingObstacle);
    t.Field("boatChains", &BoatArena::boatChains);
    t.Field("chest", &BoatArena::chest);
    t.Field("chestDropSound", &BoatArena::chestDropSound);
    t.Field("chestSmoke", &BoatArena::chestSmoke);
    t.Field("secondPartObjects", &BoatArena::secondPartObjects);
    t.Field("explosionSound", &BoatArena::explosionSound);
    t.Field("chains", &BoatArena::chains);
    t.Field("chainExplosions", &BoatArena::chainExplosions);
    t.Field("camStartingRotation", &BoatArena::camStartingRotation).Range(-360.0, 360.0);
    t.Field("rotationStrength", &BoatArena::rotationStrength).Range(0.0, 45.0);
}

void BoatArena::OnCreate() {
    // The base step has to run: it builds the waves, hooks up the contact trigger and finds the
    // announcements service.
    BaseArena::OnCreate();
    tweens_ = world().service<TweenManager>();
    if (GameObject* obstacle = endingObstacle.get()) obstacle->SetActive(true);
    impulseSource = GetComponent<ImpulseSource>();
}

void BoatArena::OnStart() { hideRoutine_ = StartRoutine(HideSecondPart()); }

Routine BoatArena::HideSecondPart() {
    // One frame late: the second part's objects make themselves (first frame, pools, links)
    // before they are put away until the landing.
    co_await NextFrame{};
    // If the landing came within that first frame, the second part is already meant to be seen,
    // and hiding it now would leave it hidden for good.
    if (landed_) co_return;
    if (GameObject* second = secondPartObjects.get()) second->SetActive(false);
}

void BoatArena::OnUpdate() {
    if (!activated) return;
    const Time& time = world().time();
    // A frame of 0.02 s gives k = 0.01, so the first step takes the amplitude from 0 to 0.02 of
    // its 2 degrees. The clamp matters for frames longer than 2 s: k stays at 1 and the amplitude
    // stops at its target instead of overshooting.
    const float k = std::clamp(time.deltaTime * kRockEasing, 0.0f, 1.0f);
    currentRotationStrength += (rotationStrength - currentRotationStrength) * k;
    GameObject* anchor = arenaCamTransform.get();
    if (!anchor) return;
    const float roll = static_cast<float>(std::sin(time.time)) * currentRotationStrength;
    // The rotation is rebuilt from the authored angles each time, so rolls don't add up: at full
    // amplitude and a sine of 1, (45, 0, 0) becomes (45, 0, 2).
    anchor->transform().SetEulerAngles(camStartingRotation + glm::vec3(0.0f, 0.0f, roll));
}

void BoatArena::DoArenaStart() {
    CamPathFollower* cam = CamPathFollower::instance(world());
    // StartArena has just given the camera the anchor, so this must come after that call;
    // DelayedCam hands the anchor over again later.
    if (cam) cam->SetArenaCam(nullptr);
    SoundManager* sound = SoundManager::instance(world());
    if (sound) sound->SwitchToArenaTrack();
    if (GameObject* moorings = boatChains.get(); moorings && tweens_)
        tweens_->Scale(*moorings, 1.0f, kChainsTime).SetEase(Ease::OutBounce);
    for (const Ref<ParticleSystem>& burst : chainExplosions)
        if (ParticleSystem* p = burst.get()) p->Play(true);
    for (const Ref<GameObject>& piece : chains)
        if (GameObject* g = piece.get()) g->SetActive(false);
    if (sound) sound->PlaySound(explosionSound, 1.0f);
    if (impulseSource) impulseSource->GenerateImpulse(kStartShake);
    if (cam) cam->OverrideLerpCoeff(kRideLerpCoeff);
    Invoke<&BoatArena::DelayedCam>("DelayedCam", kDelayedCamTime);
    if (GameObject* ambience = ambianceObject.get()) ambience->SetActive(true);
}

void BoatArena::DelayedCam() {
    if (landed_) return; // a ride shorter than a second: the camera is back on the course already
    if (CamPathFollower* cam = CamPathFollower::instance(world())) cam->SetArenaCam(arenaCamTransform.get());
}

// Ends the fight, not the ride: landed_ stays false, and the camera, the ending obstacle and the
// ambience are left for FinishArena.
void BoatArena::DoArenaEnd() {
    SoundManager* sound = SoundManager::instance(world());
    if (sound) {
        sound->SwitchToAmbientTrack();
        sound->PlaySound(chestDropSound, 1.0f);
    }
    // The fall's completion is what triggers the shake and dust. Its callback captures this as a
    // plain pointer, so it must not outlive the arena the tween is linked to.
    if (ChestController* c = chest.get(); c && tweens_)
        tweens_->LocalMoveY(c->gameObject(), kChestRestHeight, kDropTime)
            .SetEase(Ease::InCubic)
            .SetLink(*this)
            .OnComplete([this] { OnChestLanded(); });
    // Only the target changes; OnUpdate lets the amplitude die away, from 2 degrees to roughly
    // 0.74 after two seconds, so the view doesn't snap level.
    rotationStrength = 0.0f;
}

void BoatArena::OnChestLanded() {
    if (impulseSource) impulseSource->GenerateImpulse(kChestShake);
    if (ParticleSystem* smoke = chestSmoke.get()) smoke->Play(true);
}

void BoatArena::FinishArena() {
    if (landed_) return;
    // Set before anything else changes, so a second call does nothing and the pending delayed
    // steps see the landing.
    landed_ = true;
    if (GameObject* second = secondPartObjects.get()) second->SetActive(true);
    if (CamPathFollower* cam = CamPathFollower::instance(world())) {
        cam->SetArenaCam(nullptr);
        cam->RestoreLerpCoeff();
    }
    if (GameObject* obstacle = endingObstacle.get()) obstacle->SetActive(false);
    // Only the height goes to 0; width and depth stay at 1, which lets the chains fold flat onto
    // the deck.
    if (GameObject* moorings = boatChains.get(); moorings && tweens_)
        tweens_->Scale(*moorings, glm::vec3(1.0f, 0.0f, 1.0f), kChainsTime).SetEase(Ease::InBounce);
    if (SoundManager* sound = SoundManager::instance(world())) {
        sound->PlaySound(endingSound, 1.0f);
        sound->PlaySound(impactSound, 1.0f);
    }
    if (GameObject* ambience = ambianceObject.get()) ambience->SetActive(false);
    for (const Ref<ParticleSystem>& burst : chainExplosions)
        if (ParticleSystem* p = burst.get()) p->Stop(true, StopBehavior::StopEmitting);
}

} // namespace br::game
