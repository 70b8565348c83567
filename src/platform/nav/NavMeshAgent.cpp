/*
 * The component's side of crowd walking: it forwards requests to the navigation world's crowd and
 * keeps the mode that says what the agent is doing. Requests change that mode only once the crowd
 * has been asked, and `arrived_` is only ever cleared here; raising it is left to the crowd, a
 * friend of the class.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/SystemLookup.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/nav/internal/AgentCrowd.h"

namespace br {

// `nav_`, `crowdIndex_` and the walking state keep their defaults, so the copy starts idle and
// outside the crowd.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : Component(o), speed(o.speed), angularSpeed(o.angularSpeed), acceleration(o.acceleration), radius(o.radius),
      height(o.height), stoppingDistance(o.stoppingDistance), updateRotation(o.updateRotation), isStopped(o.isStopped) {}

// May find no navigation world; the methods that use `nav_` therefore test it first.
void NavMeshAgent::OnCreate() { nav_ = FindSystem<NavigationWorld>(*this); }

void NavMeshAgent::OnEnable() {
    if (nav_) nav_->crowd().Register(*this);
}

// The destination is not resumed: after re-enabling, the agent idles until it gets a new request.
void NavMeshAgent::OnDisable() {
    if (nav_) nav_->crowd().Unregister(*this);
    mode_ = Mode::Idle;
    arrived_ = false;
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!nav_ || crowdIndex_ < 0) return false;
    // Asked again for where it already stands (brains repeat their goal every frame): stay put
    // rather than creep on with a fresh plan each frame.
    if (mode_ == Mode::Path && arrived_ && glm::distance(target, destination_) < 0.01f) return true;
    glm::vec3 snapped;
    // A refused target returns before any member changes, so an earlier walk keeps its mode and
    // destination.
    if (!nav_->crowd().RequestDestination(*this, target, snapped)) return false;
    mode_ = Mode::Path;
    arrived_ = false;
    destination_ = snapped;
    return true;
}

void NavMeshAgent::ResetPath() {
    if (nav_) nav_->crowd().ResetRequest(*this);
    mode_ = Mode::Idle;
    arrived_ = false;
}

void NavMeshAgent::SetVelocity(const glm::vec3& velocity) {
    // Outside the crowd the velocity is dropped, not kept for later.
    if (!nav_ || crowdIndex_ < 0) return;
    nav_->crowd().RequestVelocity(*this, velocity);
    mode_ = Mode::Velocity;
    arrived_ = false;
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (!nav_) return false;
    glm::vec3 placed;
    // On failure the mode and any current path state stay as they were.
    if (!nav_->crowd().Warp(*this, position, placed)) return false;
    mode_ = Mode::Idle;
    arrived_ = false;
    return true;
}

glm::vec3 NavMeshAgent::velocity() const {
    glm::vec3 v(0.0f);
    if (nav_) nav_->crowd().Read(*this, &v, nullptr, nullptr, nullptr);
    return v;
}

glm::vec3 NavMeshAgent::desiredVelocity() const {
    glm::vec3 v(0.0f);
    if (nav_) nav_->crowd().Read(*this, nullptr, &v, nullptr, nullptr);
    return v;
}

float NavMeshAgent::remainingDistance() const {
    // Zero also covers an agent that has arrived, so use hasPath to tell walking from standing.
    if (!nav_ || mode_ != Mode::Path || arrived_) return 0.0f;
    float d = 0.0f;
    nav_->crowd().Read(*this, nullptr, nullptr, &d, nullptr);
    return d;
}

bool NavMeshAgent::isOnNavMesh() const { return nav_ && nav_->crowd().OnMesh(*this); }

// Turns false on arrival, whereas hasDestination stays true until the mode changes.
bool NavMeshAgent::hasPath() const { return mode_ == Mode::Path && !arrived_; }

} // namespace br
