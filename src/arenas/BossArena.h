#pragma once
// The boss's clearing. It has no waves: the first hero to touch its trigger starts the fight (the
// camera takes the arena's anchor, the blocker closes the way, the arena music starts, the door
// swings shut and the flag drops in), and the boss wakes exactly when the flag lands, 0.75 s after
// that touch. When the boss's death clip has ended the level's chest drops in (a camera shake and
// dust as it lands); when a hero opens it, 1 s later every gold coin and diamond still out flies
// to the active hero (speed 50), and 1 s after that the level ends in success, as the arena that
// ends a road level does. A second touch does nothing.
//
// The flag and the chest wait high above their resting height in the template; both fall to local
// height 0.55 in 0.75 s (ease-in cubic), and the flag bounces from a vertical squash of 0.35 as it
// lands. The camera shake comes from the ImpulseSource on the arena's own object.
#include "arenas/LevelEnding.h"
#include "platform/audio/AudioAssets.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/fx/ParticleSystem.h"

namespace br {
class ImpulseSource;
class TweenManager;
} // namespace br

namespace br::game {

class BossBrain;
class ChestController;
class PartyView;
class UnitCore;

class BossArena final : public Behaviour {
    BR_COMPONENT(BossArena)
public:
    static constexpr float kRestHeight = 0.55f;
    static constexpr float kDropTime = 0.75f;
    static constexpr float kFlagSquash = 0.35f;
    static constexpr float kFlagBounceTime = 0.75f;
    static constexpr float kDoorTime = 1.0f;
    static constexpr float kVacuumSpeed = LevelEnding::kVacuumSpeed;
    static constexpr float kEndingWait = LevelEnding::kWait;

    static void Describe(TypeBuilder<BossArena>& t);

    Ref<GameObject> arenaCamTransform; ///< the camera anchor for the fight
    Ref<GameObject> navmeshObstacle;   ///< inactive until the fight starts
    Ref<GameObject> flagTransform;     ///< hidden until the fight starts
    Ref<GameObject> arenaDoor;         ///< optional: swung to no local rotation at the start
    Ref<ChestController> chest;        ///< the level's chest, dropped when the boss dies
    Ref<AudioClipAsset> doorSound;
    Ref<AudioClipAsset> chestDropSound;
    Ref<AudioClipAsset> flagSound;
    Ref<PoolRecipe> coinPoolRecipe;
    Ref<PoolRecipe> diamondPoolRecipe;
    Ref<ParticleSystem> chestSmoke; ///< played with its children as the chest lands

    bool activated = false;
    ImpulseSource* impulseSource = nullptr; ///< on the arena's object, found on creation
    Ref<BossBrain> boss;                    ///< the first on or below the arena, found on creation
    RoutineHandle arenaEndingRoutine;

    /// The trigger's UnitCollisionEvent.
    void OnPlayerCollision(UnitCore& unit);
    /// The boss's BossDeathEvent.
    void OnBossDeath();
    /// The chest's ChestOpenEvent.
    void OnChestOpen(ChestController& opened);
    /// Drops the chest in.
    void SummonChest();

protected:
    void OnCreate() override;

private:
    void OnFlagLanded();
    void OnChestLanded();
    Routine ArenaEndingRoutine();

    TweenManager* tweens_ = nullptr;
    PartyView* party_ = nullptr;
};

} // namespace br::game
