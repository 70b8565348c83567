/*
 * Keeps tween and sequence records in two slot pools, steps the active ones once per Update and
 * retires them when they finish or are killed. A slot's top bit picks the pool, and a generation
 * number decides whether a handle or an active entry still refers to the record in that slot. Time
 * flows from Update through UpdateOne and Advance to Finish, which may end in KillSlot. Killing
 * only marks a record and queues it; FlushReleases resets it later, when no update or callback can
 * still be using its memory. Because callbacks may restart, kill or create tweens, code that
 * resumes after one checks Stale first.
 */
#include "platform/tween/internal/TweenEngine.h"

#include "platform/core/Logger.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace br::tween_detail {
namespace {

// Handles and active entries holding the old number stop matching once this has run. 0xFFFFFFFF
// wraps to 0 and becomes 1.
void Bump(std::uint32_t& generation) {
    ++generation;
    if (generation == 0) generation = 1; // 0 would match default handles
}

} // namespace

// --- Pools ------------------------------------------------------------------------------------------

Timeline& TweenEngine::At(std::uint32_t slot) {
    // The bit must be stripped before indexing: 0x80000003 is sequence 3, while 3 is tween 3.
    // There is no range check here, so outside handles go through Find.
    if (IsSeq(slot)) return sequences_[slot & ~kSequenceBit];
    return tweens_[slot];
}

// Grows the pools and bookkeeping vectors up front so that play within these counts need not
// allocate for them. The pools never shrink; asking for fewer records than exist adds none.
void TweenEngine::Reserve(std::size_t tweens, std::size_t sequences) {
    freeTweens_.reserve(std::max(freeTweens_.capacity(), tweens));
    freeSequences_.reserve(std::max(freeSequences_.capacity(), sequences));
    // Creation order in a frame can leave a killed entry beside its replacement until the end of
    // the frame, hence twice the live capacity.
    const std::size_t entries = 2 * (tweens + sequences);
    active_.reserve(std::max(active_.capacity(), entries));
    pendingRelease_.reserve(std::max(pendingRelease_.capacity(), entries));
    // Pushed highest first so that the lowest new slots are handed out first.
    if (tweens_.size() < tweens) {
        const std::size_t first = tweens_.size();
        tweens_.resize(tweens);
        // With an empty pool and 4 tweens this pushes 3, 2, 1, 0, so AcquireTween, which pops the
        // back, hands out 0 first.
        for (std::size_t i = tweens; i-- > first;) freeTweens_.push_back(static_cast<std::uint32_t>(i));
    }
    if (sequences_.size() < sequences) {
        const std::size_t first = sequences_.size();
        sequences_.resize(sequences);
        for (std::size_t i = sequences; i-- > first;) freeSequences_.push_back(static_cast<std::uint32_t>(i));
    }
}

std::uint32_t TweenEngine::AcquireTween() {
    if (freeTweens_.empty()) {
        ++growths_;
        Logger::Log("Tween capacity exceeded (" + std::to_string(tweens_.size()) + "): the pool grows",
                    LogLevel::Warning);
        tweens_.emplace_back();
        // A grown record skips the free list and is handed out directly: a pool of 64 yields slot
        // 64. It joins the free list when it is released.
        return static_cast<std::uint32_t>(tweens_.size() - 1);
    }
    const std::uint32_t slot = freeTweens_.back();
    freeTweens_.pop_back();
    return slot;
}

std::uint32_t TweenEngine::AcquireSequence() {
    if (freeSequences_.empty()) {
        ++growths_;
        Logger::Log("Sequence capacity exceeded (" + std::to_string(sequences_.size()) + "): the pool grows",
                    LogLevel::Warning);
        sequences_.emplace_back();
        return static_cast<std::uint32_t>(sequences_.size() - 1) | kSequenceBit;
    }
    const std::uint32_t slot = freeSequences_.back();
    freeSequences_.pop_back();
    // The free list holds bare indices; the pool bit is added on the way out and stripped again in
    // Release.
    return slot | kSequenceBit;
}

void TweenEngine::Activate(std::uint32_t slot) {
    Timeline& tl = At(slot);
    tl.live = true;
    // The generation stored beside the slot lets later passes skip this entry if the slot has
    // since been killed and reused.
    active_.push_back(Entry{slot, tl.generation});
}

