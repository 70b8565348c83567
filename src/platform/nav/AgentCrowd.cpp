#include "platform/nav/internal/AgentCrowd.h"

#include "platform/core/World.h"
#include "platform/math/MathUtil.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/internal/DetourMesh.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <vector>

namespace br::navdetail {

namespace {

/// A walk with no stopping distance ends this close to its goal: the crowd slows to a crawl on
/// the last stretch and would otherwise never call it done.
constexpr float kArriveDistance = 0.05f;
/// A hand move of an agent's object smaller than this (world units, squared) is float noise.
constexpr float kMovedSq = 1e-6f;
/// Longest a path follows a creeping goal before it is planned again, seconds.
constexpr double kReplanInterval = 1.0;
/// Largest goal move per request that slides the path's end rather than replanning, squared units.
constexpr float kCreepSq = 1.0f;

dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, float maxRadius) {
    dtCrowdAgentParams p{};
    p.radius = std::clamp(a.radius, 0.01f, maxRadius);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = a.isStopped ? 0.0f : std::max(a.speed, 0.0f);
    // How far an agent looks for others and for walls. The crowd's grid hands back only the first
    // 32 agents it finds in that square, in cell order rather than by distance, so in a packed
    // crowd a wider square can leave out the agents right next to this one (and costs more to
    // steer through). Eight radii still gives a head-on pair room to sidestep cleanly.
    p.collisionQueryRange = p.radius * 8.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS |
                    DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = kAvoidance;
    p.queryFilterType = 0;
    return p;
}

} // namespace

AgentCrowd::AgentCrowd(World& world, DetourMesh& mesh, const NavWorldSettings& settings,
                       Event<const std::string&>& refused)
    : world_(world), mesh_(mesh), settings_(settings), refused_(refused) {}

int AgentCrowd::inCrowd() const {
    int n = 0;
    agents_.ForEach([&n](const NavMeshAgent& a) { n += a.crowdIndex_ >= 0 ? 1 : 0; });
    return n;
}

void AgentCrowd::Clear() {
    agents_.ForEach([](NavMeshAgent& a) {
        a.crowdIndex_ = -1;
        a.mode_ = NavMeshAgent::Mode::Idle;
        a.arrived_ = false;
    });
}

void AgentCrowd::RejoinAll() {
    // A scene reloaded with more agents than the crowd starts with makes room once, up front.
    const int wanted = std::min(static_cast<int>(agents_.size()), settings_.agentLimit);
    if (wanted > mesh_.crowdCapacity()) mesh_.CreateCrowd(wanted, settings_.maxAgentRadius);
    agents_.ForEach([this](NavMeshAgent& a) { Join(a, a.transform().position()); });
}

void AgentCrowd::Register(NavMeshAgent& agent) {
    agents_.Add(agent);
    if (mesh_.ready()) Join(agent, agent.transform().position());
}

void AgentCrowd::Unregister(NavMeshAgent& agent) {
    Leave(agent);
    [[maybe_unused]] const bool was = agents_.Remove(agent);
    assert(was && "an agent leaves the navigation world it joined");
}

bool AgentCrowd::Join(NavMeshAgent& agent, const glm::vec3& position) {
    if (!mesh_.ready()) return false;
    Leave(agent);
    const dtCrowdAgentParams params = ParamsOf(agent, settings_.maxAgentRadius);
    int idx = mesh_.crowd->addAgent(V(position), &params);
    if (idx < 0 && mesh_.crowdCapacity() < settings_.agentLimit) {
        if (!Grow()) {
            Refuse(agent, "the crowd could not grow past " + std::to_string(mesh_.crowdCapacity()) + " agents");
            return false;
        }
        idx = mesh_.crowd->addAgent(V(position), &params);
    }
    if (idx < 0) {
        Refuse(agent, "the crowd is full (" + std::to_string(settings_.agentLimit) + " agents, the navigation world's limit)");
        return false;
    }
    agent.crowdIndex_ = idx;
    agent.mode_ = NavMeshAgent::Mode::Idle;
    agent.arrived_ = false;
    // The object stands where the agent was placed: on the mesh, or where it was if no mesh is near.
    const glm::vec3 placed = G(mesh_.crowd->getAgent(idx)->npos);
    agent.transform().SetPosition(placed);
    agent.lastWritten_ = placed;
    return true;
}

void AgentCrowd::Refuse(NavMeshAgent& agent, const std::string& why) {
    refused_.Raise("navigation: '" + agent.gameObject().name + "' cannot walk: " + why);
}

