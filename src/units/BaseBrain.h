#pragma once
// A unit's decision logic. The base looks for units with the brain's sensor at a throttled rate,
// picks one end of the result as the current target and announces every change of choice; then
// the derived brain decides where the unit goes. Brains never fire attacks: attacks sense and
// strike on their own.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "units/UnitSensor.h"

namespace br::game {

class UnitCore;
class UnitMover;

class BaseBrain : public Behaviour {
public:
    /// Which end of the sensor's result becomes the target.
    enum class LookPriority : int {
        Near = 0, ///< the first unit (the nearest when the sensor sorts)
        Far = 1,  ///< the last unit (the farthest when the sensor sorts)
    };

    template <class C> static void Describe(TypeBuilder<C>& t) {
        t.Field("lookPriority", &BaseBrain::lookPriority);
        t.Field("unitSensor", &BaseBrain::unitSensor);
        t.Field("sensorDelay", &BaseBrain::sensorDelay).Range(0.0, 1.0e4);
    }

    LookPriority lookPriority = LookPriority::Near;
    Ref<UnitSensor> unitSensor; ///< without one the brain never senses
    float sensorDelay = 0.1f;   ///< seconds between two target searches [>= 0]
    float currentSensorDelay = 0.0f; ///< countdown; 0 at the start, so the first frame searches

    /// (the new target, or null when there is none) whenever the chosen target changes; losing
    /// the target is announced once.
    Event<UnitCore*> UnitSensedEvent;
    /// The last announcement was that there is no target.
    bool isLastUnitNull = false;

    /// One throttled search; does nothing while sensing is blocked.
    virtual void SenseNearbyUnits();
    /// The derived brain's decision step, right after the search of every frame step.
    virtual void DoUpdate() = 0;

    /// The current target, or null.
    UnitCore* target() const;

protected:
    void OnCreate() override;
    void OnUpdate() final;

    /// While set no search happens and the target stays as it is (special moves).
    bool blockSensing = false;
    Ref<UnitCore> sensedTarget;
    Ref<UnitMover> mover; ///< on the same object, found on creation
};

} // namespace br::game

template <>
struct br::EnumNames<br::game::BaseBrain::LookPriority> {
    static constexpr std::pair<br::game::BaseBrain::LookPriority, const char*> members[] = {
        {br::game::BaseBrain::LookPriority::Near, "Near"}, {br::game::BaseBrain::LookPriority::Far, "Far"}};
};
