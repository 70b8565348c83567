/*
 * Links a component to the object that owns it and forwards routines, delayed calls, time and
 * instantiation to that object's world. Forwarding needs a component already placed on an object,
 * whereas SetEnabled, isActiveAndEnabled and StartRoutine also accept one without an owner.
 */
#include "platform/core/Component.h"

#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace br {

// A copy carries the authored state only: it belongs to no object and has run no hook yet.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

const TypeInfo* Component::typeInfo() const { return TypeRegistry::Get().Find(typeName()); }

void Component::VisitRefs(RefVisitor& visitor) {
    if (const TypeInfo* info = typeInfo())
        for (auto& f : info->fields) f->VisitRefs(this, visitor);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

// The flag is stored even when no hook can run yet: hooks fire here only for a created component
// on an attached, active object. enabledCalled_ keeps OnEnable and OnDisable paired, and
// startQueued_ stops a second toggle from queueing the start again.
void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!owner_ || !owner_->attached() || !owner_->activeInHierarchy() || !created_) return;
    if (on && !enabledCalled_) {
        // Set before the hook runs, so an OnEnable that calls SetEnabled(false) still gets its
        // OnDisable.
        enabledCalled_ = true;
        OnEnable();
        if (!started_ && !startQueued_) {
            startQueued_ = true;
            owner_->world().startQueue_.push_back(id());
        }
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_ || !owner_->attached() || !owner_->activeInHierarchy()) return {};
    return world().routines().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() { world().routines().StopAllOf(*this); }

void Component::ScheduleInvoke(std::string name, float delay, void (*thunk)(Object*)) {
    world().delayedCalls().Schedule(*this, std::move(name), delay, thunk);
}
void Component::CancelInvoke(const std::string& name) { world().delayedCalls().Cancel(*this, name); }
bool Component::IsInvoking(const std::string& name) const { return world().delayedCalls().IsPending(*this, name); }

const Time& Component::time() const { return world().time(); }

GameObject& Component::Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                                   Transform* parent) const {
    return world().Instantiate(original, position, rotation, parent);
}

// Uses the object's own world, so this component's owner is not consulted.
void Component::Destroy(GameObject& object) const { object.world().Destroy(object); }

} // namespace br
