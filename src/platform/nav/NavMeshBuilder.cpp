#include "platform/nav/NavMeshBuilder.h"

#include "platform/nav/NavMeshSource.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

} // namespace

bool BuildTiles(const NavGeometry& geometry, const NavBuildSettings& s, BuiltMesh& out, std::string& error) {
    out = BuiltMesh{};
    if (!CheckSettings(s, error)) return false;
    if (!geometry.hasWalkable()) {
        error = "no walkable ground";
        return false;
    }
    const int nverts = static_cast<int>(geometry.vertices.size() / 3);
    const int ntris = static_cast<int>(geometry.triangleCount());
    float bmin[3], bmax[3];
    rcCalcBounds(geometry.vertices.data(), nverts, bmin, bmax);
    // Recast rounds every surface up to the next cell boundary above the origin. An origin a hair
    // above a whole number of cells puts ground at such heights (y = 0 above all) back within
    // that hair instead of a whole cell too high.
    bmin[1] = std::floor(bmin[1] / s.cellHeight) * s.cellHeight - s.cellHeight + 0.05f * s.cellHeight;

    int gridW = 0, gridH = 0;
    rcCalcGridSize(bmin, bmax, s.cellSize, &gridW, &gridH);
    const int ts = s.tileSize;
    const int tilesW = (gridW + ts - 1) / ts;
    const int tilesH = (gridH + ts - 1) / ts;
    // 32-bit polygon refs: tile bits + polygon bits must leave Detour its 10 salt bits.
    const int tileBits = Log2(NextPow2(tilesW * tilesH * kLayersPerTile));
    if (tileBits > 14) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "level of %.0f x %.0f units needs %d x %d tiles, more than the mesh can address",
                      static_cast<double>(bmax[0] - bmin[0]), static_cast<double>(bmax[2] - bmin[2]), tilesW, tilesH);
        error = buf;
        return false;
    }
    const int polyBits = 22 - tileBits;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = ts;
    cfg.borderSize = cfg.walkableRadius + 3; // erosion reads this far past the tile's edge
    cfg.width = ts + cfg.borderSize * 2;
    cfg.height = ts + cfg.borderSize * 2;

    // Triangle footprints, so each tile rasterises only what covers it.
    std::vector<float> triBounds(static_cast<std::size_t>(ntris) * 4);
    for (int t = 0; t < ntris; ++t) {
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
            const float* v = &geometry.vertices[static_cast<std::size_t>(geometry.triangles[static_cast<std::size_t>(t * 3 + k)]) * 3];
            lo[0] = std::min(lo[0], v[0]);
            lo[1] = std::min(lo[1], v[2]);
            hi[0] = std::max(hi[0], v[0]);
            hi[1] = std::max(hi[1], v[2]);
        }
        float* b = &triBounds[static_cast<std::size_t>(t) * 4];
        b[0] = lo[0];
        b[1] = lo[1];
        b[2] = hi[0];
        b[3] = hi[1];
    }

    BuildContext ctx;
    PassThroughCompressor compressor;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<int> walkIdx, blockIdx;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    const float tileWorld = static_cast<float>(ts) * cfg.cs;

    for (int ty = 0; ty < tilesH; ++ty) {
        for (int tx = 0; tx < tilesW; ++tx) {
            cfg.bmin[0] = bmin[0] + static_cast<float>(tx) * tileWorld - border;
            cfg.bmin[1] = bmin[1];
            cfg.bmin[2] = bmin[2] + static_cast<float>(ty) * tileWorld - border;
            cfg.bmax[0] = bmin[0] + static_cast<float>(tx + 1) * tileWorld + border;
            cfg.bmax[1] = bmax[1];
            cfg.bmax[2] = bmin[2] + static_cast<float>(ty + 1) * tileWorld + border;

            walkIdx.clear();
            blockIdx.clear();
            for (int t = 0; t < ntris; ++t) {
                const float* b = &triBounds[static_cast<std::size_t>(t) * 4];
                if (b[2] < cfg.bmin[0] || b[0] > cfg.bmax[0] || b[3] < cfg.bmin[2] || b[1] > cfg.bmax[2]) continue;
                (geometry.walkable[static_cast<std::size_t>(t)] ? walkIdx : blockIdx).push_back(t);
            }
            if (walkIdx.empty()) continue;

            std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
            if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
                error = "out of memory for the heightfield";
                return false;
            }
            // Ground first, then blockers: where spans merge, the one rasterised last decides
            // whether the merged top is walkable, and the top of a wall must not be.
            for (int pass = 0; pass < 2; ++pass) {
                const std::vector<int>& idx = pass == 0 ? walkIdx : blockIdx;
                if (idx.empty()) continue;
                tris.clear();
                for (int t : idx)
                    for (int k = 0; k < 3; ++k) tris.push_back(geometry.triangles[static_cast<std::size_t>(t * 3 + k)]);
                const int n = static_cast<int>(idx.size());
                areas.assign(static_cast<std::size_t>(n), RC_NULL_AREA);
                if (pass == 0)
                    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geometry.vertices.data(), nverts, tris.data(), n,
                                            areas.data());
                if (!rcRasterizeTriangles(&ctx, geometry.vertices.data(), nverts, tris.data(), areas.data(), n, *solid,
                                          cfg.walkableClimb)) {
                    error = "could not rasterise the geometry: " + ctx.lastError;
                    return false;
                }
            }
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

            std::unique_ptr<rcCompactHeightfield, HeightfieldDeleter> chf(rcAllocCompactHeightfield());
            if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
                error = "could not build the compact heightfield: " + ctx.lastError;
                return false;
            }
            solid.reset();
            if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
                error = "could not erode the walkable area: " + ctx.lastError;
                return false;
            }
            std::unique_ptr<rcHeightfieldLayerSet, HeightfieldDeleter> lset(rcAllocHeightfieldLayerSet());
            if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset)) {
                error = "could not build the tile layers: " + ctx.lastError;
                return false;
            }
            const int nlayers = std::min(lset->nlayers, kLayersPerTile);
            for (int i = 0; i < nlayers; ++i) {
                const rcHeightfieldLayer* layer = &lset->layers[i];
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
                if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer->heights, layer->areas, layer->cons,
                                                         &data, &dataSize))) {
                    error = "could not store a tile layer";
                    return false;
                }
                out.tiles.emplace_back(data, data + dataSize);
                dtFree(data);
            }
        }
    }
    if (out.tiles.empty()) {
        error = "the ground leaves no walkable area (too small, too steep or too cramped for the agent)";
        return false;
    }

    dtVcopy(out.cache.orig, bmin);
    out.cache.cs = cfg.cs;
    out.cache.ch = cfg.ch;
    out.cache.width = ts;
    out.cache.height = ts;
    out.cache.walkableHeight = s.agentHeight;
    out.cache.walkableRadius = s.agentRadius;
    out.cache.walkableClimb = s.agentMaxClimb;
    out.cache.maxSimplificationError = s.maxSimplificationError;
    out.cache.maxTiles = tilesW * tilesH * kLayersPerTile;
    out.cache.maxObstacles = 0; // the navigation world sets its own capacity

    dtVcopy(out.mesh.orig, bmin);
    out.mesh.tileWidth = tileWorld;
    out.mesh.tileHeight = tileWorld;
    out.mesh.maxTiles = 1 << tileBits;
    out.mesh.maxPolys = 1 << polyBits;
    return true;
}