bool AgentCrowd::Grow() {
    // What each agent in the crowd is doing, read before the old crowd goes.
    struct Carried {
        NavMeshAgent* agent;
        glm::vec3 position, velocity;
    };
    std::vector<Carried> carried;
    carried.reserve(agents_.size());
    agents_.ForEach([&](NavMeshAgent& a) {
        if (a.crowdIndex_ < 0) return;
        const dtCrowdAgent* ag = mesh_.crowd->getAgent(a.crowdIndex_);
        carried.push_back({&a, G(ag->npos), G(ag->vel)});
        a.crowdIndex_ = -1;
    });
    const int capacity = std::min(std::max(mesh_.crowdCapacity(), 1) * 2, settings_.agentLimit);
    if (!mesh_.CreateCrowd(capacity, settings_.maxAgentRadius)) {
        // Detour could not make the larger one: fall back to the old size so the others walk on.
        if (!mesh_.CreateCrowd(std::max(static_cast<int>(carried.size()), 1), settings_.maxAgentRadius)) return false;
    }
    for (const Carried& c : carried) {
        NavMeshAgent& a = *c.agent;
        const dtCrowdAgentParams params = ParamsOf(a, settings_.maxAgentRadius);
        a.crowdIndex_ = mesh_.crowd->addAgent(V(c.position), &params);
        if (a.crowdIndex_ < 0) {
            a.mode_ = NavMeshAgent::Mode::Idle;
            Refuse(a, "the crowd could not take it back while growing");
            continue;
        }
        dtCrowdAgent* ag = mesh_.crowd->getEditableAgent(a.crowdIndex_);
        dtVcopy(ag->vel, V(c.velocity));
        if (a.mode_ == NavMeshAgent::Mode::Path && !a.arrived_) {
            glm::vec3 snapped;
            const dtPolyRef ref = mesh_.NearestDestination(a.destination_, snapped);
            if (ref && mesh_.crowd->requestMoveTarget(a.crowdIndex_, ref, V(snapped))) a.plannedAt_ = world_.time().time;
            else a.arrived_ = true;
        } else if (a.mode_ == NavMeshAgent::Mode::Velocity) {
            RequestVelocity(a, c.velocity);
        }
    }
    return mesh_.crowdCapacity() >= static_cast<int>(carried.size()) + 1;
}

void AgentCrowd::Leave(NavMeshAgent& agent) {
    if (agent.crowdIndex_ < 0) return;
    if (mesh_.crowd) mesh_.crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.mode_ = NavMeshAgent::Mode::Idle;
    agent.arrived_ = false;
}

bool AgentCrowd::RequestDestination(NavMeshAgent& agent, const glm::vec3& target, glm::vec3& snapped) {
    if (agent.crowdIndex_ < 0) return false;
    const dtCrowdAgent* ag = mesh_.crowd->getAgent(agent.crowdIndex_);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
    const dtPolyRef ref = mesh_.NearestDestination(target, snapped);
    if (!ref) return false;
    const double now = world_.time().time;
    dtCrowdAgent* edit = mesh_.crowd->getEditableAgent(agent.crowdIndex_);
    // A goal that only crept since the last plan (a chased unit, set every frame) slides the end
    // of the current path along the ground instead of planning afresh; a full plan now and then
    // keeps the route from drifting into a detour.
    if (agent.mode_ == NavMeshAgent::Mode::Path && !agent.arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        now - agent.plannedAt_ < kReplanInterval && dtVdist2DSqr(ag->targetPos, V(snapped)) < kCreepSq &&
        edit->corridor.moveTargetPosition(V(snapped), mesh_.query, &mesh_.filter) &&
        dtVdist2DSqr(edit->corridor.getTarget(), V(snapped)) < 1e-4f) {
        edit->targetRef = edit->corridor.getLastPoly();
        dtVcopy(edit->targetPos, V(snapped));
        return true;
    }
    if (!mesh_.crowd->requestMoveTarget(agent.crowdIndex_, ref, V(snapped))) return false;
    agent.plannedAt_ = now;
    return true;
}

void AgentCrowd::RequestVelocity(NavMeshAgent& agent, const glm::vec3& velocity) {
    if (agent.crowdIndex_ < 0) return;
    mesh_.crowd->requestMoveVelocity(agent.crowdIndex_, V(velocity));
    // A script's velocity takes hold at once rather than through the agent's acceleration.
    dtCrowdAgent* ag = mesh_.crowd->getEditableAgent(agent.crowdIndex_);
    dtVcopy(ag->vel, V(velocity));
    dtVcopy(ag->nvel, V(velocity));
    dtVcopy(ag->dvel, V(velocity));
    ag->desiredSpeed = glm::length(velocity);
}

void AgentCrowd::ResetRequest(NavMeshAgent& agent) {
    if (agent.crowdIndex_ >= 0) mesh_.crowd->resetMoveTarget(agent.crowdIndex_);
}

bool AgentCrowd::Warp(NavMeshAgent& agent, const glm::vec3& position, glm::vec3& placed) {
    if (agent.crowdIndex_ < 0) return false;
    const dtPolyRef ref = mesh_.Nearest(position, mesh_.crowd->getQueryHalfExtents(), placed);
    if (!ref) return false;
    mesh_.crowd->resetMoveTarget(agent.crowdIndex_);
    dtCrowdAgent* ag = mesh_.crowd->getEditableAgent(agent.crowdIndex_);
    ag->corridor.reset(ref, V(placed));
    ag->boundary.reset();
    ag->partial = false;
    ag->topologyOptTime = 0.0f;
    ag->targetReplanTime = 0.0f;
    ag->nneis = 0;
    ag->ncorners = 0;
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->disp, 0, 0, 0);
    dtVcopy(ag->npos, V(placed));
    ag->desiredSpeed = 0.0f;
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    agent.transform().SetPosition(placed);
    agent.lastWritten_ = placed;
    return true;
}

