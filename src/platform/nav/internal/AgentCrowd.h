#pragma once
// Internal to the navigation module: a navigation world's agents and their places in the Detour
// crowd. Agents join the crowd while enabled and a mesh is there; each frame, before the crowd
// steps, hand moves of their objects become warps and their settings reach the crowd, and after it
// walks that end are closed and positions (and turns) are written back to the objects.
#include "platform/core/Event.h"
#include "platform/core/SystemRegistry.h"
#include "platform/nav/NavSettings.h"

#include <glm/glm.hpp>

#include <string>

namespace br {
class NavMeshAgent;
class World;
} // namespace br

namespace br::navdetail {

struct DetourMesh;

class AgentCrowd {
public:
    /// `refused` hears of each agent that cannot join (NavigationWorld::AgentRefused).
    AgentCrowd(World& world, DetourMesh& mesh, const NavWorldSettings& settings, Event<const std::string&>& refused);
    AgentCrowd(const AgentCrowd&) = delete;
    AgentCrowd& operator=(const AgentCrowd&) = delete;

    /// An agent enabled: it joins the crowd at once when there is a mesh.
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    bool empty() const { return agents_.empty(); }
    /// Agents in the crowd (enabled, with a mesh to stand on).
    int inCrowd() const;

    /// The mesh is going: every agent is out of the crowd and stands idle.
    void Clear();
    /// A new mesh is there: every agent joins it where its object stands.
    void RejoinAll();

    bool Join(NavMeshAgent& agent, const glm::vec3& position);
    void Leave(NavMeshAgent& agent);
    bool RequestDestination(NavMeshAgent& agent, const glm::vec3& target, glm::vec3& snapped);
    void RequestVelocity(NavMeshAgent& agent, const glm::vec3& velocity);
    void ResetRequest(NavMeshAgent& agent);
    bool Warp(NavMeshAgent& agent, const glm::vec3& position, glm::vec3& placed);
    bool OnMesh(const NavMeshAgent& agent) const;
    void Read(const NavMeshAgent& agent, glm::vec3* velocity, glm::vec3* desired, float* remaining, bool* pathReady) const;

    /// Before the crowd steps.
    void StepBefore();
    /// After the crowd stepped `dt` seconds.
    void StepAfter(float dt);
    /// Blockers changed the mesh: every walk still under way plans again (or ends, when its goal
    /// is now out of reach).
    void Replan();

private:
    /// Replaces the full crowd with one twice as large (at most the agent limit), carrying every
    /// agent in it over with its walk. False when the crowd may not or cannot grow.
    bool Grow();
    void Refuse(NavMeshAgent& agent, const std::string& why);

    World& world_;
    DetourMesh& mesh_;
    const NavWorldSettings& settings_;
    Event<const std::string&>& refused_;
    // Each agent leaves in its OnDisable. A leaver's place goes to the last one in: that order
    // decides which crowd slot each agent takes on a rebuilt mesh.
    SystemRegistry<NavMeshAgent> agents_{0, SystemRegistry<NavMeshAgent>::Joining::NextVisit,
                                         SystemRegistry<NavMeshAgent>::Leaving::SwapLast};
};

} // namespace br::navdetail
