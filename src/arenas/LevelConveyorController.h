#pragma once
// The boat ride's conveyor: the raft stays where it is and the world slides past it. The boat
// arena's start starts ConveyorRoutine; its end ends the looping phase. Every slide step moves an
// object by (0, 0, -1) x dt x speed along the object's own axes.
//
// - Departure: from speed 0, easing toward travelSpeed by dt x 0.5 per frame, the level scenery,
//   every conveyable (plainly, no looping) and both markers slide until the midpoint marker has
//   reached the raft (world z).
// - Voyage: while `conveying`, only the conveyables move, at travelSpeed, looping (Convey); the
//   level scenery stands still. Skipped when the arena ended during the departure.
// - Arrival: from the speed the departure left, easing toward 0 by dt x 0.1 per frame, the
//   scenery, the conveyables (plainly) and the endpoint marker slide until the endpoint has reached
//   the raft; then the boat arena's FinishArena. The slide left covers at most about ten seconds at
//   the arrival's starting speed, so the authored endpoint lies within that of the raft.
// The start and the landing are announced through the world's ArenaEvents.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace br::game {

class ArenaEvents;
class BoatArena;
class Conveyable;

class LevelConveyorController final : public Behaviour {
    BR_COMPONENT(LevelConveyorController)
public:
    enum class Phase : std::uint8_t { Idle, Departure, Voyage, Arrival, Finished };

    static constexpr float kDepartureEasing = 0.5f; ///< per second: the speed's approach to travelSpeed
    static constexpr float kArrivalEasing = 0.1f;   ///< per second: the speed's approach to 0

    static void Describe(TypeBuilder<LevelConveyorController>& t);

    float travelSpeed = 10.0f;          ///< world units per second of the slide at full speed
    Ref<BoatArena> boatArena;           ///< the arena whose start and end drive the ride
    Ref<GameObject> levelMesh;          ///< the level scenery that slides
    Ref<GameObject> midpoint;           ///< slid with the scenery; the departure ends at the raft
    Ref<GameObject> endpoint;           ///< slid with the scenery; the arrival ends at the raft
    Ref<GameObject> raft;               ///< stays where it is
    Ref<GameObject> conveyableParent;   ///< the looping pieces are at or below it
    /// Gathered on creation from conveyableParent and everything below it (inactive ones too).
    std::vector<Ref<Conveyable>> conveyables;
    bool conveying = true; ///< the looping phase runs; cleared by the arena's end

    /// The ride under way.
    RoutineHandle conveyorRoutine;

    void OnBoatArenaStarted();
    void OnBoatArenaEnded();

    Phase phase() const { return phase_; }
    /// World units per second of the scenery's slide in the departure and the arrival (kept
    /// through the voyage, when the scenery stands still and the loop runs at travelSpeed).
    float speed() const { return speed_; }
    /// World units the level scenery has slid so far.
    float travelled() const { return travelled_; }

protected:
    void OnCreate() override;

private:
    Routine ConveyorRoutine();
    /// One slide step of the scenery, the conveyables (plainly) and the given markers.
    void SlideWorld(const glm::vec3& d, GameObject* marker, GameObject* otherMarker);
    glm::vec3 Step(float speed) const;
    bool AheadOfRaft(const Ref<GameObject>& marker) const;

    ArenaEvents* arenaEvents_ = nullptr;
    Phase phase_ = Phase::Idle;
    float speed_ = 0.0f;
    float travelled_ = 0.0f;
};

} // namespace br::game
