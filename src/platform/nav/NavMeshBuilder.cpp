#include "platform/nav/internal/NavMeshBuilder.h"

#include "platform/nav/NavMeshSource.h"
#include "platform/nav/internal/DetourPlugins.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace br::navdetail {

namespace {

// Keeps Recast's last error so a failed build can say why.
class BuildContext final : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<std::size_t>(std::max(len, 0)));
    }
};

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, HeightfieldDeleter>;
using CompactHeightfield = std::unique_ptr<rcCompactHeightfield, HeightfieldDeleter>;
using LayerSet = std::unique_ptr<rcHeightfieldLayerSet, HeightfieldDeleter>;

int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

int Log2(int v) {
    int r = 0;
    while ((1 << r) < v) ++r;
    return r;
}

std::string Describe(const char* what, float value) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %.3g is out of range", what, static_cast<double>(value));
    return buf;
}

bool CheckSettings(const NavBuildSettings& s, std::string& error) {
    if (!(s.cellSize > 0.0f)) error = Describe("cell size", s.cellSize);
    else if (!(s.cellHeight > 0.0f)) error = Describe("cell height", s.cellHeight);
    else if (!(s.agentHeight > 0.0f)) error = Describe("agent height", s.agentHeight);
    else if (!(s.agentRadius >= 0.0f)) error = Describe("agent radius", s.agentRadius);
    else if (!(s.agentMaxClimb >= 0.0f)) error = Describe("agent climb", s.agentMaxClimb);
    else if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f)) error = Describe("agent slope", s.agentMaxSlope);
    else if (s.tileSize < 16 || s.tileSize > 240) error = Describe("tile size", static_cast<float>(s.tileSize));
    else return true;
    return false;
}

/// The voxel settings every tile is built with, in cells; each tile's bounds are set per tile.
rcConfig TileConfig(const NavBuildSettings& s) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = cfg.walkableRadius + 3; // erosion reads this far past the tile's edge
    cfg.width = s.tileSize + cfg.borderSize * 2;
    cfg.height = s.tileSize + cfg.borderSize * 2;
    return cfg;
}

/// The level's box and how it is cut into tiles.
struct TileGrid {
    float bmin[3] = {};
    float bmax[3] = {};
    int tilesW = 0, tilesH = 0;
    int tileBits = 0, polyBits = 0; ///< how Detour's 32-bit polygon refs are shared out
    float tileWorld = 0.0f;         ///< a tile's side, world units
    float border = 0.0f;            ///< how far past its edges a tile reads, world units
};

bool PlanGrid(const NavGeometry& geometry, const rcConfig& cfg, TileGrid& grid, std::string& error) {
    rcCalcBounds(geometry.vertices.data(), static_cast<int>(geometry.vertices.size() / 3), grid.bmin, grid.bmax);
    // Recast rounds every surface up to the next cell boundary above the origin. An origin a hair
    // above a whole number of cells puts ground at such heights (y = 0 above all) back within
    // that hair instead of a whole cell too high.
    grid.bmin[1] = std::floor(grid.bmin[1] / cfg.ch) * cfg.ch - cfg.ch + 0.05f * cfg.ch;

    int gridW = 0, gridH = 0;
    rcCalcGridSize(grid.bmin, grid.bmax, cfg.cs, &gridW, &gridH);
    const int ts = cfg.tileSize;
    grid.tilesW = (gridW + ts - 1) / ts;
    grid.tilesH = (gridH + ts - 1) / ts;
    // 32-bit polygon refs: tile bits + polygon bits must leave Detour its 10 salt bits.
    grid.tileBits = Log2(NextPow2(grid.tilesW * grid.tilesH * kLayersPerTile));
    if (grid.tileBits > 14) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "level of %.0f x %.0f units needs %d x %d tiles, more than the mesh can address",
                      static_cast<double>(grid.bmax[0] - grid.bmin[0]), static_cast<double>(grid.bmax[2] - grid.bmin[2]),
                      grid.tilesW, grid.tilesH);
        error = buf;
        return false;
    }
    grid.polyBits = 22 - grid.tileBits;
    grid.border = static_cast<float>(cfg.borderSize) * cfg.cs;
    grid.tileWorld = static_cast<float>(ts) * cfg.cs;
    return true;
}

/// Each triangle's footprint on the ground (x and z from, x and z to), so that a tile rasterises
/// only what covers it.
std::vector<float> TriangleFootprints(const NavGeometry& geometry) {
    const int ntris = static_cast<int>(geometry.triangleCount());
    std::vector<float> footprints(static_cast<std::size_t>(ntris) * 4);
    for (int t = 0; t < ntris; ++t) {
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
            const float* v = &geometry.vertices[static_cast<std::size_t>(geometry.triangles[static_cast<std::size_t>(t * 3 + k)]) * 3];
            lo[0] = std::min(lo[0], v[0]);
            lo[1] = std::min(lo[1], v[2]);
            hi[0] = std::max(hi[0], v[0]);
            hi[1] = std::max(hi[1], v[2]);
        }
        float* b = &footprints[static_cast<std::size_t>(t) * 4];
        b[0] = lo[0];
        b[1] = lo[1];
        b[2] = hi[0];
        b[3] = hi[1];
    }
    return footprints;
}

