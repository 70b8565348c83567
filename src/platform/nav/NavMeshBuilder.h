#pragma once
// Internal to the navigation service: Recast voxelisation of level geometry into tile-cache
// layers, their (de)serialisation for the mesh cache, and the small Detour plug-ins the tile cache
// needs. Game code never includes this.
#include "platform/nav/NavigationWorld.h"

#include <DetourNavMesh.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstdint>
#include <string>
#include <vector>

namespace br::navdetail {

/// Flag of every walkable polygon: polygons with no flag never pass a query filter.
inline constexpr unsigned short kWalkFlag = 0x01;
inline constexpr unsigned char kGroundArea = 0;
/// Tile-cache layers per tile column that the meshes are sized for (bridges, overhangs).
inline constexpr int kLayersPerTile = 4;

struct BuiltMesh {
    dtNavMeshParams mesh{};
    dtTileCacheParams cache{};
    std::vector<std::vector<std::uint8_t>> tiles; ///< tile-cache layer blobs
};

/// Voxelises `geometry` tile by tile. False with a reason when nothing walkable comes out or the
/// level does not fit the mesh's addressing.
bool BuildTiles(const NavGeometry& geometry, const NavBuildSettings& settings, BuiltMesh& out, std::string& error);

void Serialize(const BuiltMesh& mesh, std::uint64_t key, std::vector<std::uint8_t>& out);
/// False for bytes that are not a mesh stored under `key` by this version of the game.
bool Deserialize(const std::vector<std::uint8_t>& bytes, std::uint64_t key, BuiltMesh& out);

/// The layers are small and rebuilt in memory only; compressing them buys nothing here.
struct PassThroughCompressor final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

/// Scratch memory for rebuilding one tile: a block reserved once and handed out in order, reset
/// before each tile. Requests past the block fall back to the heap and are freed at the reset.
class LinearAllocator final : public dtTileCacheAlloc {
public:
    explicit LinearAllocator(std::size_t capacity);
    ~LinearAllocator() override;
    LinearAllocator(const LinearAllocator&) = delete;
    LinearAllocator& operator=(const LinearAllocator&) = delete;
    void reset() override;
    void* alloc(const size_t size) override;
    void free(void* ptr) override;
    std::size_t overflowCount() const { return overflowTotal_; }

private:
    std::vector<unsigned char> block_;
    std::size_t top_ = 0;
    std::vector<void*> overflow_;
    std::size_t overflowTotal_ = 0;
};

/// Gives every polygon the tile cache builds the ground area and the walk flag.
struct WalkableFlags final : dtTileCacheMeshProcess {
    void process(struct dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

} // namespace br::navdetail
