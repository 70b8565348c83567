#pragma once
// Counts the heap allocations a program makes, for `allocs_per_*` benchmark counters: those made
// through operator new and those made through the C heap (malloc, calloc, realloc and the aligned
// ones), which is where SQLite, Recast/Detour, Bullet's C parts, Mesa and SDL get their memory.
// Counting only operator new would report a frame that mallocs a thousand times as free.
//
// Put BR_DEFINE_ALLOC_COUNTER() in exactly one .cpp of a benchmark executable; read the count with
// br::bench::AllocationCount() before and after the measured work.
//
// How: the program defines malloc and its family, which glibc lets a program do (its own
// functions and every shared library then call the program's). They count and hand over to
// glibc's allocator under its internal names, so every block still comes from, and goes back
// to, the one allocator. operator new goes straight to that allocator too, so a block is counted
// once, as C++ or as C.
//
// Where they come from: with BR_ALLOC_TRACE=N in the environment, the first N allocations after
// br::bench::ArmAllocationTrace() (which a benchmark calls once its warm-up is over, and
// StopAllocationTrace() ends after its measured loop) each print
// their kind, size and call stack on standard error (execinfo's backtrace; build with
// -rdynamic or read the addresses with addr2line for names). Unset, arming does nothing.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

// The replaced operators pair glibc's malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

extern "C" {
void* __libc_malloc(std::size_t n);
void* __libc_calloc(std::size_t count, std::size_t n);
void* __libc_realloc(void* p, std::size_t n);
void* __libc_memalign(std::size_t alignment, std::size_t n);
void __libc_free(void* p);
}

namespace br::bench {
/// Blocks from operator new and from the C heap, counted apart so that a test can tell them apart.
inline std::atomic<std::size_t>& CppAllocationCounter() {
    static std::atomic<std::size_t> count{0};
    return count;
}
inline std::atomic<std::size_t>& CAllocationCounter() {
    static std::atomic<std::size_t> count{0};
    return count;
}
inline std::size_t CppAllocationCount() { return CppAllocationCounter().load(std::memory_order_relaxed); }
inline std::size_t CAllocationCount() { return CAllocationCounter().load(std::memory_order_relaxed); }
/// Every allocation, of either kind.
inline std::size_t AllocationCount() { return CppAllocationCount() + CAllocationCount(); }

/// Stacks still to print; 0 when the trace is off or spent.
inline std::atomic<long>& AllocationTraceBudget() {
    static std::atomic<long> budget{0};
    return budget;
}
/// Starts the BR_ALLOC_TRACE trace, if asked for, from the next allocation on.
inline void ArmAllocationTrace() {
    const char* wanted = std::getenv("BR_ALLOC_TRACE");
    if (!wanted || std::atol(wanted) <= 0) return;
    void* frame[1];
    backtrace(frame, 1); // its first call loads the unwinder, which allocates: not in the trace
    AllocationTraceBudget().store(std::atol(wanted), std::memory_order_relaxed);
}
/// Ends the trace (after the measured loop), whatever is left of its budget.
inline void StopAllocationTrace() { AllocationTraceBudget().store(0, std::memory_order_relaxed); }
/// Called by every counted allocation. The stack printer itself may allocate; those are skipped.
inline void TraceAllocation(const char* kind, std::size_t bytes) {
    if (AllocationTraceBudget().load(std::memory_order_relaxed) <= 0) return;
    static thread_local bool inside = false;
    if (inside) return;
    inside = true;
    if (AllocationTraceBudget().fetch_sub(1, std::memory_order_relaxed) > 0) {
        char line[96];
        const int n = std::snprintf(line, sizeof line, "allocation (%s, %zu bytes):\n", kind, bytes);
        if (n > 0) {
            const ssize_t written = write(STDERR_FILENO, line, static_cast<std::size_t>(n));
            (void)written;
        }
        void* frames[40];
        backtrace_symbols_fd(frames, backtrace(frames, 40), STDERR_FILENO);
    }
    inside = false;
}
} // namespace br::bench

#define BR_DEFINE_ALLOC_COUNTER()                                                                  \
    extern "C" void* malloc(std::size_t n) noexcept {                                                       \
        ::br::bench::CAllocationCounter().fetch_add(1, std::memory_order_relaxed);                  \
        ::br::bench::TraceAllocation("malloc", n);        \
        return __libc_malloc(n);                                                                    \
    }                                                                                               \
    extern "C" void* calloc(std::size_t count, std::size_t n) noexcept {                                    \
        ::br::bench::CAllocationCounter().fetch_add(1, std::memory_order_relaxed);                  \
        ::br::bench::TraceAllocation("calloc", count * n);        \
        return __libc_calloc(count, n);                                                             \
    }                                                                                               \
    extern "C" void* realloc(void* p, std::size_t n) noexcept {                                             \
        ::br::bench::CAllocationCounter().fetch_add(1, std::memory_order_relaxed);                  \
        ::br::bench::TraceAllocation("realloc", n);        \
        return __libc_realloc(p, n);                                                                \
    }                                                                                               \
    extern "C" void* memalign(std::size_t alignment, std::size_t n) noexcept {                              \
        ::br::bench::CAllocationCounter().fetch_add(1, std::memory_order_relaxed);                  \
        ::br::bench::TraceAllocation("memalign", n);        \
        return __libc_memalign(alignment, n);                                                       \
    }                                                                                               \
    extern "C" void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept { return memalign(alignment, n); } \
    extern "C" int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept {              \
        void* p = memalign(alignment, n);                                                           \
        if (p == nullptr) return ENOMEM;                                                            \
        *out = p;                                                                                   \
        return 0;                                                                                   \
    }                                                                                               \
    extern "C" void free(void* p) noexcept { __libc_free(p); }                                              \
    void* operator new(std::size_t n) {                                                             \
        ::br::bench::CppAllocationCounter().fetch_add(1, std::memory_order_relaxed);                \
        ::br::bench::TraceAllocation("new", n);        \
        if (void* p = __libc_malloc(n ? n : 1)) return p;                                           \
        throw std::bad_alloc();                                                                     \
    }                                                                                               \
    void* operator new[](std::size_t n) { return operator new(n); }                                 \
    void* operator new(std::size_t n, std::align_val_t a) {                                        \
        ::br::bench::CppAllocationCounter().fetch_add(1, std::memory_order_relaxed);                \
        ::br::bench::TraceAllocation("new", n);        \
        if (void* p = __libc_memalign(static_cast<std::size_t>(a), n ? n : 1)) return p;            \
        throw std::bad_alloc();                                                                     \
    }                                                                                               \
    void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }          \
    void operator delete(void* p) noexcept { __libc_free(p); }                                      \
    void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }                         \
    void operator delete[](void* p) noexcept { __libc_free(p); }                                    \
    void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }                       \
    void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }                    \
    void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }       \
    void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }                  \
    void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
