#pragma once
// Internal: the pools of tween and sequence records behind the handles, and the timeline
// arithmetic that advances them every frame. Game code uses TweenManager.h and Tween.h only.
#include "platform/tween/internal/TweenRecord.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace br::tween_detail {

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

    // Sequence building (TweenSequences.cpp).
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

    // TweenEngine.cpp: pools, lifetime, and the time of top-level tweens.
    std::uint32_t AcquireTween();
    std::uint32_t AcquireSequence();
    void Activate(std::uint32_t slot);
    void KillSlot(std::uint32_t slot);
    void Release(std::uint32_t slot);
    void FlushReleases();
    bool Stale(std::uint32_t slot, std::uint32_t generation, std::uint32_t epoch);
    void Invoke(TweenCallback& cb);

    void UpdateOne(std::uint32_t slot, float scaled, float unscaled);
    void Advance(std::uint32_t slot, float newElapsed);
    void AdvanceTween(std::uint32_t slot, float newElapsed);
    void Finish(std::uint32_t slot);
    int LoopAt(const Timeline& tl, float elapsed) const;

    // TweenSequences.cpp: the time of sequences and of the tweens they own.
    void AdvanceSequence(std::uint32_t slot, float newElapsed);
    void GotoLocal(SequenceRecord& seq, std::uint32_t seqSlot, float t);
    void RewindChildren(SequenceRecord& seq);
    void Lock(SequenceRecord& seq);
    float LocalTimeAt(const SequenceRecord& seq, float elapsed, int loop) const;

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
