/*
 * Supplies the hooks Detour's tile cache calls: a compressor that copies bytes unchanged, an
 * allocator for short-lived build data, and a callback that marks finished polygons. The mesh
 * builder stores layers through the same compressor, so both sides must agree on the byte form.
 */
#include "platform/nav/internal/DetourPlugins.h"

#include "platform/nav/internal/NavMeshBuilder.h"

#include <DetourNavMeshBuilder.h>

#include <cstdlib>
#include <cstring>

namespace br::navdetail {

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

// Ends the life of every pointer handed out so far. The block is kept for reuse, while overflow
// goes back to the heap.
void LinearAllocator::reset() {
    top_ = 0;
    for (void* p : overflow_) std::free(p);
    overflow_.clear();
}

void* LinearAllocator::alloc(const size_t size) {
    // Rounds up to a multiple of 16 (1 gives 16, 17 gives 32), so the next offset stays a multiple
    // of 16 too.
    const std::size_t aligned = (size + 15) & ~static_cast<std::size_t>(15);
    // `top_` never exceeds the block size, so this subtraction cannot wrap.
    if (block_.size() - top_ >= aligned) {
        void* p = block_.data() + top_;
        top_ += aligned;
        return p;
    }
    void* p = std::malloc(aligned);
    if (p) {
        overflow_.push_back(p);
        // Not cleared by reset, so it counts across builds.
        ++overflowTotal_;
    }
    return p;
}

void LinearAllocator::free(void* /*ptr*/) {
    // Everything goes at the next reset, block and overflow alike.
}

// Runs before Detour packs a tile's polygons. A polygon without kWalkFlag would be refused by the
// query and crowd filters.
void WalkableFlags::process(struct dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = kGroundArea;
        polyFlags[i] = kWalkFlag;
    }
}

} // namespace br::navdetail
