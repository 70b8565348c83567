// Bullet frees and takes back small blocks all through a fight: a unit that stops walking settles
// into the broadphase's tree of still objects and moves back to the tree of moving ones when it
// walks on, and each move gives up tree nodes and asks for new ones. Left to malloc that is heap
// traffic every frame; here blocks up to 256 bytes come from per-size free lists that reach the
// heap only to grow, so a fight that has reached its high-water mark allocates nothing.
//
// Every block carries a 16-byte header (which keeps payloads 16-aligned) naming its size class, or
// marking a large block that went to the heap, so freeing needs nothing but the pointer.
//
// Bullet runs on the main thread only, so the lists take no lock.
#include "platform/physics/internal/EngineState.h"

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Free blocks stay poisoned, so a use after free inside Bullet is still caught.
#define BR_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define BR_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define BR_POOL_POISON(p, n) ((void)(p), (void)(n))
#define BR_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace br::physics_detail {
namespace {

constexpr std::size_t kHeader = 16;
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 16; // payloads up to kClasses * kGrain bytes
constexpr std::uint32_t kLarge = 0xFFFFFFFFu;
// Catches a block that did not come from here (one Bullet allocated before the pool went in).
constexpr std::uint32_t kMagic = 0xB7B7B7B7u;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct Header {
    std::uint32_t sizeClass;
    std::uint32_t magic;
    void* raw; ///< what the heap returned, for large blocks
};
static_assert(sizeof(Header) == kHeader);

struct FreeBlock {
    FreeBlock* next;
};

// Process-wide because Bullet's allocator hook is: one pool serves every physics world of the
// process. Trivially destructible and constant-initialised: Bullet objects that die during static
// destruction still find the lists intact.
struct Pool {
    FreeBlock* free[kClasses] = {};
    char* bump = nullptr;    ///< uncarved rest of the newest chunk
    char* bumpEnd = nullptr;
    void* chunks = nullptr;  ///< every chunk, linked through its first word, never returned
    std::uint64_t heapAllocations = 0;
    std::uint64_t inUse = 0;
};
constinit Pool gPool;

std::size_t SlotBytes(std::size_t sizeClass) { return kHeader + (sizeClass + 1) * kGrain; }

Header* HeaderOf(void* payload) { return reinterpret_cast<Header*>(static_cast<char*>(payload) - kHeader); }

char* CarveSlot(std::size_t bytes) {
    if (static_cast<std::size_t>(gPool.bumpEnd - gPool.bump) < bytes) {
        auto* chunk = static_cast<char*>(std::aligned_alloc(kHeader, kChunkBytes));
        if (!chunk) return nullptr;
        ++gPool.heapAllocations;
        *reinterpret_cast<void**>(chunk) = gPool.chunks;
        gPool.chunks = chunk;
        gPool.bump = chunk + kHeader; // the link word's slot
        gPool.bumpEnd = chunk + kChunkBytes;
        BR_POOL_POISON(gPool.bump, static_cast<std::size_t>(gPool.bumpEnd - gPool.bump));
    }
    char* slot = gPool.bump;
    gPool.bump += bytes;
    return slot;
}

void* PoolAlloc(std::size_t size, int alignment) {
    const std::size_t align = alignment > 0 ? static_cast<std::size_t>(alignment) : 1;
    if (align <= kHeader && size <= kClasses * kGrain) {
        const std::size_t sizeClass = size == 0 ? 0 : (size - 1) / kGrain;
        const std::size_t bytes = SlotBytes(sizeClass);
        char* slot;
        if (FreeBlock* f = gPool.free[sizeClass]) {
            slot = reinterpret_cast<char*>(f) - kHeader;
            BR_POOL_UNPOISON(slot, bytes);
            gPool.free[sizeClass] = f->next;
        } else {
            slot = CarveSlot(bytes);
            if (!slot) return nullptr;
            BR_POOL_UNPOISON(slot, bytes);
        }
        auto* h = reinterpret_cast<Header*>(slot);
        h->sizeClass = static_cast<std::uint32_t>(sizeClass);
        h->magic = kMagic;
        h->raw = nullptr;
        ++gPool.inUse;
        return slot + kHeader;
    }
    const std::size_t payloadAlign = align > kHeader ? align : kHeader;
    char* raw = static_cast<char*>(std::malloc(size + payloadAlign + kHeader));
    if (!raw) return nullptr;
    ++gPool.heapAllocations;
    const auto at = reinterpret_cast<std::uintptr_t>(raw + kHeader);
    char* payload = raw + kHeader + ((payloadAlign - at % payloadAlign) % payloadAlign);
    Header* h = HeaderOf(payload);
    h->sizeClass = kLarge;
    h->magic = kMagic;
    h->raw = raw;
    ++gPool.inUse;
    return payload;
}

void PoolFree(void* payload) {
    if (!payload) return;
    Header* h = HeaderOf(payload);
    if (h->magic != kMagic) std::abort(); // handing a foreign block to a free list would corrupt it
    --gPool.inUse;
    if (h->sizeClass == kLarge) {
        h->magic = 0;
        std::free(h->raw);
        return;
    }
    const std::size_t sizeClass = h->sizeClass;
    auto* f = static_cast<FreeBlock*>(payload);
    f->next = gPool.free[sizeClass];
    gPool.free[sizeClass] = f;
    BR_POOL_POISON(h, SlotBytes(sizeClass));
}

} // namespace

void InstallEnginePool() {
    // Once, before the first Bullet object, and never undone: a block must go back to the
    // allocator that gave it out.
    static const bool installed = [] {
        btAlignedAllocSetCustomAligned(&PoolAlloc, &PoolFree);
        return true;
    }();
    (void)installed;
}

} // namespace br::physics_detail

namespace br {

std::uint64_t PhysicsWorld::engineHeapAllocations() { return physics_detail::gPool.heapAllocations; }
std::uint64_t PhysicsWorld::engineBlocksInUse() { return physics_detail::gPool.inUse; }

} // namespace br
