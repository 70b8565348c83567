#include "platform/nav/NavigationWorld.h"

#include "platform/core/Logger.h"
#include "platform/math/MathUtil.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSource.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace br {

using navdetail::kWalkFlag;

namespace {

constexpr int kQueryNodes = 2048;
/// Destinations may lie off the mesh (a formation slot inside a wall): search this far for the
/// nearest walkable point, world units per half axis.
constexpr float kDestinationSearch[3] = {4.0f, 4.0f, 4.0f};
/// A walk with no stopping distance ends this close to its goal: the crowd slows to a crawl on
/// the last stretch and would otherwise never call it done.
constexpr float kArriveDistance = 0.05f;
/// A hand move of an agent's object smaller than this (world units, squared) is float noise.
constexpr float kMovedSq = 1e-6f;
/// Longest a path follows a creeping goal before it is planned again, seconds.
constexpr double kReplanInterval = 1.0;
/// Largest goal move per request that slides the path's end rather than replanning, squared units.
constexpr float kCreepSq = 1.0f;
/// The crowd's avoidance setting every agent uses (index into the presets set up below).
constexpr unsigned char kAvoidance = 1;

const float* V(const glm::vec3& v) { return &v.x; }
glm::vec3 G(const float* f) { return {f[0], f[1], f[2]}; }

} // namespace

struct NavigationWorld::Impl {
    dtNavMesh* mesh = nullptr;
    dtTileCache* tiles = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    navdetail::PassThroughCompressor compressor;
    navdetail::LinearAllocator scratch{256 * 1024};
    navdetail::WalkableFlags flags;
    dtQueryFilter filter;
    std::vector<NavMeshAgent*> slots; ///< crowd index -> agent
    float tileWorld = 0.0f;
    int carved = 0;
    // The last destination snapped to the mesh: a squad handed one goal asks for the same point
    // once per agent per frame. Only good while the mesh stays as it was.
    bool goalCached = false;
    glm::vec3 goalAsked{0.0f}, goalSnapped{0.0f};
    dtPolyRef goalRef = 0;