// --- Cache format ------------------------------------------------------------------------------------

namespace {
constexpr std::uint32_t kMagic = 0x4d4e5242; // "BRNM"
constexpr std::uint32_t kFormat = 1;

template <class T> void Put(std::vector<std::uint8_t>& out, const T& v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

struct Reader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
    template <class T> bool Get(T& v) {
        if (bytes.size() - at < sizeof v) return false;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
        return true;
    }
};
} // namespace

void Serialize(const BuiltMesh& mesh, std::uint64_t key, std::vector<std::uint8_t>& out) {
    out.clear();
    Put(out, kMagic);
    Put(out, kFormat);
    Put(out, key);
    Put(out, mesh.mesh);
    Put(out, mesh.cache);
    Put(out, static_cast<std::uint32_t>(mesh.tiles.size()));
    for (const auto& t : mesh.tiles) {
        Put(out, static_cast<std::uint32_t>(t.size()));
        out.insert(out.end(), t.begin(), t.end());
    }
}

bool Deserialize(const std::vector<std::uint8_t>& bytes, std::uint64_t key, BuiltMesh& out) {
    Reader r{bytes};
    std::uint32_t magic = 0, format = 0, count = 0;
    std::uint64_t storedKey = 0;
    if (!r.Get(magic) || magic != kMagic || !r.Get(format) || format != kFormat || !r.Get(storedKey) ||
        storedKey != key || !r.Get(out.mesh) || !r.Get(out.cache) || !r.Get(count))
        return false;
    if (count == 0 || static_cast<int>(count) > out.cache.maxTiles) return false;
    out.tiles.assign(count, {});
    for (auto& t : out.tiles) {
        std::uint32_t size = 0;
        if (!r.Get(size) || size < sizeof(dtTileCacheLayerHeader) || bytes.size() - r.at < size) return false;
        t.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.at), bytes.begin() + static_cast<std::ptrdiff_t>(r.at + size));
        r.at += size;
        dtTileCacheLayerHeader header;
        std::memcpy(&header, t.data(), sizeof header);
        if (header.magic != DT_TILECACHE_MAGIC || header.version != DT_TILECACHE_VERSION) return false;
    }
    return r.at == bytes.size();
}

// --- Detour plug-ins ---------------------------------------------------------------------------------

dtStatus PassThroughCompressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                         const int maxCompressedSize, int* compressedSize) {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus PassThroughCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                           unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

LinearAllocator::LinearAllocator(std::size_t capacity) : block_(capacity) {}

LinearAllocator::~LinearAllocator() { reset(); }

void LinearAllocator::reset() {
    top_ = 0;
    for (void* p : overflow_) std::free(p);
    overflow_.clear();
}

void* LinearAllocator::alloc(const size_t size) {
    const std::size_t aligned = (size + 15) & ~static_cast<std::size_t>(15);
    if (block_.size() - top_ >= aligned) {
        void* p = block_.data() + top_;
        top_ += aligned;
        return p;
    }
    void* p = std::malloc(aligned);
    if (p) {
        overflow_.push_back(p);
        ++overflowTotal_;
    }
    return p;
}

void LinearAllocator::free(void* /*ptr*/) {
    // Everything goes at the next reset, block and overflow alike.
}

void WalkableFlags::process(struct dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = kGroundArea;
        polyFlags[i] = kWalkFlag;
    }
}

} // namespace br::navdetail
