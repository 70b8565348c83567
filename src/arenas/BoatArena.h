#pragma once
// The arena fought on a raft. The raft never moves: when the fight starts the chains that moor it
// burst, the level's scenery starts to slide past (LevelConveyorController moves the world) and
// the camera anchor rocks. The waves are fought while looping scenery scrolls by; clearing the
// last one drops a reward chest (which does not end the level), calms the rocking and lets the
// world slide on to the landing, where FinishArena opens the way off the raft.
//
// - Start (inside BaseArena::StartArena, after the first wave is summoned and the anchor handed
//   over): the anchor is taken back, so the camera stays on the course for DelayedCam's second
//   and then eases to the rocking anchor with the slow coefficient 1; arena music; boatChains
//   bounce to full scale; the chain bursts play and the chain pieces vanish with a bang; a shake
//   of force 2; the voyage ambience comes on.
// - Rocking (each frame once activated): the amplitude eases toward rotationStrength by dt x 0.5
//   (2 degrees while fighting, 0 once cleared) and the anchor's roll swings sin(game time) x
//   amplitude about camStartingRotation (a period of 2 pi seconds).
// - End (last wave cleared): ambient music; the chest falls to local height 0.25 in 0.75 s and
//   lands with a shake of force 1 and its dust; the rocking target drops to 0.
// - FinishArena (the conveyor's landing): the second part of the level shows, the camera goes back
//   to the course at the normal coefficient, the ending obstacle goes, boatChains flatten, the
//   landing sounds play, the ambience goes and the chain bursts stop emitting.
// - The ending obstacle closes the raft's way on from creation to landing; the arena's own blocker
//   (navmeshObstacle) closes the way back from the start and stays, the shore behind having gone.
//   secondPartObjects is hidden from the second frame (its objects have made themselves on the
//   first) until the landing.
#include "arenas/BaseArena.h"
#include "platform/core/Routine.h"
#include "platform/fx/ParticleSystem.h"

#include <glm/glm.hpp>

#include <vector>

namespace br {
class ImpulseSource;
class TweenManager;
} // namespace br

namespace br::game {

class ChestController;

class BoatArena final : public BaseArena {
    BR_COMPONENT(BoatArena)
public:
    static constexpr float kChestRestHeight = 0.25f; ///< local height the chest lands at (the deck)
    static constexpr float kDropTime = 0.75f;        ///< seconds of the chest's fall
    static constexpr float kChainsTime = 0.5f;       ///< seconds of the chains' bounce and flattening
    static constexpr float kRockEasing = 0.5f;       ///< per second: how fast the amplitude follows
    static constexpr float kStartShake = 2.0f;
    static constexpr float kChestShake = 1.0f;
    static constexpr float kRideLerpCoeff = 1.0f;    ///< the camera's slow easing during the ride
    static constexpr float kDelayedCamTime = 1.0f;   ///< seconds on the course before the anchor

    static void Describe(TypeBuilder<BoatArena>& t);

    Ref<AudioClipAsset> endingSound;  ///< played at the landing
    Ref<AudioClipAsset> impactSound;  ///< played at the landing
    /// The voyage's ambience, active from start to landing (authored inactive).
    Ref<GameObject> ambianceObject;
    Ref<GameObject> endingObstacle;   ///< closes the way off the raft until the landing
    Ref<GameObject> boatChains;       ///< bounced to full scale at the start, flattened at landing
    Ref<ChestController> chest;       ///< the reward dropped when the last wave is cleared
    Ref<AudioClipAsset> chestDropSound;
    Ref<ParticleSystem> chestSmoke;   ///< played (with its children) as the chest lands
    Ref<GameObject> secondPartObjects; ///< the level after the landing: hidden until then
    Ref<AudioClipAsset> explosionSound; ///< played as the chains burst
    std::vector<Ref<GameObject>> chains;             ///< chain pieces hidden at the start
    std::vector<Ref<ParticleSystem>> chainExplosions; ///< played at the start, stopped at landing
    /// Degrees (pitch, yaw, roll): the anchor's world rotation while rocking, before the roll.
    glm::vec3 camStartingRotation{45.0f, 0.0f, 0.0f};
    float currentRotationStrength = 0.0f; ///< degrees: the rocking amplitude now
    float rotationStrength = 2.0f;        ///< degrees: the amplitude it eases to; 0 once cleared
    ImpulseSource* impulseSource = nullptr; ///< on the arena's object; found on creation

    /// Hands the rocking anchor to the camera (the delayed call "DelayedCam", 1 s after the start).
    void DelayedCam();
    /// The raft has landed (called by the conveyor): the way on opens.
    void FinishArena();

    bool hasLanded() const { return landed_; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void DoArenaStart() override;
    void DoArenaEnd() override;

private:
    Routine HideSecondPart();
    void OnChestLanded();

    TweenManager* tweens_ = nullptr;
    RoutineHandle hideRoutine_;
    bool landed_ = false;
};

} // namespace br::game
