#pragma once
// A walker on the walkable mesh. It owns its object's position while enabled: it plans and walks
// paths to destinations, or follows a velocity set by script, always staying on the mesh, and
// writes the result to the object after the crowd step of each frame.
//
// Deactivating the object takes the agent out of the crowd; reactivating puts it back where the
// object then is. Moving the object by hand while the agent is enabled counts as a Warp.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

#include <glm/glm.hpp>

namespace br {

class NavigationWorld;
namespace navdetail {
class AgentCrowd;
} // namespace navdetail

class NavMeshAgent : public Component {
    BR_COMPONENT(NavMeshAgent)
public:
    NavMeshAgent() = default;
    /// Copies the settings only: a copy (Instantiate) joins the crowd as an agent of its own.
    NavMeshAgent(const NavMeshAgent& other);

    static void Describe(TypeBuilder<NavMeshAgent>& t) {
        t.Field("speed", &NavMeshAgent::speed)
            .Field("angularSpeed", &NavMeshAgent::angularSpeed)
            .Field("acceleration", &NavMeshAgent::acceleration)
            .Field("radius", &NavMeshAgent::radius)
            .Field("height", &NavMeshAgent::height)
            .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
            .Field("updateRotation", &NavMeshAgent::updateRotation);
    }

    // Read by the crowd every frame, so scripts may change them at any time.
    float speed = 3.5f;            ///< top walking speed, world units per second [>= 0]
    float angularSpeed = 120.0f;   ///< body turn rate when updateRotation is on, degrees per second
    float acceleration = 8.0f;     ///< speed change per second, world units per second² [>= 0]
    float radius = 0.5f;           ///< body radius for avoiding other agents, world units [> 0]
    float height = 2.0f;           ///< body height, world units [> 0]
    /// The walk to a destination ends once the path left is this short, world units [>= 0].
    float stoppingDistance = 0.0f;
    /// Whether the agent turns its object toward where it walks. Off when a script does the turning.
    bool updateRotation = true;
    /// Keeps the path but stands still (the agent brakes at its acceleration).
    bool isStopped = false;

    /// Plans a path to the point of the mesh nearest `target` and walks it. False when the agent
    /// is not on the mesh or no mesh point is near `target`.
    bool SetDestination(const glm::vec3& target);
    /// Drops path, destination and script velocity; the agent brakes to a stop.
    void ResetPath();
    /// The agent moves along `velocity` (world units per second, sliding along walls) from this
    /// frame on, until SetDestination, ResetPath or Warp. The velocity applies at once.
    void SetVelocity(const glm::vec3& velocity);
    /// Places the agent at the mesh point nearest `position` at once, without walking, and drops
    /// its path. False (nothing changes) when no mesh point is near.
    bool Warp(const glm::vec3& position);

    glm::vec3 velocity() const;        ///< current velocity, world units per second
    glm::vec3 desiredVelocity() const; ///< where steering wants to go this frame, before inertia
    /// Length of the path left to walk; 0 without a path. When the path is longer than the agent's
    /// look-ahead the rest is counted as a straight line (a lower bound).
    float remainingDistance() const;
    /// Walking to a destination and not yet within the stopping distance.
    bool hasPath() const;
    /// The destination last set (snapped to the mesh), valid while hasDestination().
    glm::vec3 destination() const { return destination_; }
    bool hasDestination() const { return mode_ == Mode::Path; }
    /// In the crowd, standing on the mesh.
    bool isOnNavMesh() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class navdetail::AgentCrowd;
    enum class Mode : std::uint8_t { Idle, Path, Velocity };

    NavigationWorld* nav_ = nullptr;
    int crowdIndex_ = -1;              ///< slot in the crowd, -1 when out of it
    Mode mode_ = Mode::Idle;
    bool arrived_ = false;             ///< reached the stopping distance of destination_
    glm::vec3 destination_{0.0f};
    glm::vec3 lastWritten_{0.0f};      ///< world position written last frame, to notice hand moves
    double plannedAt_ = -1e9;          ///< game time of the last full path request
};

} // namespace br