    ~Impl() { Destroy(); }
    void Destroy() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeTileCache(tiles);
        dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        tiles = nullptr;
        mesh = nullptr;
        carved = 0;
        goalCached = false;
        std::fill(slots.begin(), slots.end(), nullptr);
    }

    bool Create(const navdetail::BuiltMesh& built, const NavWorldSettings& settings, std::string& error) {
        Destroy();
        mesh = dtAllocNavMesh();
        if (!mesh || dtStatusFailed(mesh->init(&built.mesh))) {
            error = "could not set up the navigation mesh";
            return false;
        }
        dtTileCacheParams tcp = built.cache;
        tcp.maxObstacles = settings.maxObstacles;
        tiles = dtAllocTileCache();
        if (!tiles || dtStatusFailed(tiles->init(&tcp, &scratch, &compressor, &flags))) {
            error = "could not set up the tile cache";
            return false;
        }
        std::vector<std::pair<int, int>> columns;
        for (const auto& t : built.tiles) {
            auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(t.size()), DT_ALLOC_PERM));
            if (!data) {
                error = "out of memory for tiles";
                return false;
            }
            std::memcpy(data, t.data(), t.size());
            dtCompressedTileRef ref = 0;
            if (dtStatusFailed(tiles->addTile(data, static_cast<int>(t.size()), DT_COMPRESSEDTILE_FREE_DATA, &ref))) {
                dtFree(data);
                error = "a stored tile was rejected";
                return false;
            }
            const dtCompressedTile* ct = tiles->getTileByRef(ref);
            columns.emplace_back(ct->header->tx, ct->header->ty);
        }
        std::sort(columns.begin(), columns.end());
        columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
        for (auto [tx, ty] : columns)
            if (dtStatusFailed(tiles->buildNavMeshTilesAt(tx, ty, mesh))) {
                error = "could not build the mesh tiles";
                return false;
            }
        int polys = 0;
        const dtNavMesh* cm = mesh;
        for (int i = 0; i < cm->getMaxTiles(); ++i)
            if (const dtMeshTile* tile = cm->getTile(i); tile && tile->header) polys += tile->header->polyCount;
        if (polys == 0) {
            error = "the ground leaves no walkable area (too small, too steep or too cramped for the agent)";
            return false;
        }
        query = dtAllocNavMeshQuery();
        if (!query || dtStatusFailed(query->init(mesh, kQueryNodes))) {
            error = "could not set up path queries";
            return false;
        }
        crowd = dtAllocCrowd();
        if (!crowd || !crowd->init(settings.maxAgents, settings.maxAgentRadius, mesh)) {
            error = "could not set up the crowd";
            return false;
        }
        // Presets from coarse to fine; finer sampling steers round others better and costs more.
        dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
        const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
        for (int i = 0; i < 4; ++i) {
            p.velBias = 0.5f;
            p.adaptiveDivs = presets[i][0];
            p.adaptiveRings = presets[i][1];
            p.adaptiveDepth = presets[i][2];
            crowd->setObstacleAvoidanceParams(i, &p);
        }
        filter.setIncludeFlags(kWalkFlag);
        filter.setExcludeFlags(0);
        crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
        slots.assign(static_cast<std::size_t>(settings.maxAgents), nullptr);
        tileWorld = built.mesh.tileWidth;
        return true;
    }

    dtPolyRef Nearest(const glm::vec3& p, const float* ext, glm::vec3& out) const {
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusFailed(query->findNearestPoly(V(p), ext, &filter, &ref, nearest)) || !ref) return 0;
        out = G(nearest);
        return ref;
    }

    dtPolyRef NearestDestination(const glm::vec3& target, glm::vec3& out) {
        if (!goalCached || target != goalAsked) {
            goalRef = Nearest(target, kDestinationSearch, goalSnapped);
            goalAsked = target;
            goalCached = true;
        }
        out = goalSnapped;
        return goalRef;
    }
};

NavigationWorld::NavigationWorld(World& world, NavWorldSettings settings)
    : world_(world), settings_(settings), impl_(std::make_unique<Impl>()),
      cache_(std::make_unique<MemoryNavMeshCache>()) {
    settings_.maxAgents = std::max(settings_.maxAgents, 1);
    settings_.maxObstacles = std::max(settings_.maxObstacles, 1);
    if (!(settings_.maxAgentRadius > 0.0f)) settings_.maxAgentRadius = 1.0f;
    world_.AddSystem(FramePhase::Navigation, *this);
}

NavigationWorld::~NavigationWorld() {
    // The world tears objects down before services, so every agent and blocker has left by now.
    assert(agents_.empty() && obstacles_.empty());
    world_.RemoveSystem(FramePhase::Navigation, *this);
}

void NavigationWorld::SetCache(std::unique_ptr<NavMeshCache> cache) { cache_ = std::move(cache); }

bool NavigationWorld::hasMesh() const { return impl_->crowd != nullptr; }

int NavigationWorld::crowdAgentCount() const {
    int n = 0;
    agents_.ForEach([&n](const NavMeshAgent& a) { n += a.crowdIndex_ >= 0 ? 1 : 0; });
    return n;
}

int NavigationWorld::carvedObstacleCount() const { return impl_->carved; }

// --- Building ----------------------------------------------------------------------------------------

void NavigationWorld::Clear() {
    agents_.ForEach([](NavMeshAgent& a) {
        a.crowdIndex_ = -1;
        a.mode_ = NavMeshAgent::Mode::Idle;
        a.arrived_ = false;
    });
    obstacles_.ForEach([](NavMeshObstacle& o) {
        o.refs_.clear();
        o.cutStarted_ = false;
        o.outOfRoom_ = false;
    });
    pendingRemovals_.clear();
    impl_->Destroy();
    lastFromCache_ = false;
}