/// Lists reused from tile to tile.
struct TileScratch {
    std::vector<int> walk, block;     ///< triangles over the tile: ground, blockers
    std::vector<int> tris;            ///< vertex indices of one kind, as Recast reads them
    std::vector<unsigned char> areas; ///< Recast's area per triangle of `tris`
};

/// The tile at (tx, ty), grown by the border on every side.
void PlaceTile(const TileGrid& grid, int tx, int ty, rcConfig& cfg) {
    cfg.bmin[0] = grid.bmin[0] + static_cast<float>(tx) * grid.tileWorld - grid.border;
    cfg.bmin[1] = grid.bmin[1];
    cfg.bmin[2] = grid.bmin[2] + static_cast<float>(ty) * grid.tileWorld - grid.border;
    cfg.bmax[0] = grid.bmin[0] + static_cast<float>(tx + 1) * grid.tileWorld + grid.border;
    cfg.bmax[1] = grid.bmax[1];
    cfg.bmax[2] = grid.bmin[2] + static_cast<float>(ty + 1) * grid.tileWorld + grid.border;
}

// 1. Gather
void GatherTriangles(const NavGeometry& geometry, const std::vector<float>& footprints, const rcConfig& cfg,
                     TileScratch& scratch) {
    scratch.walk.clear();
    scratch.block.clear();
    const int ntris = static_cast<int>(geometry.triangleCount());
    for (int t = 0; t < ntris; ++t) {
        const float* b = &footprints[static_cast<std::size_t>(t) * 4];
        if (b[2] < cfg.bmin[0] || b[0] > cfg.bmax[0] || b[3] < cfg.bmin[2] || b[1] > cfg.bmax[2]) continue;
        (geometry.walkable[static_cast<std::size_t>(t)] ? scratch.walk : scratch.block).push_back(t);
    }
}

// 2. Rasterise
bool Rasterise(BuildContext& ctx, const NavGeometry& geometry, const rcConfig& cfg, TileScratch& scratch,
               Heightfield& solid, std::string& error) {
    solid.reset(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the heightfield";
        return false;
    }
    const int nverts = static_cast<int>(geometry.vertices.size() / 3);
    // Ground first, then blockers: where spans merge, the one rasterised last decides whether the
    // merged top is walkable, and the top of a wall must not be.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<int>& idx = pass == 0 ? scratch.walk : scratch.block;
        if (idx.empty()) continue;
        scratch.tris.clear();
        for (int t : idx)
            for (int k = 0; k < 3; ++k) scratch.tris.push_back(geometry.triangles[static_cast<std::size_t>(t * 3 + k)]);
        const int n = static_cast<int>(idx.size());
        scratch.areas.assign(static_cast<std::size_t>(n), RC_NULL_AREA);
        if (pass == 0)
            rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geometry.vertices.data(), nverts, scratch.tris.data(), n,
                                    scratch.areas.data());
        if (!rcRasterizeTriangles(&ctx, geometry.vertices.data(), nverts, scratch.tris.data(), scratch.areas.data(), n,
                                  *solid, cfg.walkableClimb)) {
            error = "could not rasterise the geometry: " + ctx.lastError;
            return false;
        }
    }
    return true;
}

// 3. Filter
void FilterSpans(BuildContext& ctx, const rcConfig& cfg, rcHeightfield& solid) {
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, solid);
}

// 4. Compact. The solid heightfield is freed once its open space is taken.
bool CompactOpenSpace(BuildContext& ctx, const rcConfig& cfg, Heightfield& solid, CompactHeightfield& chf,
                      std::string& error) {
    chf.reset(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        error = "could not build the compact heightfield: " + ctx.lastError;
        return false;
    }
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        error = "could not erode the walkable area: " + ctx.lastError;
        return false;
    }
    return true;
}

// 5. Layers
bool SplitLayers(BuildContext& ctx, const rcConfig& cfg, rcCompactHeightfield& chf, LayerSet& lset, std::string& error) {
    lset.reset(rcAllocHeightfieldLayerSet());
    if (!lset || !rcBuildHeightfieldLayers(&ctx, chf, cfg.borderSize, cfg.walkableHeight, *lset)) {
        error = "could not build the tile layers: " + ctx.lastError;
        return false;
    }
    return true;
}

