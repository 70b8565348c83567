/*
 * Turns stored tile layers into a live Detour mesh with path queries and a crowd, and finds the
 * mesh point nearest a position. Create runs in a fixed order, since the polygons need the cached
 * tiles, and the query and crowd need the mesh. When a step fails it returns false with `error`
 * set and keeps what it has allocated until the next Destroy, which Create itself calls first.
 */
#include "platform/nav/internal/DetourMesh.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace br::navdetail {

namespace {
constexpr int kQueryNodes = 2048;
} // namespace

// Users of the mesh go before the mesh. The null pointers make a second call harmless, and the
// cached goal is dropped because its polygon ref means nothing in another mesh.
void DetourMesh::Destroy() {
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
}

bool DetourMesh::Create(const BuiltMesh& built, const NavWorldSettings& settings, std::string& error) {
    Destroy();
    mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&built.mesh))) {
        error = "could not set up the navigation mesh";
        return false;
    }
    dtTileCacheParams tcp = built.cache;
    // The builder stores 0 here, so the capacity has to come from the world's settings.
    tcp.maxObstacles = settings.maxObstacles;
    tiles = dtAllocTileCache();
    if (!tiles || dtStatusFailed(tiles->init(&tcp, &scratch, &compressor, &flags))) {
        error = "could not set up the tile cache";
        return false;
    }
    std::vector<std::pair<int, int>> columns;
    for (const auto& t : built.tiles) {
        // The cache will release this buffer with dtFree, so it must come from dtAlloc and cannot
        // point into `built`.
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(t.size()), DT_ALLOC_PERM));
        if (!data) {
            error = "out of memory for tiles";
            return false;
        }
        std::memcpy(data, t.data(), t.size());
        dtCompressedTileRef ref = 0;
        if (dtStatusFailed(tiles->addTile(data, static_cast<int>(t.size()), DT_COMPRESSEDTILE_FREE_DATA, &ref))) {
            // Ownership passes to the cache only when addTile succeeds, so a rejected buffer is
            // still ours.
            dtFree(data);
            error = "a stored tile was rejected";
            return false;
        }
        const dtCompressedTile* ct = tiles->getTileByRef(ref);
        columns.emplace_back(ct->header->tx, ct->header->ty);
    }
    // One call builds every layer of a column, so each column is wanted once: layers at (0,0),
    // (0,0), (1,0) need two calls. Sorting comes first because std::unique only drops neighbours.
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    for (auto [tx, ty] : columns)
        if (dtStatusFailed(tiles->buildNavMeshTilesAt(tx, ty, mesh))) {
            error = "could not build the mesh tiles";
            return false;
        }
    int polys = 0;
    // Through a const pointer the call picks Detour's public getTile; the non-const overload is
    // private.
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
    if (!CreateCrowd(settings.maxAgents, settings.maxAgentRadius)) {
        error = "could not set up the crowd";
        return false;
    }
    filter.setIncludeFlags(kWalkFlag);
    filter.setExcludeFlags(0);
    tileWorld = built.mesh.tileWidth;
    return true;
}

// Replaces any crowd already there, along with its agents. `mesh` must be set up first; on failure
// `crowd` is left null.
bool DetourMesh::CreateCrowd(int capacity, float maxAgentRadius) {
    dtFreeCrowd(crowd);
    crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(capacity, maxAgentRadius, mesh)) {
        dtFreeCrowd(crowd);
        crowd = nullptr;
        return false;
    }
    // Presets from coarse to fine; finer sampling steers round others better and costs more.
    dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
    // Each row is divisions, rings, depth. Cost grows roughly with their product: 5*2*1 = 10 for
    // the first, 7*3*3 = 63 for the last.
    const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        p.velBias = 0.5f;
        p.adaptiveDivs = presets[i][0];
        p.adaptiveRings = presets[i][1];
        p.adaptiveDepth = presets[i][2];
        crowd->setObstacleAvoidanceParams(i, &p);
    }
    // The crowd plans with filters of its own, so setting `filter` in Create does not reach it.
    crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    return true;
}

dtPolyRef DetourMesh::Nearest(const glm::vec3& p, const float* ext, glm::vec3& out) const {
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with ref 0 when no polygon lies in the search box, hence the second
    // test. `out` is untouched when 0 is returned.
    if (dtStatusFailed(query->findNearestPoly(V(p), ext, &filter, &ref, nearest)) || !ref) return 0;
    out = G(nearest);
    return ref;
}

// Remembers the last target, so agents sent to one exact point share a single search. A miss is
// remembered too, so callers must check for ref 0 before using `out`.
dtPolyRef DetourMesh::NearestDestination(const glm::vec3& target, glm::vec3& out) {
    if (!goalCached || target != goalAsked) {
        goalRef = Nearest(target, kDestinationSearch, goalSnapped);
        goalAsked = target;
        goalCached = true;
    }
    out = goalSnapped;
    return goalRef;
}

} // namespace br::navdetail