bool NavigationWorld::Build(const NavGeometry& geometry, const std::string& sceneName, std::string& error) {
    Clear();
    const std::string where = "scene '" + sceneName + "': walkable mesh: ";
    const std::uint64_t key = geometry.Hash(settings_.build);
    std::string why;
    navdetail::BuiltMesh built;
    std::vector<std::uint8_t> bytes;
    bool fromCache = cache_ && cache_->Load(key, bytes) && navdetail::Deserialize(bytes, key, built) &&
                     impl_->Create(built, settings_, why);
    if (!fromCache) {
        if (!navdetail::BuildTiles(geometry, settings_.build, built, why) || !impl_->Create(built, settings_, why)) {
            impl_->Destroy();
            error = where + why;
            return false;
        }
        if (cache_) {
            navdetail::Serialize(built, key, bytes);
            cache_->Store(key, bytes);
        }
    }
    lastFromCache_ = fromCache;
    RejoinAll();
    return true;
}

void NavigationWorld::RejoinAll() {
    agents_.ForEach([this](NavMeshAgent& a) { Join(a, a.transform().position()); });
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
    if (!impl_->query) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    glm::vec3 p;
    if (!impl_->Nearest(position, ext, p) || glm::distance(p, position) > maxDistance) return false;
    result = p;
    return true;
}

bool NavigationWorld::CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                                    bool* complete) const {
    corners.clear();
    if (!impl_->query) return false;
    glm::vec3 a, b;
    const dtPolyRef startRef = impl_->Nearest(from, impl_->crowd->getQueryHalfExtents(), a);
    const dtPolyRef endRef = impl_->Nearest(to, kDestinationSearch, b);
    if (!startRef || !endRef) return false;
    constexpr int kMaxPolys = 256;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    if (dtStatusFailed(impl_->query->findPath(startRef, endRef, V(a), V(b), &impl_->filter, polys, &npolys, kMaxPolys)) ||
        npolys == 0)
        return false;
    glm::vec3 end = b;
    if (polys[npolys - 1] != endRef) {
        float closest[3];
        impl_->query->closestPointOnPoly(polys[npolys - 1], V(b), closest, nullptr);
        end = G(closest);
    }
    if (complete) *complete = polys[npolys - 1] == endRef;
    float straight[kMaxPolys * 3];
    int n = 0;
    impl_->query->findStraightPath(V(a), V(end), polys, npolys, straight, nullptr, nullptr, &n, kMaxPolys);
    for (int i = 0; i < n; ++i) corners.push_back(G(&straight[i * 3]));
    return true;
}

// --- Agents ------------------------------------------------------------------------------------------

void NavigationWorld::Register(NavMeshAgent& agent) {
    agents_.Add(agent);
    if (hasMesh()) Join(agent, agent.transform().position());
}

void NavigationWorld::Unregister(NavMeshAgent& agent) {
    Leave(agent);
    [[maybe_unused]] const bool was = agents_.Remove(agent);
    assert(was && "an agent leaves the navigation world it joined");
}

static dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, float maxRadius) {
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

bool NavigationWorld::Join(NavMeshAgent& agent, const glm::vec3& position) {
    if (!hasMesh()) return false;
    Leave(agent);
    const dtCrowdAgentParams params = ParamsOf(agent, settings_.maxAgentRadius);
    const int idx = impl_->crowd->addAgent(V(position), &params);
    if (idx < 0) {
        Logger::Log("navigation: the crowd is full (" + std::to_string(settings_.maxAgents) + " agents); '" +
                        agent.gameObject().name + "' stays out of it",
                    LogLevel::Warning, &agent);
        return false;
    }
    impl_->slots[static_cast<std::size_t>(idx)] = &agent;
    agent.crowdIndex_ = idx;
    agent.mode_ = NavMeshAgent::Mode::Idle;
    agent.arrived_ = false;
    // The object stands where the agent was placed: on the mesh, or where it was if no mesh is near.
    const glm::vec3 placed = G(impl_->crowd->getAgent(idx)->npos);
    agent.transform().SetPosition(placed);
    agent.lastWritten_ = placed;
    return true;
}

void NavigationWorld::Leave(NavMeshAgent& agent) {
    if (agent.crowdIndex_ < 0) return;
    if (impl_->crowd) {
        impl_->crowd->removeAgent(agent.crowdIndex_);
        impl_->slots[static_cast<std::size_t>(agent.crowdIndex_)] = nullptr;
    }
    agent.crowdIndex_ = -1;
    agent.mode_ = NavMeshAgent::Mode::Idle;
    agent.arrived_ = false;
}

bool NavigationWorld::RequestDestination(NavMeshAgent& agent, const glm::vec3& target, glm::vec3& snapped) {
    if (agent.crowdIndex_ < 0) return false;
    const dtCrowdAgent* ag = impl_->crowd->getAgent(agent.crowdIndex_);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
    const dtPolyRef ref = impl_->NearestDestination(target, snapped);
    if (!ref) return false;
    const double now = world_.time().time;
    dtCrowdAgent* edit = impl_->crowd->getEditableAgent(agent.crowdIndex_);
    // A goal that only crept since the last plan (a chased unit, set every frame) slides the end
    // of the current path along the ground instead of planning afresh; a full plan now and then
    // keeps the route from drifting into a detour.
    if (agent.mode_ == NavMeshAgent::Mode::Path && !agent.arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        now - agent.plannedAt_ < kReplanInterval && dtVdist2DSqr(ag->targetPos, V(snapped)) < kCreepSq &&
        edit->corridor.moveTargetPosition(V(snapped), impl_->query, &impl_->filter) &&
        dtVdist2DSqr(edit->corridor.getTarget(), V(snapped)) < 1e-4f) {
        edit->targetRef = edit->corridor.getLastPoly();
        dtVcopy(edit->targetPos, V(snapped));
        return true;
    }
    if (!impl_->crowd->requestMoveTarget(agent.crowdIndex_, ref, V(snapped))) return false;
    agent.plannedAt_ = now;
    return true;
}

void NavigationWorld::RequestVelocity(NavMeshAgent& agent, const glm::vec3& velocity) {
    if (agent.crowdIndex_ < 0) return;
    impl_->crowd->requestMoveVelocity(agent.crowdIndex_, V(velocity));
    // A script's velocity takes hold at once rather than through the agent's acceleration.
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(agent.crowdIndex_);
    dtVcopy(ag->vel, V(velocity));
    dtVcopy(ag->nvel, V(velocity));
    dtVcopy(ag->dvel, V(velocity));
    ag->desiredSpeed = glm::length(velocity);
}

void NavigationWorld::ResetRequest(NavMeshAgent& agent) {
    if (agent.crowdIndex_ >= 0) impl_->crowd->resetMoveTarget(agent.crowdIndex_);
}

bool NavigationWorld::WarpAgent(NavMeshAgent& agent, const glm::vec3& position, glm::vec3& placed) {
    if (agent.crowdIndex_ < 0) return false;
    const dtPolyRef ref = impl_->Nearest(position, impl_->crowd->getQueryHalfExtents(), placed);
    if (!ref) return false;
    impl_->crowd->resetMoveTarget(agent.crowdIndex_);
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(agent.crowdIndex_);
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

bool NavigationWorld::AgentOnMesh(const NavMeshAgent& agent) const {
    return agent.crowdIndex_ >= 0 &&
           impl_->crowd->getAgent(agent.crowdIndex_)->state == DT_CROWDAGENT_STATE_WALKING;
}

void NavigationWorld::ReadAgent(const NavMeshAgent& agent, glm::vec3* velocity, glm::vec3* desired, float* remaining,
                                bool* pathReady) const {
    if (agent.crowdIndex_ < 0) {
        if (velocity) *velocity = glm::vec3(0.0f);
        if (desired) *desired = glm::vec3(0.0f);
        if (remaining) *remaining = 0.0f;
        if (pathReady) *pathReady = false;
        return;
    }
    const dtCrowdAgent* ag = impl_->crowd->getAgent(agent.crowdIndex_);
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

// --- Frame -------------------------------------------------------------------------------------------

void NavigationWorld::Step(FramePhase phase) {
    if (phase != FramePhase::Navigation || !hasMesh()) return;
    SyncObstacles();
    StepAgentsBefore();
    const float dt = world_.time().deltaTime;
    if (dt > 0.0f) impl_->crowd->update(dt, nullptr);
    StepAgentsAfter(dt);
}

void NavigationWorld::StepAgentsBefore() {
    agents_.ForEach([this](NavMeshAgent& a) {
        if (a.crowdIndex_ < 0) return;
        const glm::vec3 at = a.transform().position();
        if (glm::dot(at - a.lastWritten_, at - a.lastWritten_) > kMovedSq) {
            glm::vec3 placed;
            if (WarpAgent(a, at, placed)) {
                a.mode_ = NavMeshAgent::Mode::Idle;
                a.arrived_ = false;
            }
        }
        dtCrowdAgentParams p = ParamsOf(a, settings_.maxAgentRadius);
        if (a.mode_ == NavMeshAgent::Mode::Path && !a.arrived_ && a.stoppingDistance > 0.0f) {
            // The crowd only slows down on its last radius or two; brake early enough to come
            // to rest at the stopping distance rather than coast past it.
            float remaining = 0.0f;
            ReadAgent(a, nullptr, nullptr, &remaining, nullptr);
            const float room = std::max(remaining - a.stoppingDistance, 0.0f);
            p.maxSpeed = std::min(p.maxSpeed, std::sqrt(2.0f * p.maxAcceleration * room));
        }
        impl_->crowd->updateAgentParameters(a.crowdIndex_, &p);
    });
}

void NavigationWorld::StepAgentsAfter(float dt) {
    agents_.ForEach([this, dt](NavMeshAgent& a) {
        if (a.crowdIndex_ < 0) return;
        const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
        if (a.mode_ == NavMeshAgent::Mode::Path && !a.arrived_) {
            if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
                a.arrived_ = true; // nowhere to go: stand
                impl_->crowd->resetMoveTarget(a.crowdIndex_);
            } else if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
                float remaining = 0.0f;
                ReadAgent(a, nullptr, nullptr, &remaining, nullptr);
                if (remaining <= std::max(a.stoppingDistance, kArriveDistance)) {
                    a.arrived_ = true;
                    impl_->crowd->resetMoveTarget(a.crowdIndex_);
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

void NavigationWorld::Register(NavMeshObstacle& obstacle) { obstacles_.Add(obstacle); }

void NavigationWorld::Unregister(NavMeshObstacle& obstacle) {
    for (std::uint32_t ref : obstacle.refs_) pendingRemovals_.push_back(ref);
    obstacle.refs_.clear();
    [[maybe_unused]] const bool was = obstacles_.Remove(obstacle);
    assert(was && "a blocker leaves the navigation world it joined");
}

void NavigationWorld::SyncObstacles() {
    dtTileCache& tc = *impl_->tiles;
    bool changed = false;

    const NavBuildSettings& b = settings_.build;
    obstacles_.ForEach([&](NavMeshObstacle& obstacle) {
        NavMeshObstacle* o = &obstacle;
        const Transform& t = o->transform();
        const glm::vec3 center = t.TransformPoint(o->center);
        const glm::vec3 fwd = t.forward();
        const float yaw = std::atan2(fwd.x, fwd.z);
        // Grown by the agent radius: the tile cache cuts the raw box, and an agent's centre may
        // come right up to any cut edge.
        const glm::vec3 half =
            glm::abs(o->size * t.lossyScale()) * 0.5f + glm::vec3(b.agentRadius, b.agentMaxClimb, b.agentRadius);
        if (o->cutStarted_ && (glm::distance(center, o->cutCenter_) > 0.01f || glm::distance(half, o->cutHalf_) > 0.01f ||
                               std::abs(yaw - o->cutYaw_) > 0.01f)) {
            for (std::uint32_t ref : o->refs_) pendingRemovals_.push_back(ref);
            o->refs_.clear();
            o->cutStarted_ = false;
            o->outOfRoom_ = false;
        }
        if (!o->cutStarted_) {
            o->cutStarted_ = true;
            o->cutCenter_ = center;
            o->cutHalf_ = half;
            o->cutYaw_ = yaw;
            // Pieces no wider than half a tile keep each within the tiles one obstacle may touch.
            const float piece = impl_->tileWorld * 0.5f;
            const int nx = std::max(1, static_cast<int>(std::ceil(half.x * 2.0f / piece)));
            o->piecesZ_ = std::max(1, static_cast<int>(std::ceil(half.z * 2.0f / piece)));
            o->pieces_ = nx * o->piecesZ_;
            o->refs_.reserve(static_cast<std::size_t>(o->pieces_));
        }
        const int nx = o->pieces_ / o->piecesZ_;
        const int nz = o->piecesZ_;
        const glm::vec3 pieceHalf(o->cutHalf_.x / static_cast<float>(nx), o->cutHalf_.y,
                                  o->cutHalf_.z / static_cast<float>(nz));
        const glm::vec3 ax(std::cos(o->cutYaw_), 0.0f, -std::sin(o->cutYaw_)); // the box's local +x in the world
        const glm::vec3 az(std::sin(o->cutYaw_), 0.0f, std::cos(o->cutYaw_));
        while (!o->outOfRoom_ && static_cast<int>(o->refs_.size()) < o->pieces_) {
            const int k = static_cast<int>(o->refs_.size());
            const float ox = -o->cutHalf_.x + pieceHalf.x * (2.0f * static_cast<float>(k / nz) + 1.0f);
            const float oz = -o->cutHalf_.z + pieceHalf.z * (2.0f * static_cast<float>(k % nz) + 1.0f);
            const glm::vec3 c = o->cutCenter_ + ax * ox + az * oz;
            dtObstacleRef ref = 0;
            const dtStatus s = tc.addBoxObstacle(V(c), V(pieceHalf), o->cutYaw_, &ref);
            if (dtStatusFailed(s)) {
                // A full request queue empties with this frame's update; full obstacle slots do not.
                if (dtStatusDetail(s, DT_OUT_OF_MEMORY)) {
                    o->outOfRoom_ = true;
                    Logger::Log("navigation: no room for blocker '" + o->gameObject().name + "' (" +
                                    std::to_string(settings_.maxObstacles) + " boxes in use)",
                                LogLevel::Warning, o);
                }
                break;
            }
            o->refs_.push_back(ref);
            ++impl_->carved;
            changed = true;
        }
    });
    // Switched-off blockers and the old places of moved ones go in the same update as the new cuts.
    std::size_t kept = 0;
    for (std::uint32_t ref : pendingRemovals_) {
        const dtStatus s = tc.removeObstacle(ref);
        if (dtStatusDetail(s, DT_BUFFER_TOO_SMALL)) pendingRemovals_[kept++] = ref; // request queue full: next frame
        else {
            changed = true;
            if (dtStatusSucceed(s)) --impl_->carved;
        }
    }
    pendingRemovals_.resize(kept);

    if (!changed) return;

    // Each update rebuilds at most one tile; finish them all now so agents plan on the new mesh
    // this very frame.
    bool upToDate = false;
    for (int guard = 0; guard < 1024 && !upToDate; ++guard)
        if (dtStatusFailed(tc.update(0.0f, impl_->mesh, &upToDate))) break;
    impl_->goalCached = false; // the remembered goal's polygon may have been cut away

    agents_.ForEach([this](NavMeshAgent& a) {
        if (a.crowdIndex_ < 0 || a.mode_ != NavMeshAgent::Mode::Path || a.arrived_) return;
        glm::vec3 snapped;
        if (!RequestDestination(a, a.destination_, snapped)) a.arrived_ = true;
    });
}

} // namespace br