// Ends a record logically at once: handles stop matching and the live counts drop. The memory is
// reset later. Calling it on a dead record does nothing, so a slot is not queued twice.
void TweenEngine::KillSlot(std::uint32_t slot) {
    Timeline& tl = At(slot);
    if (!tl.live) return;
    tl.live = false;
    Bump(tl.generation);
    ++tl.epoch;
    if (IsSeq(slot)) {
        --liveSequences_;
        auto& s = static_cast<SequenceRecord&>(tl);
        // Children are retired in place and not queued themselves. Release frees them together
        // with their sequence, so queuing them too would put their slots on the free list twice.
        for (std::uint32_t c = s.first; c != kNone; c = tweens_[c].next) {
            TweenRecord& child = tweens_[c];
            child.live = false;
            Bump(child.generation);
            ++child.epoch;
            --liveTweens_;
        }
    } else {
        --liveTweens_;
    }
    // The record may be the one whose callback is running: its memory stays until it is safe.
    pendingRelease_.push_back(slot);
    // Outside updates, callbacks and flushes nothing holds the record, so it can be reset now.
    // Otherwise it waits for the flush that ends Update or Complete, or for the pass already
    // running.
    if (!updating_ && callbackDepth_ == 0 && !flushing_) FlushReleases();
}

void TweenEngine::Release(std::uint32_t slot) {
    if (IsSeq(slot)) {
        const std::uint32_t index = slot & ~kSequenceBit;
        SequenceRecord& s = sequences_[index];
        for (std::uint32_t c = s.first; c != kNone;) {
            TweenRecord& child = tweens_[c];
            // The link and the generation are read before the reset wipes them. The generation
            // must survive, or the slot would start again at 1 and old handles could match its
            // next tween.
            const std::uint32_t next = child.next;
            const std::uint32_t generation = child.generation;
            child = TweenRecord{};
            child.generation = generation;
            freeTweens_.push_back(c);
            c = next;
        }
        const std::uint32_t generation = s.generation;
        s = SequenceRecord{};
        s.generation = generation;
        freeSequences_.push_back(index);
    } else {
        TweenRecord& r = tweens_[slot];
        const std::uint32_t generation = r.generation;
        r = TweenRecord{};
        r.generation = generation;
        freeTweens_.push_back(slot);
    }
}

void TweenEngine::FlushReleases() {
    // Releasing runs destructors of captured values, which may kill further tweens: those join
    // the list and go in this same pass.
    if (flushing_) return;
    flushing_ = true;
    // Indexing and re-reading the size are needed because Release can append to this vector, which
    // would invalidate iterators.
    for (std::size_t i = 0; i < pendingRelease_.size(); ++i) Release(pendingRelease_[i]);
    pendingRelease_.clear();
    flushing_ = false;
}

// Tells whether the record was killed or restarted while a callback ran. A kill changes both
// numbers; a restart changes only the epoch, so handles stay valid while the interrupted step
// knows to stop.
bool TweenEngine::Stale(std::uint32_t slot, std::uint32_t generation, std::uint32_t epoch) {
    const Timeline& tl = At(slot);
    return tl.generation != generation || tl.epoch != epoch;
}

// The callback runs from inside its own record. The raised depth makes KillSlot postpone the
// release, so a callback that kills its own tween does not destroy itself while running.
void TweenEngine::Invoke(TweenCallback& cb) {
    ++callbackDepth_;
    cb();
    --callbackDepth_;
}

Counts TweenEngine::counts() const {
    return Counts{liveTweens_, liveSequences_, tweens_.size(), sequences_.size(), growths_};
}

// --- Creation ---------------------------------------------------------------------------------------

Tween TweenEngine::NewTween(Target target, const Object& object, const glm::vec4& given, float duration, int axis) {
    const std::uint32_t slot = AcquireTween();
    TweenRecord& r = tweens_[slot];
    r.target = target;
    r.object = object.id();
    r.given = given;
    r.axis = static_cast<std::int8_t>(axis);
    // A negative duration becomes zero, which gives a finite tween a span of 0: it finishes on its
    // first advance.
    r.duration = std::max(0.0f, duration);
    ++liveTweens_;
    Activate(slot);
    return Tween(this, slot, r.generation);
}

Tween TweenEngine::NewCustom(const Object& owner, Getter get, Setter set, const glm::vec4& to, float duration) {
    Tween t = NewTween(Target::Custom, owner, to, duration);
    TweenRecord& r = tweens_[t.slot_];
    r.get = std::move(get);
    r.set = std::move(set);
    return t;
}

Tween TweenEngine::NewJump(const Object& object, const glm::vec3& to, float power, int jumps, float duration) {
    Tween t = NewTween(Target::Jump, object, glm::vec4(to, 0.0f), duration);
    TweenRecord& r = tweens_[t.slot_];
    r.jumpPower = power;
    r.jumps = std::max(0, jumps);
    return t;
}

Sequence TweenEngine::NewSequence() {
    const std::uint32_t slot = AcquireSequence();
    SequenceRecord& s = sequences_[slot & ~kSequenceBit];
    // Replaces the default ease so that time within the sequence runs evenly unless a curve is
    // set.
    s.ease = Ease::Linear;
    ++liveSequences_;
    Activate(slot);
    return Sequence(this, slot, s.generation);
}