// 6. Store. Layers past the meshes' per-column budget are dropped.
bool StoreLayers(const rcHeightfieldLayerSet& lset, int tx, int ty, PassThroughCompressor& compressor,
                 std::vector<std::vector<std::uint8_t>>& tiles, std::string& error) {
    const int nlayers = std::min(lset.nlayers, kLayersPerTile);
    for (int i = 0; i < nlayers; ++i) {
        const rcHeightfieldLayer* layer = &lset.layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        dtVcopy(header.bmin, layer->bmin);
        dtVcopy(header.bmax, layer->bmax);
        header.width = static_cast<unsigned char>(layer->width);
        header.height = static_cast<unsigned char>(layer->height);
        header.minx = static_cast<unsigned char>(layer->minx);
        header.maxx = static_cast<unsigned char>(layer->maxx);
        header.miny = static_cast<unsigned char>(layer->miny);
        header.maxy = static_cast<unsigned char>(layer->maxy);
        header.hmin = static_cast<unsigned short>(layer->hmin);
        header.hmax = static_cast<unsigned short>(layer->hmax);
        unsigned char* data = nullptr;
        int dataSize = 0;
        if (dtStatusFailed(
                dtBuildTileCacheLayer(&compressor, &header, layer->heights, layer->areas, layer->cons, &data, &dataSize))) {
            error = "could not store a tile layer";
            return false;
        }
        tiles.emplace_back(data, data + dataSize);
        dtFree(data);
    }
    return true;
}

/// Steps 1 to 6 for one tile; a tile that no ground covers adds nothing.
bool BuildTile(BuildContext& ctx, PassThroughCompressor& compressor, const NavGeometry& geometry,
               const std::vector<float>& footprints, int tx, int ty, rcConfig& cfg, const TileGrid& grid,
               TileScratch& scratch, BuiltMesh& out, std::string& error) {
    PlaceTile(grid, tx, ty, cfg);
    GatherTriangles(geometry, footprints, cfg, scratch);
    if (scratch.walk.empty()) return true;
    Heightfield solid;
    if (!Rasterise(ctx, geometry, cfg, scratch, solid, error)) return false;
    FilterSpans(ctx, cfg, *solid);
    CompactHeightfield chf;
    if (!CompactOpenSpace(ctx, cfg, solid, chf, error)) return false;
    LayerSet lset;
    if (!SplitLayers(ctx, cfg, *chf, lset, error)) return false;
    return StoreLayers(*lset, tx, ty, compressor, out.tiles, error);
}

/// What the tile cache and the mesh are set up with to take the stored layers.
void DescribeMesh(const TileGrid& grid, const rcConfig& cfg, const NavBuildSettings& s, BuiltMesh& out) {
    dtVcopy(out.cache.orig, grid.bmin);
    out.cache.cs = cfg.cs;
    out.cache.ch = cfg.ch;
    out.cache.width = cfg.tileSize;
    out.cache.height = cfg.tileSize;
    out.cache.walkableHeight = s.agentHeight;
    out.cache.walkableRadius = s.agentRadius;
    out.cache.walkableClimb = s.agentMaxClimb;
    out.cache.maxSimplificationError = s.maxSimplificationError;
    out.cache.maxTiles = grid.tilesW * grid.tilesH * kLayersPerTile;
    out.cache.maxObstacles = 0; // the navigation world sets its own capacity

    dtVcopy(out.mesh.orig, grid.bmin);
    out.mesh.tileWidth = grid.tileWorld;
    out.mesh.tileHeight = grid.tileWorld;
    out.mesh.maxTiles = 1 << grid.tileBits;
    out.mesh.maxPolys = 1 << grid.polyBits;
}

} // namespace

bool BuildTiles(const NavGeometry& geometry, const NavBuildSettings& s, BuiltMesh& out, std::string& error) {
    out = BuiltMesh{};
    if (!CheckSettings(s, error)) return false;
    if (!geometry.hasWalkable()) {
        error = "no walkable ground";
        return false;
    }
    rcConfig cfg = TileConfig(s);
    TileGrid grid;
    if (!PlanGrid(geometry, cfg, grid, error)) return false;
    const std::vector<float> footprints = TriangleFootprints(geometry);

    BuildContext ctx;
    PassThroughCompressor compressor;
    TileScratch scratch;
    for (int ty = 0; ty < grid.tilesH; ++ty)
        for (int tx = 0; tx < grid.tilesW; ++tx)
            if (!BuildTile(ctx, compressor, geometry, footprints, tx, ty, cfg, grid, scratch, out, error)) return false;
    if (out.tiles.empty()) {
        error = "the ground leaves no walkable area (too small, too steep or too cramped for the agent)";
        return false;
    }
    DescribeMesh(grid, cfg, s, out);
    return true;
}

} // namespace br::navdetail
