#pragma once
// Counts heap allocations made through operator new, for `allocs_per_*` benchmark counters.
//
// Put BR_DEFINE_ALLOC_COUNTER() in exactly one .cpp of a benchmark executable; read the count with
// br::bench::AllocationCount() before and after the measured work.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The replaced operators pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace br::bench {
inline std::atomic<std::size_t>& AllocationCounter() {
    static std::atomic<std::size_t> count{0};
    return count;
}
inline std::size_t AllocationCount() { return AllocationCounter().load(std::memory_order_relaxed); }
} // namespace br::bench

#define BR_DEFINE_ALLOC_COUNTER()                                                                  \
    void* operator new(std::size_t n) {                                                             \
        ::br::bench::AllocationCounter().fetch_add(1, std::memory_order_relaxed);                   \
        if (void* p = std::malloc(n ? n : 1)) return p;                                             \
        throw std::bad_alloc();                                                                     \
    }                                                                                               \
    void* operator new[](std::size_t n) { return operator new(n); }                                 \
    void* operator new(std::size_t n, std::align_val_t a) {                                        \
        ::br::bench::AllocationCounter().fetch_add(1, std::memory_order_relaxed);                   \
        std::size_t al = static_cast<std::size_t>(a);                                               \
        if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;                     \
        throw std::bad_alloc();                                                                     \
    }                                                                                               \
    void operator delete(void* p) noexcept { std::free(p); }                                        \
    void operator delete(void* p, std::size_t) noexcept { std::free(p); }                           \
    void operator delete[](void* p) noexcept { std::free(p); }                                      \
    void operator delete[](void* p, std::size_t) noexcept { std::free(p); }                         \
    void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }                      \
    void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
