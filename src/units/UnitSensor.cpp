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
    physics = world().service<PhysicsWorld>();
}

UnitList& UnitSensor::Sense() {
    unitList_.clear();
    pos = eyePosition ? eyePosition->transform().position() : transform().position();
    for (BaseSensorPrimitive* shape : sensorPrimitives) {
        for (Collider* collider : shape->TestForOverlap(targetLayers)) {
            if (collider == nullptr) break;
            // Only a collider on the unit's own object counts: a weapon or a sensor below a unit
            // is not the unit.
            auto* unit = collider->gameObject().GetComponent<UnitCore>();
            if (unit == nullptr) continue;
            if (std::find(unitList_.begin(), unitList_.end(), unit) != unitList_.end()) continue;
            if (limitHeight && pos.y < unit->transform().position().y) continue;
            if (!CanSee(*unit)) continue;
            unitList_.push_back(unit);
        }
    }
    if (sortUnitsByDistance && unitList_.size() > 1)
        std::sort(unitList_.begin(), unitList_.end(),
                  [this](const UnitCore* x, const UnitCore* y) { return Compare(*x, *y) < 0; });
    return unitList_;
}

int UnitSensor::Compare(const UnitCore& x, const UnitCore& y) const {
    const float dx = SquaredDistance(pos, x.transform().position());
    const float dy = SquaredDistance(pos, y.transform().position());
    return dx < dy ? -1 : (dx > dy ? 1 : 0);
}

bool UnitSensor::CanSee(const UnitCore& unit) const {
    if (lineOfSightBlockers.bits == 0 || physics == nullptr) return true;
    RaycastHit hit;
    const glm::vec3 target = unit.transform().position() + glm::vec3(0.0f, kSightHeight, 0.0f);
    return !physics->Linecast(pos, target, lineOfSightBlockers.bits, hit);
}

} // namespace br::game
