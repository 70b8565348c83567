#include "platform/core/Routine.h"

#include <array>
#include <new>
#include <vector>

namespace br::detail {
namespace {

// Frames up to 2 KiB are kept in 64-byte size classes once freed; larger ones go to the heap.
// Main thread only, like every routine.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;

struct FrameLists {
    std::array<std::vector<void*>, kClasses> free;
    ~FrameLists() {
        for (auto& list : free)
            for (void* p : list) ::operator delete(p);
    }
};

FrameLists& Lists() {
    // Process-wide: a routine's frame is allocated by its promise's operator new, which is told
    // only a size, before the routine knows its behaviour or its world.
    static FrameLists lists;
    return lists;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

} // namespace

void* AllocateRoutineFrame(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    auto& list = Lists().free[c];
    if (list.empty()) return ::operator new((c + 1) * kGranule);
    void* p = list.back();
    list.pop_back();
    return p;
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    auto& list = Lists().free[c];
    try {
        list.push_back(frame);
    } catch (...) { // no room to remember it: give it back
        ::operator delete(frame);
    }
}

} // namespace br::detail
