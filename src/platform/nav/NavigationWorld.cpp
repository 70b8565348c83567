/*
 * Ties the Detour mesh, the agents' crowd and the blockers' cuts into one frame system. Build
 * fills the mesh from cached bytes or fresh tiles, then lets the agents join; BuildNavMesh feeds
 * it with geometry collected from the scene. Step then applies blocker changes, moves the crowd
 * and writes the results back, in that order. The crowd and the cutter hold references to the same
 * mesh object and settings, so Build and Clear refill or empty that object and never replace it.
 */
#include "platform/nav/NavigationWorld.h"

#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/internal/AgentCrowd.h"
#include "platform/nav/internal/DetourMesh.h"
#include "platform/nav/internal/MeshSerialization.h"
#include "platform/nav/internal/NavMeshBuilder.h"
#include "platform/nav/internal/ObstacleCutter.h"

#include <algorithm>
#include <cassert>

namespace br {

using navdetail::G;
using navdetail::kDestinationSearch;
using navdetail::V;

NavigationWorld::NavigationWorld(World& world, NavWorldSettings settings)
    : world_(world), settings_(settings), mesh_(std::make_unique<navdetail::DetourMesh>()),
      crowd_(std::make_unique<navdetail::AgentCrowd>(world, *mesh_, settings_, AgentRefused)),
      blockers_(std::make_unique<navdetail::ObstacleCutter>(*mesh_, settings_)),
      cache_(std::make_unique<MemoryNavMeshCache>()) {
    // The crowd and the cutter were handed settings_ by reference, so they see these corrected
    // values too. agentLimit is raised to at least maxAgents: 100 agents with a limit of 20 gives
    // a limit of 100.
    settings_.maxAgents = std::max(settings_.maxAgents, 1);
    settings_.agentLimit = std::max(settings_.agentLimit, settings_.maxAgents);
    settings_.maxObstacles = std::max(settings_.maxObstacles, 1);
    // Written as a negated comparison so that NaN also falls back to 1.
    if (!(settings_.maxAgentRadius > 0.0f)) settings_.maxAgentRadius = 1.0f;
    world_.AddSystem(FramePhase::Navigation, *this);
}

NavigationWorld::~NavigationWorld() {
    // The world tears objects down before services, so every agent and blocker has left by now.
    assert(crowd_->empty() && blockers_->empty());
    world_.RemoveSystem(FramePhase::Navigation, *this);
}

void NavigationWorld::SetCache(std::unique_ptr<NavMeshCache> cache) { cache_ = std::move(cache); }

bool NavigationWorld::hasMesh() const { return mesh_->ready(); }

int NavigationWorld::crowdAgentCount() const { return crowd_->inCrowd(); }

int NavigationWorld::crowdCapacity() const { return mesh_->crowdCapacity(); }

int NavigationWorld::carvedObstacleCount() const { return mesh_->carved; }

// --- Building ----------------------------------------------------------------------------------------

void NavigationWorld::Clear() {
    // Agents and blockers let go before the mesh does: a box reference kept past Destroy would
    // later be handed to a different tile cache.
    crowd_->Clear();
    blockers_->Clear();
    mesh_->Destroy();
    lastFromCache_ = false;
}

bool NavigationWorld::Build(const NavGeometry& geometry, const std::string& sceneName, std::string& error) {
    Clear();
    const std::string where = "scene '" + sceneName + "': walkable mesh: ";
    const std::uint64_t key = geometry.Hash(settings_.build);
    std::string why;
    navdetail::BuiltMesh built;
    std::vector<std::uint8_t> bytes;
    // A missing cache, a miss, unreadable bytes or a failed Create all lead to a fresh build
    // below.
    bool fromCache = cache_ && cache_->Load(key, bytes) && navdetail::Deserialize(bytes, key, built) &&
                     mesh_->Create(built, settings_, why);
    if (!fromCache) {
        if (!navdetail::BuildTiles(geometry, settings_.build, built, why) || !mesh_->Create(built, settings_, why)) {
            // A failed Create leaves the objects it had made, so they are dropped here to leave
            // the world without a mesh.
            mesh_->Destroy();
            error = where + why;
            return false;
        }
        // Stored only once Create has accepted the tiles, so a mesh that failed to set up is not
        // remembered.
        if (cache_) {
            navdetail::Serialize(built, key, bytes);
            cache_->Store(key, bytes);
        }
    }
    lastFromCache_ = fromCache;
    crowd_->RejoinAll();
    return true;
}

bool BuildNavMesh(World& world, std::string& error) {
    const std::string scene = world.activeSceneName().empty() ? "(unnamed)" : world.activeSceneName();
    NavGeometry geometry;
    std::string why;
    if (!CollectNavGeometry(world, geometry, why)) {
        error = "scene '" + scene + "': walkable mesh: " + why;
        return false;
    }
    NavigationWorld* nav = world.service<NavigationWorld>();
    // Checked before the service, so a scene with nothing to walk on succeeds even without one.
    // Clear drops the mesh of the scene before.
    if (geometry.empty()) {
        if (nav) nav->Clear();
        return true;
    }
    if (!nav) {
        error = "scene '" + scene + "': walkable mesh: the world has no navigation service";
        return false;
    }
    return nav->Build(geometry, scene, error);
}

// --- Queries -----------------------------------------------------------------------------------------

bool NavigationWorld::SamplePosition(const glm::vec3& position, float maxDistance, glm::vec3& result) const {
    if (!mesh_->query) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    glm::vec3 p;
    // The search box reaches further at its corners than maxDistance. With maxDistance 2, a point
    // offset by (1.5, 1.5, 0) is in the box but 2.12 away, and is refused.
    if (!mesh_->Nearest(position, ext, p) || glm::distance(p, position) > maxDistance) return false;
    result = p;
    return true;
}

bool NavigationWorld::CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                                    bool* complete) const {
    corners.clear();
    if (!mesh_->query) return false;
    glm::vec3 a, b;
    const dtPolyRef startRef = mesh_->Nearest(from, mesh_->crowd->getQueryHalfExtents(), a);
    const dtPolyRef endRef = mesh_->Nearest(to, kDestinationSearch, b);
    if (!startRef || !endRef) return false;
    constexpr int kMaxPolys = 256;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    if (dtStatusFailed(mesh_->query->findPath(startRef, endRef, V(a), V(b), &mesh_->filter, polys, &npolys, kMaxPolys)) ||
        npolys == 0)
        return false;
    glm::vec3 end = b;
    // When the goal is out of reach, or the route needs more than kMaxPolys polygons, the last
    // polygon is not the goal's. The end point moves onto that last polygon so the corners stay
    // within the route.
    if (polys[npolys - 1] != endRef) {
        float closest[3];
        mesh_->query->closestPointOnPoly(polys[npolys - 1], V(b), closest, nullptr);
        end = G(closest);
    }
    if (complete) *complete = polys[npolys - 1] == endRef;
    float straight[kMaxPolys * 3];
    int n = 0;
    mesh_->query->findStraightPath(V(a), V(end), polys, npolys, straight, nullptr, nullptr, &n, kMaxPolys);
    for (int i = 0; i < n; ++i) corners.push_back(G(&straight[i * 3]));
    return true;
}

// --- Frame -------------------------------------------------------------------------------------------

void NavigationWorld::Step(FramePhase phase) {
    if (phase != FramePhase::Navigation || !hasMesh()) return;
    // Cuts come first, so walks are planned again on the changed mesh before the crowd moves.
    if (blockers_->Sync()) crowd_->Replan();
    crowd_->StepBefore();
    const float dt = world_.time().deltaTime;
    // With time stopped the crowd stands still, yet blocker changes and the steps around the
    // update still run.
    if (dt > 0.0f) mesh_->crowd->update(dt, nullptr);
    crowd_->StepAfter(dt);
}

} // namespace br
