#pragma once
// Internal to the navigation module: the small plug-ins Detour's tile cache asks its owner for.
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstddef>
#include <vector>

namespace br::navdetail {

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
