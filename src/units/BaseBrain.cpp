/*
 * Runs the throttled target search and then the derived brain's DoUpdate, so a decision sees the
 * result of the same frame's search.
 */
#include "units/BaseBrain.h"

#include "platform/core/Time.h"
#include "units/UnitCore.h"
#include "units/UnitMover.h"

namespace br::game {

void BaseBrain::OnCreate() { mover = GetComponent<UnitMover>(); }

UnitCore* BaseBrain::target() const { return sensedTarget.get(); }

void BaseBrain::OnUpdate() {
    SenseNearbyUnits();
    DoUpdate();
}

void BaseBrain::SenseNearbyUnits() {
    if (!unitSensor || blockSensing) return;
    currentSensorDelay -= time().deltaTime;
    // With a delay of 0.1 and frames of 0.04 s, the countdown reads 0.06, 0.02, -0.02, so the
    // third frame searches.
    if (!(currentSensorDelay < 0.0f)) return;
    currentSensorDelay = sensorDelay;

    const UnitList& found = unitSensor->Sense();
    UnitCore* choice = nullptr;
    if (!found.empty()) choice = lookPriority == LookPriority::Near ? found.front() : found.back();

    if (choice == nullptr) {
        if (!isLastUnitNull) {
            UnitSensedEvent.Raise(nullptr);
            isLastUnitNull = true;
        }
    } else if (choice != sensedTarget.get()) { // a destroyed target reads as none here
        UnitSensedEvent.Raise(choice);
        isLastUnitNull = false;
    }
    // Stored after the announcement: a listener that calls target() still gets the previous one.
    sensedTarget = choice;
}

} // namespace br::game