bool AgentCrowd::OnMesh(const NavMeshAgent& agent) const {
    return agent.crowdIndex_ >= 0 && mesh_.crowd->getAgent(agent.crowdIndex_)->state == DT_CROWDAGENT_STATE_WALKING;
}

void AgentCrowd::Read(const NavMeshAgent& agent, glm::vec3* velocity, glm::vec3* desired, float* remaining,
                      bool* pathReady) const {
    if (agent.crowdIndex_ < 0) {
        if (velocity) *velocity = glm::vec3(0.0f);
        if (desired) *desired = glm::vec3(0.0f);
        if (remaining) *remaining = 0.0f;
        if (pathReady) *pathReady = false;
        return;
    }
    const dtCrowdAgent* ag = mesh_.crowd->getAgent(agent.crowdIndex_);
    if (velocity) *velocity = G(ag->vel);
    if (desired) *desired = G(ag->dvel);
    const bool ready = ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    if (pathReady) *pathReady = ready;
    if (!remaining) return;
    if (agent.mode_ != NavMeshAgent::Mode::Path) {
        *remaining = 0.0f;
        return;
    }
    if (!ready) { // still planning: the straight line is all that is known
        *remaining = glm::distance(G(ag->npos), agent.destination_);
        return;
    }
    float d = 0.0f;
    const float* prev = ag->npos;
    for (int i = 0; i < ag->ncorners; ++i) {
        d += dtVdist(prev, &ag->cornerVerts[i * 3]);
        prev = &ag->cornerVerts[i * 3];
    }
    if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        d += dtVdist(prev, ag->corridor.getTarget());
    *remaining = d;
}

void AgentCrowd::StepBefore() {
    agents_.ForEach([this](NavMeshAgent& a) {
        if (a.crowdIndex_ < 0) return;
        const glm::vec3 at = a.transform().position();
        if (glm::dot(at - a.lastWritten_, at - a.lastWritten_) > kMovedSq) {
            glm::vec3 placed;
            if (Warp(a, at, placed)) {
                a.mode_ = NavMeshAgent::Mode::Idle;
                a.arrived_ = false;
            }
        }
        dtCrowdAgentParams p = ParamsOf(a, settings_.maxAgentRadius);
        if (a.mode_ == NavMeshAgent::Mode::Path && !a.arrived_ && a.stoppingDistance > 0.0f) {
            // The crowd only slows down on its last radius or two; brake early enough to come
            // to rest at the stopping distance rather than coast past it.
            float remaining = 0.0f;
            Read(a, nullptr, nullptr, &remaining, nullptr);
            const float room = std::max(remaining - a.stoppingDistance, 0.0f);
            p.maxSpeed = std::min(p.maxSpeed, std::sqrt(2.0f * p.maxAcceleration * room));
        }
        mesh_.crowd->updateAgentParameters(a.crowdIndex_, &p);
    });
}

void AgentCrowd::StepAfter(float dt) {
    agents_.ForEach([this, dt](NavMeshAgent& a) {
        if (a.crowdIndex_ < 0) return;
        const dtCrowdAgent* ag = mesh_.crowd->getAgent(a.crowdIndex_);
        if (a.mode_ == NavMeshAgent::Mode::Path && !a.arrived_) {
            if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
                a.arrived_ = true; // nowhere to go: stand
                mesh_.crowd->resetMoveTarget(a.crowdIndex_);
            } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
                float remaining = 0.0f;
                Read(a, nullptr, nullptr, &remaining, nullptr);
                if (remaining <= std::max(a.stoppingDistance, kArriveDistance)) {
                    a.arrived_ = true;
                    mesh_.crowd->resetMoveTarget(a.crowdIndex_);
                }
            }
        }
        const glm::vec3 pos = G(ag->npos);
        Transform& t = a.transform();
        t.SetPosition(pos);
        a.lastWritten_ = pos;
        if (a.updateRotation && dt > 0.0f) {
            const glm::vec3 flat(ag->vel[0], 0.0f, ag->vel[2]);
            if (glm::dot(flat, flat) > 1e-6f)
                t.SetRotation(math::RotateTowards(t.rotation(), math::LookRotation(flat), a.angularSpeed * dt));
        }
    });
}

void AgentCrowd::Replan() {
    agents_.ForEach([this](NavMeshAgent& a) {
        if (a.crowdIndex_ < 0 || a.mode_ != NavMeshAgent::Mode::Path || a.arrived_) return;
        glm::vec3 snapped;
        if (!RequestDestination(a, a.destination_, snapped)) a.arrived_ = true;
    });
}

} // namespace br::navdetail
