#pragma once
// The walkable mesh of the running scene and the crowd of agents that walk it.
//
// One NavigationWorld per World (add it with world.AddService<NavigationWorld>(world)); it puts
// itself into FramePhase::Navigation. Each frame it applies blocker changes to the mesh, steps the
// crowd and writes every agent's position back to its object.
//
// The mesh is tiled and kept in a tile cache so that blockers (NavMeshObstacle) can cut boxes out
// of it and put them back at run time without a rebuild of the level.
//
// Agents and blockers find the world when they are created; in a world without one they stay
// inert (platform/core/SystemLookup.h). Inside, the Detour objects (internal/DetourMesh.h), the
// agents' crowd (internal/AgentCrowd.h) and the blockers' cuts (internal/ObstacleCutter.h) each
// have a class of their own.
#include "platform/core/Event.h"
#include "platform/core/World.h"
#include "platform/nav/NavSettings.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace br {

class NavMeshAgent;
class NavMeshObstacle;
class NavMeshCache;
struct NavGeometry;

namespace navdetail {
struct DetourMesh;
class AgentCrowd;
class ObstacleCutter;
} // namespace navdetail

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
    /// How many agents the crowd has room for now (it grows as agents join; 0 without a mesh).
    int crowdCapacity() const;

    /// An agent could not join the crowd (the crowd is at settings().agentLimit, or Detour could
    /// not grow it) and stands still where it is. The argument says which agent and why, as one
    /// line for a person to read.
    Event<const std::string&> AgentRefused;
    /// Blocker boxes currently cut out of the mesh.
    int carvedObstacleCount() const;

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;
    // What agents and blockers go through, from enabling to disabling.
    navdetail::AgentCrowd& crowd() const { return *crowd_; }
    navdetail::ObstacleCutter& blockers() const { return *blockers_; }

    World& world_;
    NavWorldSettings settings_;
    std::unique_ptr<navdetail::DetourMesh> mesh_;
    std::unique_ptr<navdetail::AgentCrowd> crowd_;
    std::unique_ptr<navdetail::ObstacleCutter> blockers_;
    std::unique_ptr<NavMeshCache> cache_;
    bool lastFromCache_ = false;
};

/// Builds the walkable mesh of the scene now in `world` from its active NavMeshSource components.
/// Called by the scene loader once the scene's objects exist. A scene without sources has no mesh
/// and is not an error. On failure returns false and `error` names the scene and the reason.
bool BuildNavMesh(World& world, std::string& error);

} // namespace br