void TweenEngine::SetRotateMode(const Tween& t, RotateMode mode) {
    // Ignored once the start and end are resolved, because they are stored in a form that depends
    // on the mode.
    if (TweenRecord* r = FindTween(t); r && !r->resolved) r->rotateMode = mode;
}

// --- Lookup -----------------------------------------------------------------------------------------

Timeline* TweenEngine::Find(const Tween& t) {
    const std::uint32_t index = t.slot_ & ~kSequenceBit;
    if (IsSeq(t.slot_) ? index >= sequences_.size() : index >= tweens_.size()) return nullptr;
    Timeline& tl = At(t.slot_);
    return tl.live && tl.generation == t.generation_ ? &tl : nullptr;
}

TweenRecord* TweenEngine::FindTween(const Tween& t) {
    // The pool bit is tested before the cast, since it is the only thing that tells the two record
    // types apart.
    return IsSeq(t.slot_) ? nullptr : static_cast<TweenRecord*>(Find(t));
}

SequenceRecord* TweenEngine::FindSequence(const Tween& t) {
    return IsSeq(t.slot_) ? static_cast<SequenceRecord*>(Find(t)) : nullptr;
}

bool TweenEngine::IsChild(const Tween& t) {
    const TweenRecord* r = FindTween(t);
    return r && r->parent != kNone;
}

void TweenEngine::FromSwap(const Tween& t) {
    if (TweenRecord* r = FindTween(t)) SwapToFrom(*r);
}

void TweenEngine::FromValue(const Tween& t, const glm::vec4& v) {
    if (TweenRecord* r = FindTween(t)) SetFrom(*r, v);
}

// --- Time -------------------------------------------------------------------------------------------

void TweenEngine::Update(float scaledDelta, float unscaledDelta) {
    updating_ = true;
    // Tweens created by callbacks during this pass start in the next one.
    const std::size_t count = active_.size();
    // Iterates by index and copies each entry because a callback that creates a tween may
    // reallocate active_.
    for (std::size_t i = 0; i < count; ++i) {
        const Entry e = active_[i];
        const Timeline& tl = At(e.slot);
        if (!tl.live || tl.generation != e.generation) continue;
        // A tween placed in a sequence keeps its entry until the cleanup below. Skipping it here
        // stops it from being advanced a second time on its own.
        if (!IsSeq(e.slot) && tweens_[e.slot].parent != kNone) continue;
        UpdateOne(e.slot, scaledDelta, unscaledDelta);
    }
    updating_ = false;
    std::erase_if(active_, [this](const Entry& e) {
        const Timeline& tl = At(e.slot);
        return !tl.live || tl.generation != e.generation || (!IsSeq(e.slot) && tweens_[e.slot].parent != kNone);
    });
    FlushReleases();
}

void TweenEngine::UpdateOne(std::uint32_t slot, float scaled, float unscaled) {
    Timeline& tl = At(slot);
    if (!tl.playing || tl.complete) return;
    // Comes before the delay so that a lost link also ends a tween still waiting. Index 0 means
    // there is no link to check.
    if (tl.link.index != 0 && !Object::Resolve(tl.link)) {
        KillSlot(slot);
        return;
    }
    float dt = tl.unscaled ? unscaled : scaled;
    if (tl.delayLeft > 0.0f) {
        tl.delayLeft -= dt;
        if (tl.delayLeft > 0.0f) return;
        // Time left over after the delay is played in the same frame: with 0.1 s of delay left and
        // a step of 0.25 s, the tween advances by 0.15 s.
        dt = -tl.delayLeft;
        tl.delayLeft = 0.0f;
    }
    Advance(slot, tl.elapsed + dt);
}

void TweenEngine::Advance(std::uint32_t slot, float newElapsed) {
    if (IsSeq(slot)) AdvanceSequence(slot, newElapsed);
    else AdvanceTween(slot, newElapsed);
}

// The reference to the record stays valid across callbacks: the deque keeps addresses when it
// grows, and releases are postponed while a callback runs.
void TweenEngine::AdvanceTween(std::uint32_t slot, float newElapsed) {
    TweenRecord& r = tweens_[slot];
    if (!r.started) {
        // Start values are read on the first advance, after any delay. A failure here or in
        // ApplyAt below kills the tween without its completion callback.
        if (!Resolve(r)) {
            KillSlot(slot);
            return;
        }
        r.started = true;
    }
    // Overshoot is dropped so the end value is hit exactly: 3 loops of 2 s stop at 6. The span of
    // an infinite tween is infinity, so its time is not capped.
    r.elapsed = std::min(newElapsed, r.Span());
    if (!ApplyAt(r, r.elapsed)) {
        KillSlot(slot);
        return;
    }
    const std::uint32_t generation = r.generation;
    const std::uint32_t epoch = r.epoch;
    if (r.onUpdate) {
        Invoke(r.onUpdate);
        if (Stale(slot, generation, epoch)) return;
    }
    // Must stay the last step, since Finish may kill the record and, outside an update, release it
    // immediately.
    if (r.loops >= 0 && r.elapsed >= r.Span()) Finish(slot);
}

