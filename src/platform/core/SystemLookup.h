#pragma once
// How a component finds the frame system it works through (animators their AnimationSystem,
// colliders the PhysicsWorld, agents the NavigationWorld, ...).
//
// - A component looks its system up once, when it is created, and keeps it: systems are services,
//   and services outlive every object of their world. (One that only hands its system work now and
//   then, such as a camera-shake source, may look it up per call instead; it still asks on creation,
//   so that a missing system is reported.)
// - Systems are never installed behind the caller's back: which systems a world has, with which
//   settings and in which order they take their phase, is for whoever sets the world up. (A system
//   made by whichever component came first would take its phase slot in that order, while effects
//   must step after animators; physics and navigation need settings only the world's owner knows.)
// - A world without the system is not an error that stops anything. The lookup reports it, through
//   Logger at LogLevel::Error with the component as context, as
//       "<Component type> on '<object name>' stays inert: its world has no <System>"
//   and the component stays inert for the rest of its life: nothing steps it, it joins nothing,
//   and its calls that would need the system do nothing. Asked once per component, it reports
//   once per component.
// - S names itself with `static constexpr const char* kSystemName`.
#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace br {

/// Writes the missing-system report for `component` (see the top of this file).
void ReportMissingSystem(const Component& component, const char* systemName);

/// The world's system S for `component`, or null after reporting that it is missing. Call it once
/// per component, on creation.
template <class S> S* FindSystem(const Component& component) {
    S* system = component.world().template service<S>();
    if (!system) ReportMissingSystem(component, S::kSystemName);
    return system;
}

} // namespace br
