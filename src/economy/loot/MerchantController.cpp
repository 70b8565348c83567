/*
 * Runs a stall from first contact to the spots on show. OnStart prepares inactive copies of the
 * stock, OnContact starts one OrbRoutine per spawn config, and each routine ends by calling
 * SpawnBuyable at its landing point. The routines share the stock's weights, so each choice
 * narrows what later orbs can show.
 */
#include "economy/loot/MerchantController.h"

#include "audio/SoundManager.h"
#include "economy/RNGManager.h"
#include "economy/TesselUtilites.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "units/UnitCollisionSignaller.h"

namespace br::game {

void MerchantController::OnCreate() {
    animator_ = GetComponentInChildren<Animator>(true);
    if (auto* signaller = GetComponent<UnitCollisionSignaller>())
        signaller->UnitCollisionEvent.Subscribe(this, &MerchantController::OnContact);
}

void MerchantController::OnStart() {
    for (BuyableConfig& entry : buyables) {
        const BuyableController* prefab = entry.prefab.get();
        if (!prefab) continue;
        GameObject& copy = Instantiate(prefab->gameObject(), transform().position(), transform().rotation(), &transform());
        copy.SetActive(false);
        entry.instance = copy.GetComponent<BuyableController>();
    }
}

void MerchantController::OnContact(UnitCore& /*unit*/) {
    // Later contacts stop here; without the flag each would throw another set of orbs.
    if (triggered) return;
    triggered = true;
    if (animator_) animator_->SetTrigger(kOpenTrigger);
    for (std::size_t i = 0; i < spawnConfig.size(); ++i) StartRoutine(OrbRoutine(i));
}

Routine MerchantController::OrbRoutine(std::size_t index) {
    co_await WaitSeconds{kOrbDelay};
    // The config is read by index after every wait: the list itself is authored and never
    // changes, but a reference into it held across waits would be one edit away from dangling.
    GameObject* cradle = spawnConfig[index].cradle.get();
    // An orb without a cradle ends here, so its spot is not rolled for either.
    if (!cradle) co_return;
    if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySound(openSound, 1.0f);
    cradle->SetActive(true);
    float elapsed = 0.0f;
    // The first pass runs at elapsed 0, placing the cradle at its start in the same step that made
    // it visible.
    do {
        const OrbSpawnConfig& orb = spawnConfig[index];
        const glm::vec3 from = orb.from ? orb.from->transform().position() : transform().position();
        const glm::vec3 to = orb.to ? orb.to->transform().position() : from;
        cradle->transform().SetPosition(TesselUtilites::ParabolicLerp(from, to, kOrbArcHeight, elapsed / kOrbFlight));
        elapsed += time().deltaTime;
        co_await NextFrame{};
    } while (elapsed < kOrbFlight);
    const OrbSpawnConfig& orb = spawnConfig[index];
    // The last frame of the loop falls short of the end: with 0.2 s frames it draws at 0, 0.2 and
    // 0.4 s, only 80 percent of the way.
    if (orb.to) cradle->transform().SetPosition(orb.to->transform().position());
    cradle->SetActive(false);
    const glm::vec3 landing = cradle->transform().position();
    if (ParticleSystem* effect = orb.appearEffect.get()) {
        effect->gameObject().SetActive(true);
        effect->Play(true);
        effect->transform().SetPosition(landing + glm::vec3(0.0f, kEffectLift, 0.0f));
    }
    SpawnBuyable(landing);
}

void MerchantController::SpawnBuyable(const glm::vec3& pos) {
    weights_.clear();
    for (BuyableConfig& entry : buyables) {
        // A missing instance must still add a weight, because the index rolled below is used
        // directly on buyables.
        BuyableController* spot = entry.instance.get();
        // A spot already bought is gone; it weighs nothing (its entry was zeroed when shown).
        weights_.push_back(spot ? spot->CalculateWeight(entry.weight) : 0.0f);
    }
    RNGManager* rolls = RNGManager::instance(world());
    const int k = rolls ? rolls->RollForWeights(weights_) : -1;
    if (k < 0) return;
    BuyableConfig& chosen = buyables[static_cast<std::size_t>(k)];
    // Zeroed before the next orb can roll, which keeps this entry from being chosen twice.
    chosen.weight = 0.0f;
    BuyableController* spot = chosen.instance.get();
    if (!spot) return;
    spot->transform().SetPosition(pos);
    spot->gameObject().SetActive(true);
}

} // namespace br::game
