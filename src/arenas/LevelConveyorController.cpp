/*
 * Runs the boat ride as one routine driven by two arena events: the start launches it, and the end
 * only clears the flag that the voyage loop tests. Departure and arrival slide the world until a
 * marker's world z is no longer greater than the raft's, while the voyage moves the looping pieces
 * alone. The speed reached in the departure is kept in speed_ and is where the arrival begins.
 */
#include "arenas/LevelConveyorController.h"

#include "arenas/ArenaEvents.h"
#include "arenas/BoatArena.h"
#include "arenas/Conveyable.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

#include <algorithm>

namespace br::game {

void LevelConveyorController::Describe(TypeBuilder<LevelConveyorController>& t) {
    t.Field("travelSpeed", &LevelConveyorController::travelSpeed).Range(0.0, 200.0);
    t.Field("boatArena", &LevelConveyorController::boatArena);
    t.Field("levelMesh", &LevelConveyorController::levelMesh);
    t.Field("midpoint", &LevelConveyorController::midpoint);
    t.Field("endpoint", &LevelConveyorController::endpoint);
    t.Field("raft", &LevelConveyorController::raft);
    t.Field("conveyableParent", &LevelConveyorController::conveyableParent);
}

void LevelConveyorController::OnCreate() {
    arenaEvents_ = world().service<ArenaEvents>();
    if (BoatArena* arena = boatArena.get()) {
        arena->ArenaStartedEvent.Subscribe(this, &LevelConveyorController::OnBoatArenaStarted);
        arena->ArenaEndedEvent.Subscribe(this, &LevelConveyorController::OnBoatArenaEnded);
    }
    conveyables.clear();
    if (GameObject* parent = conveyableParent.get()) {
        std::vector<Conveyable*> found;
        parent->GetComponentsInChildren(found, true);
        conveyables.assign(found.begin(), found.end());
    }
}

void LevelConveyorController::OnBoatArenaEnded() { conveying = false; }

void LevelConveyorController::OnBoatArenaStarted() {
    if (phase_ != Phase::Idle) return; // an arena starts once; a ride runs once
    conveyorRoutine = StartRoutine(ConveyorRoutine());
}

glm::vec3 LevelConveyorController::Step(float speed) const {
    // At speed 10 and a frame of 0.02 s this is (0, 0, -0.2).
    return glm::vec3(0.0f, 0.0f, -1.0f) * world().time().deltaTime * speed;
}

bool LevelConveyorController::AheadOfRaft(const Ref<GameObject>& marker) const {
    const GameObject* m = marker.get();
    const GameObject* r = raft.get();
    // An unset marker or raft counts as reached, so a loop waiting on it ends instead of running
    // on.
    return m && r && m->transform().position().z > r->transform().position().z;
}

void LevelConveyorController::SlideWorld(const glm::vec3& d, GameObject* marker, GameObject* otherMarker) {
    if (GameObject* scenery = levelMesh.get()) Conveyable::Slide(scenery->transform(), d);
    for (const Ref<Conveyable>& piece : conveyables)
        if (Conveyable* c = piece.get()) Conveyable::Slide(c->transform(), d);
    if (marker) Conveyable::Slide(marker->transform(), d);
    if (otherMarker) Conveyable::Slide(otherMarker->transform(), d);
    // The slide runs toward negative z, so the sign is flipped: a d.z of -0.2 adds 0.2.
    travelled_ += -d.z;
}

Routine LevelConveyorController::ConveyorRoutine() {
    // Raised while phase_ is still Idle, so a handler that reads phase() does not see Departure
    // yet.
    if (arenaEvents_) arenaEvents_->ConveyorStarted.Raise(*this);
    phase_ = Phase::Departure;
    speed_ = 0.0f;
    while (AheadOfRaft(midpoint)) {
        SlideWorld(Step(speed_), midpoint.get(), endpoint.get());
        // With travelSpeed 10 and frames of 0.02 s, k is 0.01 and the speed goes 0, 0.1, 0.199.
        // The clamp keeps a frame longer than 2 s from overshooting travelSpeed.
        const float k = std::clamp(world().time().deltaTime * kDepartureEasing, 0.0f, 1.0f);
        speed_ += (travelSpeed - speed_) * k;
        co_await NextFrame{};
    }
    phase_ = Phase::Voyage;
    while (conveying) {
        const glm::vec3 d = Step(travelSpeed);
        for (const Ref<Conveyable>& piece : conveyables)
            if (Conveyable* c = piece.get()) c->Convey(d);
        co_await NextFrame{};
    }
    phase_ = Phase::Arrival;
    while (AheadOfRaft(endpoint)) {
        // The midpoint is no longer passed, so it stays where the departure left it.
        SlideWorld(Step(speed_), endpoint.get(), nullptr);
        const float k = std::clamp(world().time().deltaTime * kArrivalEasing, 0.0f, 1.0f);
        speed_ += (0.0f - speed_) * k;
        co_await NextFrame{};
    }
    // Phase and speed are settled before the calls below, so a ConveyorStopped handler reads
    // Finished and 0.
    phase_ = Phase::Finished;
    speed_ = 0.0f;
    if (BoatArena* arena = boatArena.get()) arena->FinishArena();
    if (arenaEvents_) arenaEvents_->ConveyorStopped.Raise(*this);
}

} // namespace br::game
