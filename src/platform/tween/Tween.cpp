/*
 * Turns calls on a tween handle into lookups and edits of records held by the engine. A handle
 * carries no timing state: the methods here test engine_ for null, then either look the record up
 * again or pass the handle on to the engine. When the lookup finds nothing, queries answer false
 * or zero and setters do nothing, yet still return the handle so a chain carries on. Loops and
 * delay must be set before the timeline starts and before a sequence owns it; sequence builders
 * turn "at the end" or "alongside" into a start time and leave the placing to the engine.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Object.h"
#include "platform/tween/internal/TweenEngine.h"

#include <algorithm>
#include <cmath>

namespace br {

using tween_detail::Timeline;
using tween_detail::TweenRecord;

namespace {
// Timing settings only make sense before the tween runs, and never once a sequence owns it.
bool Editable(const Timeline* tl, bool child) { return tl && !tl->started && !child; }
} // namespace

bool Tween::IsActive() const { return engine_ && engine_->Find(*this); }

bool Tween::IsPlaying() const {
    const Timeline* tl = engine_ ? engine_->Find(*this) : nullptr;
    return tl && tl->playing && !tl->complete;
}

bool Tween::IsComplete() const {
    const Timeline* tl = engine_ ? engine_->Find(*this) : nullptr;
    return tl && tl->complete;
}

float Tween::Duration(bool includeLoops) const {
    const Timeline* tl = engine_ ? engine_->Find(*this) : nullptr;
    if (!tl) return 0.0f;
    return includeLoops ? tl->Span() : tl->duration;
}

// Without loops this is the position inside the current pass: duration 2 and elapsed 5 give 5 -
// floor(2.5) * 2 = 1. The complete test must precede that remainder, since a tween ended at
// elapsed 4 would otherwise read 0 instead of 2. The zero-duration test keeps the division valid.
float Tween::Elapsed(bool includeLoops) const {
    const Timeline* tl = engine_ ? engine_->Find(*this) : nullptr;
    if (!tl) return 0.0f;
    if (includeLoops) return tl->elapsed;
    if (tl->duration <= 0.0f) return 0.0f;
    if (tl->complete) return tl->duration;
    return tl->elapsed - std::floor(tl->elapsed / tl->duration) * tl->duration;
}

int Tween::CompletedLoops() const {
    const Timeline* tl = engine_ ? engine_->Find(*this) : nullptr;
    if (!tl) return 0;
    if (tl->duration <= 0.0f) return tl->complete ? std::max(tl->loops, 1) : 0;
    int loops = static_cast<int>(std::floor(tl->elapsed / tl->duration));
    if (tl->loops >= 0) loops = std::min(loops, tl->loops);
    return loops;
}

// Not guarded by Editable, so the curve can change while the tween runs or sits in a sequence.
Tween& Tween::SetEase(Ease ease) {
    if (Timeline* tl = engine_ ? engine_->Find(*this) : nullptr) tl->ease = ease;
    return *this;
}

// Any negative count becomes kInfiniteLoops and 0 becomes 1.
Tween& Tween::SetLoops(int loops, LoopType type) {
    Timeline* tl = engine_ ? engine_->Find(*this) : nullptr;
    if (tl && Editable(tl, engine_->IsChild(*this))) {
        tl->loops = tl->requestedLoops = loops < 0 ? kInfiniteLoops : std::max(loops, 1);
        tl->loopType = type;
    }
    return *this;
}

// Sets the configured delay and the remaining one together, so they agree before the start;
// negative seconds become 0.
Tween& Tween::SetDelay(float seconds) {
    Timeline* tl = engine_ ? engine_->Find(*this) : nullptr;
    if (tl && Editable(tl, engine_->IsChild(*this))) tl->delay = tl->delayLeft = std::max(0.0f, seconds);
    return *this;
}

// Open until the record is resolved, a different limit from Editable's. Turning it on for a
// rotation also overrides the rotate mode chosen earlier.
Tween& Tween::SetRelative(bool relative) {
    TweenRecord* r = engine_ ? engine_->FindTween(*this) : nullptr;
    if (r && !r->resolved) {
        r->relative = relative;
        if (relative && (r->target == tween_detail::Target::Rotation || r->target == tween_detail::Target::LocalRotation))
            r->rotateMode = RotateMode::FastBeyond360;
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (Timeline* tl = engine_ ? engine_->Find(*this) : nullptr) tl->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    if (Timeline* tl = engine_ ? engine_->Find(*this) : nullptr) tl->unscaled = unscaledTime;
    return *this;
}

// Stores the object's id, not a pointer to it.
Tween& Tween::SetLink(const Object& link) {
    if (Timeline* tl = engine_ ? engine_->Find(*this) : nullptr) tl->link = link.id();
    return *this;
}

Tween& Tween::From() {
    if (engine_) engine_->FromSwap(*this);
    return *this;
}

// A single float fills all four components, while a vec3 leaves w at 0.
Tween& Tween::From(float start) { return From(glm::vec4(start)); }
Tween& Tween::From(const glm::vec3& start) { return From(glm::vec4(start, 0.0f)); }
Tween& Tween::From(const glm::vec4& start) {
    if (engine_) engine_->FromValue(*this, start);
    return *this;
}

// Replaces any callback set before; there is one slot, not a list.
Tween& Tween::OnComplete(TweenCallback callback) {
    if (Timeline* tl = engine_ ? engine_->Find(*this) : nullptr) tl->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(TweenCallback callback) {
    if (Timeline* tl = engine_ ? engine_->Find(*this) : nullptr) tl->onUpdate = std::move(callback);
    return *this;
}

// Ignored for a sequence's child, as is Pause.
void Tween::Play() {
    Timeline* tl = engine_ ? engine_->Find(*this) : nullptr;
    if (tl && !engine_->IsChild(*this)) tl->playing = true;
}

void Tween::Pause() {
    Timeline* tl = engine_ ? engine_->Find(*this) : nullptr;
    if (tl && !engine_->IsChild(*this)) tl->playing = false;
}

void Tween::Restart(bool includeDelay) {
    if (engine_) engine_->Restart(*this, includeDelay, true);
}

void Tween::Rewind() {
    if (engine_) engine_->Restart(*this, true, false);
}

void Tween::Complete() {
    if (engine_) engine_->Complete(*this);
}

// Completion has to come first, while the record is still there to be completed.
void Tween::Kill(bool complete) {
    if (!engine_) return;
    if (complete) engine_->Complete(*this);
    engine_->Kill(*this);
}

// The start is the sequence's duration at the moment of the call, so the order of Append calls
// matters.
Sequence& Sequence::Append(Tween tween) {
    if (auto* s = engine_ ? engine_->FindSequence(*this) : nullptr) engine_->Place(*this, tween, s->duration, false);
    return *this;
}

// With duration 3 and lastInsert 2, Join starts the tween at 2 where Append would start it at 3.
Sequence& Sequence::Join(Tween tween) {
    if (auto* s = engine_ ? engine_->FindSequence(*this) : nullptr) engine_->Place(*this, tween, s->lastInsert, false);
    return *this;
}

Sequence& Sequence::Insert(float time, Tween tween) {
    if (engine_) engine_->Place(*this, tween, time, false);
    return *this;
}

Sequence& Sequence::Prepend(Tween tween) {
    if (engine_) engine_->Place(*this, tween, 0.0f, true);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (engine_) engine_->AppendInterval(*this, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (engine_) engine_->PrependInterval(*this, seconds);
    return *this;
}

// If the sequence is not found, the callback is dropped without being run.
Sequence& Sequence::AppendCallback(TweenCallback callback) {
    if (auto* s = engine_ ? engine_->FindSequence(*this) : nullptr)
        engine_->PlaceCallback(*this, s->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float time, TweenCallback callback) {
    if (engine_) engine_->PlaceCallback(*this, time, std::move(callback));
    return *this;
}

} // namespace br