void TweenEngine::Finish(std::uint32_t slot) {
    Timeline& tl = At(slot);
    // The flags are set before the callback so that a Restart made inside it is not overwritten
    // afterwards.
    tl.complete = true;
    tl.playing = false;
    const std::uint32_t generation = tl.generation;
    const std::uint32_t epoch = tl.epoch;
    if (tl.onComplete) {
        Invoke(tl.onComplete);
        if (Stale(slot, generation, epoch)) return; // restarted or killed by its own callback
    }
    if (tl.autoKill) KillSlot(slot);
}

int TweenEngine::LoopAt(const Timeline& tl, float elapsed) const {
    // Avoids dividing by zero: a zero-length timeline counts as being in its last loop, or in loop
    // 0 when infinite.
    if (tl.duration <= 0.0f) return std::max(tl.loops, 1) - 1;
    int loop = static_cast<int>(std::floor(std::max(0.0f, elapsed) / tl.duration));
    // The exact end belongs to the last loop: with 3 loops of 2 s, an elapsed time of 6 gives 3,
    // clamped to 2.
    if (tl.loops >= 0) loop = std::min(loop, tl.loops - 1);
    return loop;
}

// --- Control ----------------------------------------------------------------------------------------

void TweenEngine::Restart(const Tween& t, bool includeDelay, bool play) {
    Timeline* tl = Find(t);
    if (!tl || IsChild(t)) return;
    // Tells an update or completion step waiting on a callback that its work is out of date.
    ++tl->epoch;
    tl->complete = false;
    tl->playing = play;
    tl->elapsed = 0.0f;
    tl->loops = tl->requestedLoops;
    tl->delayLeft = includeDelay ? tl->delay : 0.0f;
    if (IsSeq(t.slot_)) {
        auto& s = static_cast<SequenceRecord&>(*tl);
        s.loopIndex = 0;
        RewindChildren(s);
    } else {
        auto& r = static_cast<TweenRecord&>(*tl);
        // An unstarted tween has no start value to apply yet. A started one keeps the values it
        // resolved the first time, so replays begin from the same place.
        if (r.started && !ApplyAt(r, 0.0f)) KillSlot(t.slot_);
    }
}

void TweenEngine::Complete(const Tween& t) {
    Timeline* tl = Find(t);
    if (!tl || IsChild(t) || tl->complete) return;
    // Makes an infinite timeline finite so that it has an end to jump to: with 2 s loops and 5 s
    // elapsed, the loop index is 2, loops becomes 3 and the span 6. Restart brings back the
    // requested count.
    if (tl->loops < 0) tl->loops = LoopAt(*tl, tl->elapsed) + 1;
    tl->delayLeft = 0.0f;
    Advance(t.slot_, tl->Span());
    // Collects records killed inside the callbacks just run, whose release KillSlot had to
    // postpone.
    if (!updating_ && callbackDepth_ == 0) FlushReleases();
}

void TweenEngine::Kill(const Tween& t) {
    if (!Find(t) || IsChild(t)) return;
    KillSlot(t.slot_);
}

int TweenEngine::KillTweensOf(const Object& target, bool complete) {
    int killed = 0;
    const ObjectId id = target.id();
    // The count is fixed up front, so tweens created by completion callbacks are left alone.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry e = active_[i];
        if (IsSeq(e.slot)) continue;
        const TweenRecord& r = tweens_[e.slot];
        // Children are passed over, so a sequence that animates the target keeps running.
        if (!r.live || r.generation != e.generation || r.parent != kNone || !(r.object == id)) continue;
        const Tween handle(this, e.slot, e.generation);
        if (complete) Complete(handle);
        // Completing may already have auto-killed the tween. This catches the ones that keep
        // themselves alive or were restarted by their callback; either way the tween counts as
        // killed.
        if (Find(handle)) KillSlot(e.slot);
        ++killed;
    }
    return killed;
}

void TweenEngine::KillAll(bool complete) {
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry e = active_[i];
        const Tween handle(this, e.slot, e.generation);
        // Looked up again for each entry because an earlier completion callback may have killed
        // it. Children go when their sequence is killed.
        if (!Find(handle) || IsChild(handle)) continue;
        if (complete) Complete(handle);
        if (Find(handle)) KillSlot(e.slot);
    }
}

} // namespace br::tween_detail
