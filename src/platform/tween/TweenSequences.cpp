// The sequence half of TweenEngine: a sequence's clock drives the tweens it owns, each at its
// place on the sequence's local timeline.
#include "platform/tween/internal/TweenEngine.h"

#include <algorithm>

namespace br::tween_detail {

// --- Time -------------------------------------------------------------------------------------------

void TweenEngine::AdvanceSequence(std::uint32_t slot, float newElapsed) {
    SequenceRecord& s = sequences_[slot & ~kSequenceBit];
    // Callbacks run inside this method and may kill, restart or complete the sequence. These
    // copies let Stale detect that after each step that can run one, and the method then returns
    // without touching s again.
    const std::uint32_t generation = s.generation;
    const std::uint32_t epoch = s.epoch;
    Lock(s);
    s.started = true;
    s.elapsed = std::min(newElapsed, s.Span());
    if (s.duration <= 0.0f) {
        // A sequence without length skips LocalTimeAt, which divides by the duration. One visit at
        // time 0 brings its zero-length children to their end.
        GotoLocal(s, slot, 0.0f);
        if (Stale(slot, generation, epoch)) return;
    } else {
        const int loop = LoopAt(s, s.elapsed);
        // A long frame may cross several passes, and each is played to its end so that no child or
        // callback is skipped. With a duration of 2, going from pass 0 to 5 seconds in Restart
        // mode visits 2, rewinds, visits 2, rewinds, and then lands on 1. Yoyo passes are not
        // rewound, because the next one starts where the last one ended: even passes end at the
        // duration, odd ones at 0.
        while (s.loopIndex < loop) {
            const bool backward = s.loopType == LoopType::Yoyo && (s.loopIndex % 2) == 1;
            GotoLocal(s, slot, backward ? 0.0f : s.duration);
            if (Stale(slot, generation, epoch)) return;
            ++s.loopIndex;
            if (s.loopType != LoopType::Yoyo) RewindChildren(s);
        }
        GotoLocal(s, slot, LocalTimeAt(s, s.elapsed, loop));
        if (Stale(slot, generation, epoch)) return;
    }
    if (s.onUpdate) {
        Invoke(s.onUpdate);
        if (Stale(slot, generation, epoch)) return;
    }
    if (s.loops >= 0 && s.elapsed >= s.Span()) Finish(slot);
}

// Needs a duration above 0. The ease bends the playhead of the whole pass, on top of each child's
// own ease. With a duration of 2 and 2.5 seconds elapsed, pass 1 is at 0.5, which a yoyo mirrors
// to 1.5 before easing.
float TweenEngine::LocalTimeAt(const SequenceRecord& s, float elapsed, int loop) const {
    float pos = std::clamp(elapsed - static_cast<float>(loop) * s.duration, 0.0f, s.duration);
    if (s.loopType == LoopType::Yoyo && (loop % 2) == 1) pos = s.duration - pos;
    return s.duration * EaseValue(s.ease, pos / s.duration);
}

void TweenEngine::GotoLocal(SequenceRecord& s, std::uint32_t seqSlot, float t) {
    // An unchanged time counts as forward, so the first visit at time 0 still fires the callbacks
    // placed there.
    const bool forward = t >= s.localTime;
    s.localTime = t;
    const std::uint32_t generation = s.generation;
    const std::uint32_t epoch = s.epoch;
    // Backwards the children are visited last to first, so that where two of them drive the same
    // value the earlier one's start is what remains.
    for (std::uint32_t c = forward ? s.first : s.last; c != kNone;) {
        TweenRecord& r = tweens_[c];
        c = forward ? r.next : r.prev;
        // A child whose target is gone stays in the list but is passed over from then on, and its
        // callbacks stay silent.
        if (r.targetLost) continue;
        const float local = t - r.seqStart;
        const float span = r.Span();
        if (local < 0.0f) {
            // The playhead is before this child. Only one that has run is put back to its start;
            // an untouched one is left alone, so its start value is not read until its turn comes.
            // Callback records also return to AtStart here, which lets them fire again on the next
            // forward pass.
            if (r.childState == ChildState::Running || r.childState == ChildState::AtEnd) {
                if (!ApplyAt(r, 0.0f)) r.targetLost = true;
                r.childState = ChildState::AtStart;
                r.elapsed = 0.0f;
            }
        } else if (local >= span) {
            // Stops a finished child from writing its end value every frame over later tweens, and
            // from completing twice.
            if (r.childState == ChildState::AtEnd) continue;
            // Applies the exact end even when the frame overshoots it: a child starting at 1 with
            // a span of 0.5 is written at 0.5 when t is 1.8. A callback record has a span of 0, so
            // it arrives here as soon as its time is reached.
            if (!Resolve(r) || !ApplyAt(r, span)) {
                r.targetLost = true;
                continue;
            }
            r.childState = ChildState::AtEnd;
            r.elapsed = span;
            if (forward && r.onComplete) {
                Invoke(r.onComplete);
                // The callback may have ended or rewound this sequence, so the walk stops instead
                // of following links that may no longer hold.
                if (Stale(seqSlot, generation, epoch)) return;
            }
        } else {
            if (!Resolve(r) || !ApplyAt(r, local)) {
                r.targetLost = true;
                continue;
            }
            r.childState = ChildState::Running;
            r.elapsed = local;
            if (r.onUpdate) {
                Invoke(r.onUpdate);
                if (Stale(seqSlot, generation, epoch)) return;
            }
        }
    }
}

void TweenEngine::Lock(SequenceRecord& s) {
    if (s.locked) return;
    s.locked = true;
    // Children are visited in order of their start (placement order among equal starts), so that
    // callbacks of one frame come in time order and a later child writes over an earlier one.
    std::uint32_t sorted = kNone; // head of the sorted list, built by stable insertion
    std::uint32_t tail = kNone;
    for (std::uint32_t c = s.first; c != kNone;) {
        TweenRecord& r = tweens_[c];
        const std::uint32_t next = r.next;
        // Children placed in time order take this branch and go straight to the tail. Using <=
        // keeps equal starts in placement order.
        if (tail == kNone || tweens_[tail].seqStart <= r.seqStart) {
            r.prev = tail;
            r.next = kNone;
            if (tail != kNone) tweens_[tail].next = c;
            else sorted = c;
            tail = c;
        } else {
            // The tail starts later than r, so the scan is sure to stop before running off the
            // list. With starts 0, 2, 1, the third child passes 0, stops at 2 and is linked in
            // before it.
            std::uint32_t at = sorted;
            while (tweens_[at].seqStart <= r.seqStart) at = tweens_[at].next;
            r.next = at;
            r.prev = tweens_[at].prev;
            if (r.prev != kNone) tweens_[r.prev].next = c;
            else sorted = c;
            tweens_[at].prev = c;
        }
        c = next;
    }
    s.first = sorted;
    s.last = tail;
}

void TweenEngine::RewindChildren(SequenceRecord& s) {
    Lock(s);
    s.localTime = 0.0f;
    // Runs last to first, as a backward GotoLocal does, so the earliest child's start value is the
    // one that remains on a shared target.
    for (std::uint32_t c = s.last; c != kNone;) {
        TweenRecord& r = tweens_[c];
        c = r.prev;
        if (r.targetLost || r.childState == ChildState::AtStart) continue;
        r.elapsed = 0.0f;
        if (r.target == Target::Callback) {
            r.childState = ChildState::AtStart;
            continue;
        }
        // Children that never ran and start later keep their hands off until they start.
        if (r.childState == ChildState::Untouched && r.seqStart > 0.0f) continue;
        // An untouched child that starts at 0 does get here, so its ends are fixed and its start
        // value is written by the rewind itself.
        if (Resolve(r) && ApplyAt(r, 0.0f)) r.childState = ChildState::AtStart;
        else r.targetLost = true;
    }
}

// --- Building ---------------------------------------------------------------------------------------

void TweenEngine::Place(const Tween& seq, const Tween& child, float time, bool prepend) {
    SequenceRecord* s = FindSequence(seq);
    TweenRecord* r = FindTween(child);
    // Refuses quietly when the sequence is locked, or when the child has started, already has a
    // parent or is a callback record. A child therefore sits in one list at most, which its single
    // pair of links requires.
    if (!s || !r || s->locked || r->parent != kNone || r->started || r->target == Target::Callback) return;
    // An endless child would give the sequence an infinite duration, so it is cut to one pass.
    if (r->loops < 0) r->loops = r->requestedLoops = 1;
    const float span = r->delay + r->Span();
    if (prepend) {
        // Makes room at the front by moving the existing children back by the new child's delay
        // and span together.
        for (std::uint32_t c = s->first; c != kNone; c = tweens_[c].next) tweens_[c].seqStart += span;
        s->duration += span;
        time = 0.0f;
    }
    time = std::max(0.0f, time);
    // The delay becomes part of the position: a 1 second tween with a 0.5 second delay placed at 2
    // starts at 2.5 and ends at 3.5. lastInsert below keeps the 2, without the delay.
    r->seqStart = time + r->delay;
    r->parent = seq.slot_ & ~kSequenceBit;
    r->prev = s->last;
    r->next = kNone;
    if (s->last != kNone) tweens_[s->last].next = child.slot_;
    else s->first = child.slot_;
    s->last = child.slot_;
    s->lastInsert = time;
    s->duration = std::max(s->duration, time + span);
}

void TweenEngine::PlaceCallback(const Tween& seq, float time, TweenCallback cb) {
    SequenceRecord* s = FindSequence(seq);
    if (!s || s->locked) return;
    const std::uint32_t slot = AcquireTween();
    s = FindSequence(seq);
    TweenRecord& r = tweens_[slot];
    r.target = Target::Callback;
    r.live = true;
    r.onComplete = std::move(cb);
    r.seqStart = std::max(0.0f, time);
    r.parent = seq.slot_ & ~kSequenceBit;
    r.prev = s->last;
    if (s->last != kNone) tweens_[s->last].next = slot;
    else s->first = slot;
    s->last = slot;
    // Extends the sequence when the callback lies beyond the last tween, so that the playhead can
    // reach it.
    s->duration = std::max(s->duration, r.seqStart);
    ++liveTweens_;
}

void TweenEngine::AppendInterval(const Tween& seq, float seconds) {
    SequenceRecord* s = FindSequence(seq);
    if (!s || s->locked) return;
    // Only the length grows and no child moves: 2 seconds plus 0.5 leaves half a second of rest at
    // the end. Negative intervals count as 0.
    s->duration += std::max(0.0f, seconds);
}

void TweenEngine::PrependInterval(const Tween& seq, float seconds) {
    SequenceRecord* s = FindSequence(seq);
    if (!s || s->locked) return;
    seconds = std::max(0.0f, seconds);
    // Shifts the children by the same amount as the length, so the gap opens at the front and
    // their spacing is kept.
    for (std::uint32_t c = s->first; c != kNone; c = tweens_[c].next) tweens_[c].seqStart += seconds;
    s->duration += seconds;
}

} // namespace br::tween_detail
