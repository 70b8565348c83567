#include "units/UnitSensor.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "units/BaseSensorPrimitive.h"
#include "units/UnitCore.h"

#include <algorithm>

namespace br::game {

namespace {
// Room for the crowd one sensor usually meets, so that the first busy fight does not grow it.
constexpr std::size_t kReservedUnits = 32;

float SquaredDistance(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}
} // namespace

void UnitSensor::OnCreate() {
    sensorPrimitives.clear();
    gameObject().GetComponentsInChildren(sensorPrimitives, true);
    if (!eyePosition) eyePosition = &gameObject();
    unitList_.reserve(kReservedUnits);
    found_.reserve(kReservedUnits);
    physics = world().service<PhysicsWorld>();
}

UnitCore* UnitSensor::UnitOf(Collider& collider) {
    // Only a collider on the unit's own object counts: a weapon or a sensor below a unit is not
    // the unit. The answer is kept on the collider (the unit core forgets it when it comes or goes).
    OwnerMemo& memo = collider.ownerMemo;
    if (!memo.known()) memo.Remember(collider.gameObject().GetComponent<UnitCore>());
    return static_cast<UnitCore*>(memo.owner());
}

UnitList& UnitSensor::Sense() {
    unitList_.clear();
    found_.clear();
    pos = eyePosition ? eyePosition->transform().position() : transform().position();
    for (BaseSensorPrimitive* shape : sensorPrimitives) {
        for (Collider* collider : shape->TestForOverlap(targetLayers)) {
            if (collider == nullptr) break;
            UnitCore* unit = UnitOf(*collider);
            if (unit == nullptr) continue;
            if (std::find(unitList_.begin(), unitList_.end(), unit) != unitList_.end()) continue;
            const glm::vec3 at = unit->transform().position();
            if (limitHeight && pos.y < at.y) continue;
            if (!CanSee(at)) continue;
            unitList_.push_back(unit);
            found_.push_back({SquaredDistance(pos, at), unit});
        }
    }
    if (sortUnitsByDistance && found_.size() > 1) {
        // Each distance is measured once, before the sort: the same comparisons as Compare's.
        std::sort(found_.begin(), found_.end(), [](const Found& x, const Found& y) { return x.distance < y.distance; });
        for (std::size_t i = 0; i < found_.size(); ++i) unitList_[i] = found_[i].unit;
    }
    return unitList_;
}

int UnitSensor::Compare(const UnitCore& x, const UnitCore& y) const {
    const float dx = SquaredDistance(pos, x.transform().position());
    const float dy = SquaredDistance(pos, y.transform().position());
    return dx < dy ? -1 : (dx > dy ? 1 : 0);
}

bool UnitSensor::CanSee(const glm::vec3& unitPosition) const {
    if (lineOfSightBlockers.bits == 0 || physics == nullptr) return true;
    RaycastHit hit;
    const glm::vec3 target = unitPosition + glm::vec3(0.0f, kSightHeight, 0.0f);
    return !physics->Linecast(pos, target, lineOfSightBlockers.bits, hit);
}

} // namespace br::game
