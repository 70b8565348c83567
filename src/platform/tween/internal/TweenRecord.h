#pragma once
// The pooled records behind tween and sequence handles, and what one tween record does to its
// target: reading the start, writing the value at a time. Owned and scheduled by TweenEngine.
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <limits>

namespace br::tween_detail {

inline constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
/// Slots of sequences carry this bit in handles, so one handle type addresses both pools.
inline constexpr std::uint32_t kSequenceBit = 0x80000000u;

enum class Target : std::uint8_t { Position, LocalPosition, Rotation, LocalRotation, Scale, Jump, Custom, Callback };

/// Where a tween inside a sequence stands, so that finished or unstarted tweens are not written
/// again on every frame.
enum class ChildState : std::uint8_t { Untouched, AtStart, Running, AtEnd };

struct Timeline {
    std::uint32_t generation = 1;
    std::uint32_t epoch = 0; ///< bumped by every restart, rewind, completion and kill
    bool live = false;
    bool playing = true;
    bool started = false; ///< the delay is over and the start values are known
    bool complete = false;
    bool autoKill = true;
    bool unscaled = false;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    int requestedLoops = 1; ///< loops as set, restored by Restart after a Complete of an infinite tween
    float duration = 0.0f;
    float delay = 0.0f;
    float delayLeft = 0.0f;
    float elapsed = 0.0f;
    ObjectId link;
    TweenCallback onComplete;
    TweenCallback onUpdate;

    float Span() const {
        return loops < 0 ? std::numeric_limits<float>::infinity() : duration * static_cast<float>(loops);
    }
};

struct TweenRecord : Timeline {
    Target target = Target::Position;
    std::int8_t axis = -1; ///< one component (0 x, 1 y, 2 z) or -1 for the whole vector
    RotateMode rotateMode = RotateMode::Fast;
    bool relative = false;
    bool hasFrom = false;
    bool resolved = false; ///< a and b are known (at start, or at once for From())
    bool targetLost = false;
    ChildState childState = ChildState::Untouched;
    glm::vec4 given{0.0f}; ///< the value passed at creation (end, or offset when relative)
    glm::vec4 from{0.0f};
    glm::vec4 a{0.0f}; ///< start, in the working form (a quaternion for Fast rotations)
    glm::vec4 b{0.0f}; ///< end
    float jumpPower = 0.0f;
    int jumps = 1;
    ObjectId object;
    Getter get;
    Setter set;
    // Place in a sequence.
    std::uint32_t parent = kNone;
    std::uint32_t prev = kNone;
    std::uint32_t next = kNone;
    float seqStart = 0.0f;
};

struct SequenceRecord : Timeline {
    std::uint32_t first = kNone;
    std::uint32_t last = kNone;
    float lastInsert = 0.0f;
    float localTime = 0.0f;
    int loopIndex = 0;
    bool locked = false; ///< children sorted by start time; no more placing
};

// What a tween does to its target. Resolve and ApplyAt return false when the target is gone; a
// callback record has no target and always succeeds.

/// Fixes the start and end values (the current value or the From value, and the end or the
/// offset), once, when the tween starts.
bool Resolve(TweenRecord& r);
/// Writes the value at `elapsed` seconds (all loops counted) into the target.
bool ApplyAt(TweenRecord& r, float elapsed);
/// From(): the value given becomes the start and the current value the end; the target jumps to
/// the start now. Nothing once the ends are fixed.
void SwapToFrom(TweenRecord& r);
/// From(v): the tween starts at `v`, and the target jumps there now. Nothing once the ends are fixed.
void SetFrom(TweenRecord& r, const glm::vec4& v);

} // namespace br::tween_detail
