#include "platform/tween/TweenEngine.h"

#include "platform/core/GameObject.h"
#include "platform/core/Logger.h"
#include "platform/math/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace br::tween_detail {
namespace {

glm::vec4 Pack(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat Unpack(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 V4(const glm::vec3& v) { return {v, 0.0f}; }
glm::vec3 V3(const glm::vec4& v) { return {v.x, v.y, v.z}; }

glm::vec4 ReadVector(const glm::vec3& v, int axis) { return axis < 0 ? V4(v) : glm::vec4(v[axis]); }
glm::vec3 WriteVector(glm::vec3 current, const glm::vec4& v, int axis) {
    if (axis < 0) return V3(v);
    current[axis] = v.x;
    return current;
}

void Bump(std::uint32_t& generation) {
    ++generation;
    if (generation == 0) generation = 1; // 0 would match default handles
}

} // namespace

// --- Pools ------------------------------------------------------------------------------------------

Timeline& TweenEngine::At(std::uint32_t slot) {
    if (IsSeq(slot)) return sequences_[slot & ~kSequenceBit];
    return tweens_[slot];
}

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
    return slot | kSequenceBit;
}

void TweenEngine::Activate(std::uint32_t slot) {
    Timeline& tl = At(slot);
    tl.live = true;
    active_.push_back(Entry{slot, tl.generation});
}

void TweenEngine::KillSlot(std::uint32_t slot) {
    Timeline& tl = At(slot);
    if (!tl.live) return;
    tl.live = false;
    Bump(tl.generation);
    ++tl.epoch;
    if (IsSeq(slot)) {
        --liveSequences_;
        auto& s = static_cast<SequenceRecord&>(tl);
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
    if (!updating_ && callbackDepth_ == 0 && !flushing_) FlushReleases();
}

void TweenEngine::Release(std::uint32_t slot) {
    if (IsSeq(slot)) {
        const std::uint32_t index = slot & ~kSequenceBit;
        SequenceRecord& s = sequences_[index];
        for (std::uint32_t c = s.first; c != kNone;) {
            TweenRecord& child = tweens_[c];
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
    for (std::size_t i = 0; i < pendingRelease_.size(); ++i) Release(pendingRelease_[i]);
    pendingRelease_.clear();
    flushing_ = false;
}

bool TweenEngine::Stale(std::uint32_t slot, std::uint32_t generation, std::uint32_t epoch) {
    const Timeline& tl = At(slot);
    return tl.generation != generation || tl.epoch != epoch;
}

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
    Tween t = NewTween(Target::Jump, object, V4(to), duration);
    TweenRecord& r = tweens_[t.slot_];
    r.jumpPower = power;
    r.jumps = std::max(0, jumps);
    return t;
}

Sequence TweenEngine::NewSequence() {
    const std::uint32_t slot = AcquireSequence();
    SequenceRecord& s = sequences_[slot & ~kSequenceBit];
    s.ease = Ease::Linear;
    ++liveSequences_;
    Activate(slot);
    return Sequence(this, slot, s.generation);
}

void TweenEngine::SetRotateMode(const Tween& t, RotateMode mode) {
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
    return IsSeq(t.slot_) ? nullptr : static_cast<TweenRecord*>(Find(t));
}

SequenceRecord* TweenEngine::FindSequence(const Tween& t) {
    return IsSeq(t.slot_) ? static_cast<SequenceRecord*>(Find(t)) : nullptr;
}

bool TweenEngine::IsChild(const Tween& t) {
    const TweenRecord* r = FindTween(t);
    return r && r->parent != kNone;
}

// --- Values -----------------------------------------------------------------------------------------

glm::vec4 TweenEngine::Working(const TweenRecord& r, const glm::vec4& v) const {
    return FastRotation(r) ? Pack(math::Euler(V3(v))) : v;
}

glm::vec4 TweenEngine::Read(TweenRecord& r, Object& o) {
    if (r.target == Target::Custom) return r.get(o);
    Transform& t = static_cast<GameObject&>(o).transform();
    switch (r.target) {
    case Target::Position: return ReadVector(t.position(), r.axis);
    case Target::LocalPosition: return ReadVector(t.localPosition, r.axis);
    case Target::Rotation: return FastRotation(r) ? Pack(t.rotation()) : V4(t.eulerAngles());
    case Target::LocalRotation: return FastRotation(r) ? Pack(t.localRotation) : V4(t.localEulerAngles());
    case Target::Scale: return ReadVector(t.localScale, r.axis);
    case Target::Jump: return V4(t.position());
    case Target::Custom:
    case Target::Callback: break;
    }
    return glm::vec4(0.0f);
}

void TweenEngine::Write(TweenRecord& r, Object& o, const glm::vec4& v) {
    if (r.target == Target::Custom) {
        r.set(o, v);
        return;
    }
    Transform& t = static_cast<GameObject&>(o).transform();
    switch (r.target) {
    case Target::Position: t.SetPosition(r.axis < 0 ? V3(v) : WriteVector(t.position(), v, r.axis)); break;
    case Target::LocalPosition: t.localPosition = WriteVector(t.localPosition, v, r.axis); break;
    case Target::Rotation:
        if (FastRotation(r)) t.SetRotation(Unpack(v));
        else t.SetEulerAngles(V3(v));
        break;
    case Target::LocalRotation:
        if (FastRotation(r)) t.localRotation = Unpack(v);
        else t.SetLocalEulerAngles(V3(v));
        break;
    case Target::Scale: t.localScale = WriteVector(t.localScale, v, r.axis); break;
    case Target::Jump: t.SetPosition(V3(v)); break;
    case Target::Custom:
    case Target::Callback: break;
    }
}

bool TweenEngine::Resolve(TweenRecord& r) {
    if (r.target == Target::Callback) return true;
    Object* o = Object::Resolve(r.object);
    if (!o) return false;
    if (r.resolved) return true;
    r.a = r.hasFrom ? Working(r, r.from) : Read(r, *o);
    r.b = r.relative ? r.a + r.given : Working(r, r.given);
    r.resolved = true;
    return true;
}

bool TweenEngine::ApplyAt(TweenRecord& r, float elapsed) {
    if (r.target == Target::Callback) return true;
    Object* o = Object::Resolve(r.object);
    if (!o) return false;
    int loop = 0;
    float frac = 1.0f;
    if (r.duration <= 0.0f) {
        loop = std::max(r.loops, 1) - 1;
    } else if (r.loops >= 0 && elapsed >= r.Span()) {
        loop = r.loops - 1;
    } else {
        loop = static_cast<int>(std::floor(std::max(0.0f, elapsed) / r.duration));
        if (r.loops >= 0) loop = std::min(loop, r.loops - 1);
        frac = std::clamp((elapsed - static_cast<float>(loop) * r.duration) / r.duration, 0.0f, 1.0f);
    }
    const bool backward = r.loopType == LoopType::Yoyo && (loop % 2) == 1;
    const float linear = backward ? 1.0f - frac : frac;
    const float k = EaseValue(r.ease, linear);
    glm::vec4 v;
    if (FastRotation(r)) {
        v = Pack(glm::slerp(Unpack(r.a), Unpack(r.b), k));
    } else {
        const glm::vec4 change = r.b - r.a;
        v = r.a + change * k;
        if (r.loopType == LoopType::Incremental) v += change * static_cast<float>(loop);
    }
    if (r.target == Target::Jump && r.jumps > 0) {
        // Each hop is a parabola in time whose top is jumpPower above the line; the ease moves
        // the object along the line only, so the hops stay evenly spaced.
        const float p = linear * static_cast<float>(r.jumps);
        const float f = linear >= 1.0f ? 0.0f : p - std::floor(p);
        v.y += r.jumpPower * 4.0f * f * (1.0f - f);
    }
    Write(r, *o, v);
    return true;
}

void TweenEngine::FromSwap(const Tween& t) {
    TweenRecord* r = FindTween(t);
    if (!r || r->resolved || r->target == Target::Callback) return;
    Object* o = Object::Resolve(r->object);
    if (!o) return;
    const glm::vec4 current = Read(*r, *o);
    r->a = r->relative ? current + r->given : Working(*r, r->given);
    r->b = current;
    r->resolved = true;
    Write(*r, *o, r->a);
}

void TweenEngine::FromValue(const Tween& t, const glm::vec4& v) {
    TweenRecord* r = FindTween(t);
    if (!r || r->resolved || r->target == Target::Callback) return;
    Object* o = Object::Resolve(r->object);
    if (!o) return;
    r->from = v;
    r->hasFrom = true;
    Write(*r, *o, Working(*r, v));
}

// --- Time -------------------------------------------------------------------------------------------

void TweenEngine::Update(float scaledDelta, float unscaledDelta) {
    updating_ = true;
    // Tweens created by callbacks during this pass start in the next one.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry e = active_[i];
        const Timeline& tl = At(e.slot);
        if (!tl.live || tl.generation != e.generation) continue;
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
    if (tl.link.index != 0 && !Object::Resolve(tl.link)) {
        KillSlot(slot);
        return;
    }
    float dt = tl.unscaled ? unscaled : scaled;
    if (tl.delayLeft > 0.0f) {
        tl.delayLeft -= dt;
        if (tl.delayLeft > 0.0f) return;
        dt = -tl.delayLeft;
        tl.delayLeft = 0.0f;
    }
    Advance(slot, tl.elapsed + dt);
}

void TweenEngine::Advance(std::uint32_t slot, float newElapsed) {
    if (IsSeq(slot)) AdvanceSequence(slot, newElapsed);
    else AdvanceTween(slot, newElapsed);
}

void TweenEngine::AdvanceTween(std::uint32_t slot, float newElapsed) {
    TweenRecord& r = tweens_[slot];
    if (!r.started) {
        if (!Resolve(r)) {
            KillSlot(slot);
            return;
        }
        r.started = true;
    }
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
    if (r.loops >= 0 && r.elapsed >= r.Span()) Finish(slot);
}

void TweenEngine::Finish(std::uint32_t slot) {
    Timeline& tl = At(slot);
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
    if (tl.duration <= 0.0f) return std::max(tl.loops, 1) - 1;
    int loop = static_cast<int>(std::floor(std::max(0.0f, elapsed) / tl.duration));
    if (tl.loops >= 0) loop = std::min(loop, tl.loops - 1);
    return loop;
}

float TweenEngine::LocalTimeAt(const SequenceRecord& s, float elapsed, int loop) const {
    float pos = std::clamp(elapsed - static_cast<float>(loop) * s.duration, 0.0f, s.duration);
    if (s.loopType == LoopType::Yoyo && (loop % 2) == 1) pos = s.duration - pos;
    return s.duration * EaseValue(s.ease, pos / s.duration);
}

void TweenEngine::AdvanceSequence(std::uint32_t slot, float newElapsed) {
    SequenceRecord& s = sequences_[slot & ~kSequenceBit];
    const std::uint32_t generation = s.generation;
    const std::uint32_t epoch = s.epoch;
    Lock(s);
    s.started = true;
    s.elapsed = std::min(newElapsed, s.Span());
    if (s.duration <= 0.0f) {
        GotoLocal(s, slot, 0.0f);
        if (Stale(slot, generation, epoch)) return;
    } else {
        const int loop = LoopAt(s, s.elapsed);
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

void TweenEngine::GotoLocal(SequenceRecord& s, std::uint32_t seqSlot, float t) {
    const bool forward = t >= s.localTime;
    s.localTime = t;
    const std::uint32_t generation = s.generation;
    const std::uint32_t epoch = s.epoch;
    // Backwards the children are visited last to first, so that where two of them drive the same
    // value the earlier one's start is what remains.
    for (std::uint32_t c = forward ? s.first : s.last; c != kNone;) {
        TweenRecord& r = tweens_[c];
        c = forward ? r.next : r.prev;
        if (r.targetLost) continue;
        const float local = t - r.seqStart;
        const float span = r.Span();
        if (local < 0.0f) {
            if (r.childState == ChildState::Running || r.childState == ChildState::AtEnd) {
                if (!ApplyAt(r, 0.0f)) r.targetLost = true;
                r.childState = ChildState::AtStart;
                r.elapsed = 0.0f;
            }
        } else if (local >= span) {
            if (r.childState == ChildState::AtEnd) continue;
            if (!Resolve(r) || !ApplyAt(r, span)) {
                r.targetLost = true;
                continue;
            }
            r.childState = ChildState::AtEnd;
            r.elapsed = span;
            if (forward && r.onComplete) {
                Invoke(r.onComplete);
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
        if (tail == kNone || tweens_[tail].seqStart <= r.seqStart) {
            r.prev = tail;
            r.next = kNone;
            if (tail != kNone) tweens_[tail].next = c;
            else sorted = c;
            tail = c;
        } else {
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
        if (Resolve(r) && ApplyAt(r, 0.0f)) r.childState = ChildState::AtStart;
        else r.targetLost = true;
    }
}

// --- Control ----------------------------------------------------------------------------------------

void TweenEngine::Restart(const Tween& t, bool includeDelay, bool play) {
    Timeline* tl = Find(t);
    if (!tl || IsChild(t)) return;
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
        if (r.started && !ApplyAt(r, 0.0f)) KillSlot(t.slot_);
    }
}

void TweenEngine::Complete(const Tween& t) {
    Timeline* tl = Find(t);
    if (!tl || IsChild(t) || tl->complete) return;
    if (tl->loops < 0) tl->loops = LoopAt(*tl, tl->elapsed) + 1;
    tl->delayLeft = 0.0f;
    Advance(t.slot_, tl->Span());
    if (!updating_ && callbackDepth_ == 0) FlushReleases();
}

void TweenEngine::Kill(const Tween& t) {
    if (!Find(t) || IsChild(t)) return;
    KillSlot(t.slot_);
}

int TweenEngine::KillTweensOf(const Object& target, bool complete) {
    int killed = 0;
    const ObjectId id = target.id();
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry e = active_[i];
        if (IsSeq(e.slot)) continue;
        const TweenRecord& r = tweens_[e.slot];
        if (!r.live || r.generation != e.generation || r.parent != kNone || !(r.object == id)) continue;
        const Tween handle(this, e.slot, e.generation);
        if (complete) Complete(handle);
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
        if (!Find(handle) || IsChild(handle)) continue;
        if (complete) Complete(handle);
        if (Find(handle)) KillSlot(e.slot);
    }
}

// --- Sequence building ------------------------------------------------------------------------------

void TweenEngine::Place(const Tween& seq, const Tween& child, float time, bool prepend) {
    SequenceRecord* s = FindSequence(seq);
    TweenRecord* r = FindTween(child);
    if (!s || !r || s->locked || r->parent != kNone || r->started || r->target == Target::Callback) return;
    if (r->loops < 0) r->loops = r->requestedLoops = 1;
    const float span = r->delay + r->Span();
    if (prepend) {
        for (std::uint32_t c = s->first; c != kNone; c = tweens_[c].next) tweens_[c].seqStart += span;
        s->duration += span;
        time = 0.0f;
    }
    time = std::max(0.0f, time);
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
    s->duration = std::max(s->duration, r.seqStart);
    ++liveTweens_;
}

void TweenEngine::AppendInterval(const Tween& seq, float seconds) {
    SequenceRecord* s = FindSequence(seq);
    if (!s || s->locked) return;
    s->duration += std::max(0.0f, seconds);
}

void TweenEngine::PrependInterval(const Tween& seq, float seconds) {
    SequenceRecord* s = FindSequence(seq);
    if (!s || s->locked) return;
    seconds = std::max(0.0f, seconds);
    for (std::uint32_t c = s->first; c != kNone; c = tweens_[c].next) tweens_[c].seqStart += seconds;
    s->duration += seconds;
}

} // namespace br::tween_detail
