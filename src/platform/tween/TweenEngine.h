#pragma once
// Internal: the pooled records behind tween handles and the timeline arithmetic. Game code uses
// TweenManager.h and Tween.h only.
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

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

struct Counts {
    std::size_t liveTweens = 0;
    std::size_t liveSequences = 0;
    std::size_t tweenCapacity = 0;
    std::size_t sequenceCapacity = 0;
    std::size_t growths = 0; ///< records made beyond the reserved capacity (each one allocates)
};

class TweenEngine {
public:
    void Reserve(std::size_t tweens, std::size_t sequences);
    void Update(float scaledDelta, float unscaledDelta);
    Counts counts() const;

    // Creation.
    Tween NewTween(Target target, const Object& object, const glm::vec4& given, float duration, int axis = -1);
    Tween NewCustom(const Object& owner, Getter get, Setter set, const glm::vec4& to, float duration);
    Tween NewJump(const Object& object, const glm::vec3& to, float power, int jumps, float duration);
    Sequence NewSequence();
    void SetRotateMode(const Tween& t, RotateMode mode);

    int KillTweensOf(const Object& target, bool complete);
    void KillAll(bool complete);

    // Handle operations.
    Timeline* Find(const Tween& t);
    TweenRecord* FindTween(const Tween& t);
    SequenceRecord* FindSequence(const Tween& t);
    bool IsChild(const Tween& t);
    void FromSwap(const Tween& t);
    void FromValue(const Tween& t, const glm::vec4& v);
    void Restart(const Tween& t, bool includeDelay, bool play);
    void Complete(const Tween& t);
    void Kill(const Tween& t);

    // Sequence building.
    void Place(const Tween& seq, const Tween& child, float time, bool prepend);
    void PlaceCallback(const Tween& seq, float time, TweenCallback cb);
    void AppendInterval(const Tween& seq, float seconds);
    void PrependInterval(const Tween& seq, float seconds);

private:
    struct Entry {
        std::uint32_t slot;
        std::uint32_t generation;
    };
    static bool IsSeq(std::uint32_t slot) { return (slot & kSequenceBit) != 0; }
    Timeline& At(std::uint32_t slot);

    std::uint32_t AcquireTween();
    std::uint32_t AcquireSequence();
    void Activate(std::uint32_t slot);
    void KillSlot(std::uint32_t slot);
    void Release(std::uint32_t slot);
    void FlushReleases();
    bool Stale(std::uint32_t slot, std::uint32_t generation, std::uint32_t epoch);

    void UpdateOne(std::uint32_t slot, float scaled, float unscaled);
    void Advance(std::uint32_t slot, float newElapsed);
    void AdvanceTween(std::uint32_t slot, float newElapsed);
    void AdvanceSequence(std::uint32_t slot, float newElapsed);
    void Finish(std::uint32_t slot);
    void GotoLocal(SequenceRecord& seq, std::uint32_t seqSlot, float t);
    void RewindChildren(SequenceRecord& seq);
    void Lock(SequenceRecord& seq);
    float LocalTimeAt(const SequenceRecord& seq, float elapsed, int loop) const;
    int LoopAt(const Timeline& tl, float elapsed) const;

    bool Resolve(TweenRecord& r);
    bool ApplyAt(TweenRecord& r, float elapsed);
    glm::vec4 Read(TweenRecord& r, Object& o);
    void Write(TweenRecord& r, Object& o, const glm::vec4& v);
    glm::vec4 Working(const TweenRecord& r, const glm::vec4& v) const;
    bool FastRotation(const TweenRecord& r) const {
        return (r.target == Target::Rotation || r.target == Target::LocalRotation) && r.rotateMode == RotateMode::Fast;
    }
    void Invoke(TweenCallback& cb);

    std::deque<TweenRecord> tweens_;       // deque: records keep their address when the pool grows
    std::deque<SequenceRecord> sequences_;
    std::vector<std::uint32_t> freeTweens_;
    std::vector<std::uint32_t> freeSequences_;
    std::vector<Entry> active_; ///< top-level tweens and sequences in creation order
    std::vector<std::uint32_t> pendingRelease_;
    std::size_t growths_ = 0;
    std::size_t liveTweens_ = 0;
    std::size_t liveSequences_ = 0;
    int callbackDepth_ = 0;
    bool updating_ = false;
    bool flushing_ = false;
};

} // namespace br::tween_detail
