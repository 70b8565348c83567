#pragma once
// A secret path: a hidden side path off the main road (to a chest, a merchant or a shortcut),
// entered and left through one trigger zone on this object.
//
// The active hero passing the zone toggles the path (other units, and passes within 0.25 s of
// the last toggle, are ignored; the clock starts at 0, so nothing toggles in a level's first
// quarter second):
// - entering: the track follows this path with the main road's heading frozen (the camera keeps
//   its yaw), SecretEnteredEvent is raised (props below fade out, torches light, a special secret
//   picks its kind), and the colliders under activeCollidersParent take over from those under
//   deactiveCollidersParent;
// - leaving: the track goes back to the main road, SecretLeavedEvent (props fade back) and the
//   colliders swap back.
// The first entry only also shows the secret-found label over the hero, plays the secret-found
// and torch sounds and switches the HUD tally's icon to its found picture, for the kind current
// after the entered event. On its first frame the path registers its kind with the tally.
#include "course/SecretType.h"
#include "platform/camera/SmoothPath.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"

#include <vector>

namespace br::game {

class PartyView;
class SecretEvents;
class UnitCore;

class SecretPathCamController final : public Behaviour {
    BR_COMPONENT(SecretPathCamController)
public:
    using SecretType = game::SecretType;

    /// Seconds of game time after a toggle during which passes are ignored: a hero's collider
    /// touching the zone twice as it crosses must not enter and leave at once.
    static constexpr float kToggleCooldown = 0.25f;

    static void Describe(TypeBuilder<SecretPathCamController>& t);

    SecretType secretType = SecretType::Chest; ///< authored; a special secret rewrites it at entry
    bool isActive = false;                     ///< the party is on this path
    Ref<SmoothPath> path;                      ///< the path's curve, on this object, taken on creation
    Ref<GameObject> activeCollidersParent;     ///< authored: colliders enabled while on the path
    Ref<GameObject> deactiveCollidersParent;   ///< authored: colliders enabled while off it
    std::vector<Ref<Collider>> activeStateColliders;   ///< under activeCollidersParent, gathered on creation
    std::vector<Ref<Collider>> disabledStateColliders; ///< under deactiveCollidersParent, gathered on creation
    Event<> SecretEnteredEvent;
    Event<> SecretLeavedEvent;
    double timestamp = 0.0; ///< seconds of game time: the last toggle
    bool fistTime = true;   ///< until the first entry

    /// Applies isActive to the two collider sets.
    void UpdateColliders();
    /// A unit began touching the entrance zone.
    void OnPlayerCollision(UnitCore& unit);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    PartyView* party_ = nullptr; // services outlive every object of their world
    SecretEvents* events_ = nullptr;
    int visits_ = 0; ///< entries so far
};

} // namespace br::game
