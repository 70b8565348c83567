#pragma once
// The arena that ends a level. Its start switches the music to the arena track, drops its flag
// in (hidden until then) and swings its door shut, if it has one; its end drops the reward chest
// in, which shakes the camera and raises dust as it lands. When a hero opens the chest,
// ArenaEndingRoutine waits 1 s, sends every gold coin and diamond still out of its pool flying to
// the active hero (speed 50), waits 1 s more and ends the level in success.
//
// An arena along the way (endsLevel off) fights the same and drops its chest the same, but its
// end opens the way on: the camera goes back to the course, the blocker lifts and the ambient
// music returns; its chest's loot is pulled to the leader and the level goes on. Our levels hold
// two to four arenas and only the last one ends the level.
//
// The flag and the chest wait away from their resting height (the template keeps them high above
// the clearing); both fall to local height 0.55 in 0.75 s. The camera shake comes from the
// ImpulseSource on the arena's own object.
#include "arenas/LevelEnding.h"
#include "arenas/BaseArena.h"
#include "platform/core/Routine.h"
#include "platform/fx/ParticleSystem.h"

namespace br {
class ImpulseSource;
class TweenManager;
} // namespace br

namespace br::game {

class ChestController;
class PartyView;

class ArenaController final : public BaseArena {
    BR_COMPONENT(ArenaController)
public:
    static constexpr float kRestHeight = 0.55f;   ///< local height the flag and the chest land at
    static constexpr float kDropTime = 0.75f;     ///< seconds of their fall
    static constexpr float kFlagSquash = 0.35f;   ///< the flag's vertical scale as it lands
    static constexpr float kFlagBounceTime = 0.75f;
    static constexpr float kDoorTime = 1.0f;
    static constexpr float kVacuumSpeed = LevelEnding::kVacuumSpeed;
    static constexpr float kEndingWait = LevelEnding::kWait;

    static void Describe(TypeBuilder<ArenaController>& t);

    Ref<PoolRecipe> coinPoolRecipe;
    Ref<PoolRecipe> diamondPoolRecipe;
    Ref<GameObject> flagTransform;   ///< hidden until the start
    Ref<GameObject> arenaDoor;       ///< optional: swung to no local rotation at the start
    Ref<AudioClipAsset> chestDropSound;
    Ref<AudioClipAsset> doorSound;
    Ref<AudioClipAsset> flagDropSound;
    Ref<ChestController> chest;
    Ref<ParticleSystem> chestSmoke;  ///< played (with its children) as the chest lands
    bool endsLevel = true;           ///< off: an arena along the way, whose end opens the road on
    ImpulseSource* impulseSource = nullptr; ///< on the arena's object; found on creation

    /// The ending under way, once the chest has opened.
    RoutineHandle arenaEndingRoutine;

    /// The chest's ChestOpenEvent.
    void OnChestOpen(ChestController& opened);

protected:
    void OnCreate() override;
    void DoArenaStart() override;
    void DoArenaEnd() override;

private:
    Routine ArenaEndingRoutine();
    void OnFlagLanded();
    void OnChestLanded();
    /// An arena along the way, cleared: camera back to the course, blocker off, ambient music.
    void OpenTheWay();

    TweenManager* tweens_ = nullptr;
    PartyView* party_ = nullptr;
};

} // namespace br::game
