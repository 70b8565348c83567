#pragma once
// The party: up to four heroes, one of whom (party[0], the active hero) the joystick steers while
// the others follow it in formation. Everything else in the game finds the heroes here.
//
// - Start: on creation the party is built from startingHeroes (Easy) or from all four types in a
//   shuffled order (any other stored difficulty); the first hero leads.
// - Steering: while the level runs, the joystick's drag becomes the leader's velocity relative to
//   the main camera: up walks away from the camera over the ground, right to the camera's right,
//   and inputCurve alone turns the length of the drag into the fraction of the hero's speed (any
//   dead zone is the curve's value near 0). A release stops the leader in that frame; a touch
//   that has only just started gives it nothing yet.
// - Formation: the follower at party index j walks to slot j - 1 (left, behind, right of the
//   leader, two units off) as assigned when it joined or when the leader last changed. A
//   follower's death re-assigns nothing, so after one the survivors keep their slots and a
//   newcomer may share one.
// - Deaths: a hero leaves the party inside the hit that kills it. When the leader dies a survivor
//   drawn from the world's random source leads and every follower is re-slotted by its new index;
//   when the last hero dies the level fails.
// - Gains: TryUpgrade turns a T1 hero into T2 in place, replaces a T2 hero by a copy of its T3
//   template (index, slot, leadership and power-ups kept; health from the template), or lets a
//   hero of a missing type join. TryPowerUp gives a power-up to every hero.
//
// The HUD sits above heroes: this never calls it. Each hero given a power-up is announced on the
// world's PartyView, which also mirrors activeHero and hears every spawn and tier change.
#include "heroes/HeroUnitCore.h"
#include "heroes/PowerUpController.h"
#include "platform/audio/AudioAssets.h"
#include "platform/content/Curve.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/MonoSingleton.h"
#include "platform/core/Reflection.h"

#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <vector>

namespace br::game {

class PartyView;

class PlayerManager final : public MonoSingleton<PlayerManager> {
    BR_COMPONENT(PlayerManager)
public:
    using HeroType = HeroUnitCore::HeroType;
    using PowerUpType = PowerUpController::PowerUpType;

    /// The most heroes the party holds: the leader and one per formation slot.
    static constexpr std::size_t kMaxPartySize = 4;
    /// World units between the leader and each formation slot.
    static constexpr float kSlotDistance = 2.0f;

    static void Describe(TypeBuilder<PlayerManager>& t);

    // Authored.
    Ref<PoolRecipe> upgradeIndicatorRecipe; ///< the pool of the indicator over a hero that went up a tier
    Ref<GameObject> spawnPosition;          ///< where the first hero stands
    Curve inputCurve;                       ///< drag length (0..1) → fraction of the hero's speed
    /// The party on Easy, in order; at most kMaxPartySize (creation drops entries from the end).
    std::vector<HeroType> startingHeroes;
    Ref<HeroUnitCore> warriorPrefab; ///< the tier-1 template of each type
    Ref<HeroUnitCore> rangerPrefab;
    Ref<HeroUnitCore> wizardPrefab;
    Ref<HeroUnitCore> lancerPrefab;
    Ref<AudioClipAsset> upgradeSound; ///< a hero joins or becomes T2
    Ref<AudioClipAsset> t3Sound;      ///< a hero becomes T3

    // Built on creation.
    /// Slot k is used by the follower at index k + 1, in the leader's frame (x right, z forward).
    std::array<glm::vec3, kMaxPartySize - 1> formationOffsets{};
    Ref<GameObject> mainCamTransform; ///< the main camera's object

    /// The hero the joystick steers; party[0] while anyone lives.
    Ref<HeroUnitCore> activeHero;
    /// The living heroes, leader first.
    std::vector<Ref<HeroUnitCore>> party;

    /// A hero of that type from its template at `pos`, unrotated, watched for its death and
    /// carrying the leader's speed boost if it has one. The caller places it in the party.
    HeroUnitCore* SpawnHero(HeroType heroType, const glm::vec3& pos);
    /// Makes `hero` (already at party[0]) the leader and gives every follower its index's slot.
    void SetActiveHero(HeroUnitCore& hero);
    /// A hero-upgrade pickup or buyable of that type: true when a hero went up a tier or joined.
    /// False, with nothing changed, for a T3 hero, or for a missing type when the party is full.
    bool TryUpgrade(HeroType upgradeType);
    /// Gives the power-up to every hero with its activation effect; always true.
    bool TryPowerUp(PowerUpType powerUpType);
    /// Subscribed to the DeathEvent of every hero in the party.
    void OnHeroDeath(UnitCore& unit);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    const Ref<HeroUnitCore>& PrefabOf(HeroType heroType) const;
    void BuildStartingParty();
    void FindMainCamera();
    void Steer();
    /// The follower at `index` (>= 1) walks to that index's slot behind the leader.
    void AssignSlot(std::size_t index);
    void SetLeader(HeroUnitCore* hero);
    /// The T2 hero at `index` by a copy of its T3 template; false if the template has no hero.
    bool ReplaceWithTierThree(std::size_t index);
    void Join(HeroType heroType);
    void ShowUpgradeIndicator(bool isT2, HeroUnitCore& hero);
    void PlaySound(const Ref<AudioClipAsset>& clip);
    std::ptrdiff_t IndexOf(const UnitCore& unit) const;

    PartyView* view_ = nullptr; // services outlive every object of their world
};

} // namespace br::game
