#pragma once
// The walkable mesh of the running scene and the crowd of agents that walk it.
//
// One NavigationWorld per World (add it with world.AddService<NavigationWorld>(world)); it puts
// itself into FramePhase::Navigation. Each frame it applies blocker changes to the mesh, steps the
// crowd and writes every agent's position back to its object.
//
// The mesh is tiled and kept in a tile cache so that blockers (NavMeshObstacle) can cut boxes out
// of it and put them back at run time without a rebuild of the level.
#include "platform/core/SystemRegistry.h"
#include "platform/core/World.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace br {

class NavMeshAgent;
class NavMeshObstacle;
class NavMeshCache;
struct NavGeometry;

/// How the walkable mesh is cut from the level's geometry. Every field is part of the cache key.
struct NavBuildSettings {
    float cellSize = 0.3f;         ///< horizontal voxel size, world units [> 0]
    float cellHeight = 0.2f;       ///< vertical voxel size, world units [> 0]
    float agentHeight = 2.0f;      ///< headroom an agent needs, world units [> 0]
    /// Clearance the mesh keeps from walls and props, world units [>= 0]. Agents wider than this
    /// brush against walls; blockers are grown by the same amount.
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.4f;    ///< highest step an agent walks up, world units [>= 0]
    float agentMaxSlope = 45.0f;   ///< steepest walkable ground, degrees [0, 90)
    int tileSize = 48;             ///< cells along a tile's side [16, 240]
    float maxSimplificationError = 1.3f; ///< how far mesh edges may stray from the voxel outline, cells
};

struct NavWorldSettings {
    NavBuildSettings build;
    int maxAgents = 256;           ///< crowd capacity, fixed for the world's life [>= 1]
    /// Widest agent the crowd serves, world units [> 0]; also sets how far from the mesh an agent
    /// may stand and still be placed on it (twice this across, 1.5 times up and down).
    float maxAgentRadius = 1.0f;
    int maxObstacles = 256;        ///< blocker boxes at once (a long blocker takes several)
};

class NavigationWorld final : public FrameSystem {
public:
    static constexpr const char* kSystemName = "NavigationWorld";

    explicit NavigationWorld(World& world, NavWorldSettings settings = {});
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    void Step(FramePhase phase) override;

    /// Replaces the walkable mesh with one built from `geometry` (or taken from the cache when
    /// the same geometry and settings were built before). Agents and blockers that are enabled
    /// rejoin the new mesh. On failure the world has no mesh and `error` says why, naming `sceneName`.
    bool Build(const NavGeometry& geometry, const std::string& sceneName, std::string& error);
    /// Drops the mesh; agents stay registered and rejoin when a mesh is built.
    void Clear();
    bool hasMesh() const;
    /// Whether the last successful Build came from the cache rather than from the geometry.
    bool lastBuildFromCache() const { return lastFromCache_; }

    /// Where built meshes are remembered. The default is an in-memory cache (a reloaded scene
    /// builds once per run); null turns caching off.
    void SetCache(std::unique_ptr<NavMeshCache> cache);
    NavMeshCache* cache() const { return cache_.get(); }

    const NavWorldSettings& settings() const { return settings_; }
    World& world() const { return world_; }

    // --- Queries --------------------------------------------------------------------------------
    /// The point of the mesh nearest to `position` within `maxDistance` (horizontally and
    /// vertically), or false when there is none.
    bool SamplePosition(const glm::vec3& position, float maxDistance, glm::vec3& result) const;
    /// The corners of the shortest walkable path from `from` to `to` (both snapped to the mesh).
    /// A goal that cannot be reached gives the path to the nearest reachable point and `complete`
    /// false. Returns false when either end is off the mesh.
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                       bool* complete = nullptr) const;

    /// Agents currently in the crowd (enabled, with a mesh to stand on).
    int crowdAgentCount() const;
    /// Blocker boxes currently cut out of the mesh.
    int carvedObstacleCount() const;

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;
    struct Impl;

    // Agent side, called by NavMeshAgent.
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    bool Join(NavMeshAgent& agent, const glm::vec3& position);
    void Leave(NavMeshAgent& agent);
    bool RequestDestination(NavMeshAgent& agent, const glm::vec3& target, glm::vec3& snapped);
    void RequestVelocity(NavMeshAgent& agent, const glm::vec3& velocity);
    void ResetRequest(NavMeshAgent& agent);
    bool WarpAgent(NavMeshAgent& agent, const glm::vec3& position, glm::vec3& placed);
    bool AgentOnMesh(const NavMeshAgent& agent) const;
    void ReadAgent(const NavMeshAgent& agent, glm::vec3* velocity, glm::vec3* desired, float* remaining,
                   bool* pathReady) const;

    // Blocker side, called by NavMeshObstacle.
    void Register(NavMeshObstacle& obstacle);
    void Unregister(NavMeshObstacle& obstacle);

    void SyncObstacles();
    void StepAgentsBefore();
    void StepAgentsAfter(float dt);
    void RejoinAll();

    World& world_;
    NavWorldSettings settings_;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<NavMeshCache> cache_;
    // Enabled agents and blockers; each leaves in its OnDisable. A leaver's place goes to the last
    // one in: that order decides which crowd slot each agent takes on a rebuilt mesh.
    SystemRegistry<NavMeshAgent> agents_{0, SystemRegistry<NavMeshAgent>::Joining::NextVisit,
                                         SystemRegistry<NavMeshAgent>::Leaving::SwapLast};
    SystemRegistry<NavMeshObstacle> obstacles_{0, SystemRegistry<NavMeshObstacle>::Joining::NextVisit,
                                               SystemRegistry<NavMeshObstacle>::Leaving::SwapLast};
    std::vector<std::uint32_t> pendingRemovals_; ///< carved boxes waiting for room in the request queue
    bool lastFromCache_ = false;
};

/// Builds the walkable mesh of the scene now in `world` from its active NavMeshSource components.
/// Called by the scene loader once the scene's objects exist. A scene without sources has no mesh
/// and is not an error. On failure returns false and `error` names the scene and the reason.
bool BuildNavMesh(World& world, std::string& error);

} // namespace br
