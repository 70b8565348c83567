#pragma once
// How units find each other: which units stand inside my shapes, on my target layers, and can be
// seen from my eye. Brains, attacks, weapons and blasts all ask a sensor; heroes and enemies tell
// each other apart only through the layers their sensors look for.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

#include <glm/glm.hpp>

#include <vector>

namespace br {
class Collider;
class PhysicsWorld;
}

namespace br::game {

class BaseSensorPrimitive;
class UnitCore;

/// A sensor's result. The units in it live at least until the end of the frame in which the list
/// was filled; nobody keeps the list (or its pointers) beyond the call that received it.
using UnitList = std::vector<UnitCore*>;

class UnitSensor : public Behaviour {
    BR_COMPONENT(UnitSensor)
public:
    /// Height above a unit's feet that the eye must see: a wall lower than that does not hide it.
    static constexpr float kSightHeight = 1.0f;

    static void Describe(TypeBuilder<UnitSensor>& t) {
        t.Field("sortUnitsByDistance", &UnitSensor::sortUnitsByDistance);
        t.Field("limitHeight", &UnitSensor::limitHeight);
        t.Field("targetLayers", &UnitSensor::targetLayers);
        t.Field("lineOfSightBlockers", &UnitSensor::lineOfSightBlockers);
        t.Field("eyePosition", &UnitSensor::eyePosition);
    }

    bool sortUnitsByDistance = false; ///< nearest first (from the eye)
    bool limitHeight = false;         ///< ignore units standing higher than the eye
    LayerMask targetLayers;           ///< layers of the colliders the shapes look for
    LayerMask lineOfSightBlockers;    ///< layers that hide a unit from the eye
    Ref<GameObject> eyePosition;      ///< where sight and distance are measured from; default: this object

    /// Every shape on this object and below it, in hierarchy order, gathered on creation (a copy
    /// of a template gathers its own).
    std::vector<BaseSensorPrimitive*> sensorPrimitives;
    /// The eye position at the start of the last Sense.
    glm::vec3 pos{0.0f};

    /// Clears and refills the sensor's own list and returns it: valid until the next Sense of this
    /// sensor. Callers may remove entries from it while they use it.
    UnitList& Sense();
    /// -1 when x is nearer to `pos` than y, 1 when farther, 0 when equally far.
    int Compare(const UnitCore& x, const UnitCore& y) const;

    /// The list the last Sense returned.
    UnitList& unitList() { return unitList_; }

protected:
    void OnCreate() override;

private:
    /// A unit found by the last Sense, with its squared distance from `pos`.
    struct Found {
        float distance;
        UnitCore* unit;
    };
    static UnitCore* UnitOf(Collider& collider);
    bool CanSee(const glm::vec3& unitPosition) const;

    UnitList unitList_;
    std::vector<Found> found_; ///< beside unitList_ while it fills; sorted in its place
    PhysicsWorld* physics = nullptr; // services outlive every object of their world
};

} // namespace br::game
