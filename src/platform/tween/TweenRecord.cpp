/*
 * Reads and writes the one property a tween drives, and computes its value at a given time.
 * Resolve fixes the start and end once, in a working form of four floats; ApplyAt then derives the
 * value from the elapsed time alone, not from the value written before, so time may jump either
 * way. Resolve therefore has to come before ApplyAt. The From functions act while the ends are
 * still open and write to the target at once. The target is looked up by id at each use, since it
 * may be destroyed between frames.
 */
#include "platform/tween/internal/TweenRecord.h"

#include "platform/core/GameObject.h"
#include "platform/math/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace br::tween_detail {
namespace {

glm::vec4 Pack(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// The glm constructor takes w first, while Pack stores it last; the two must stay mirror images.
glm::quat Unpack(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 V4(const glm::vec3& v) { return {v, 0.0f}; }
glm::vec3 V3(const glm::vec4& v) { return {v.x, v.y, v.z}; }

// A single axis is copied into all four components: axis 1 of (3, 5, 7) reads as (5, 5, 5, 5). The
// interpolation then needs no axis case, and WriteVector picks up x.
glm::vec4 ReadVector(const glm::vec3& v, int axis) { return axis < 0 ? V4(v) : glm::vec4(v[axis]); }
// Keeps the other components as they are at the time of writing, so tweens on different axes of
// one vector can run together. Writing 6 to axis 1 of (3, 5, 7) gives (3, 6, 7).
glm::vec3 WriteVector(glm::vec3 current, const glm::vec4& v, int axis) {
    if (axis < 0) return V3(v);
    current[axis] = v.x;
    return current;
}

bool FastRotation(const TweenRecord& r) {
    return (r.target == Target::Rotation || r.target == Target::LocalRotation) && r.rotateMode == RotateMode::Fast;
}

/// A value in the form the tween interpolates: Euler degrees become a quaternion for Fast rotations.
glm::vec4 Working(const TweenRecord& r, const glm::vec4& v) {
    return FastRotation(r) ? Pack(math::Euler(V3(v))) : v;
}

glm::vec4 Read(TweenRecord& r, Object& o) {
    // Custom has to leave before the cast below, because its owner can be any Object and need not
    // be a GameObject.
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

void Write(TweenRecord& r, Object& o, const glm::vec4& v) {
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

} // namespace

bool Resolve(TweenRecord& r) {
    if (r.target == Target::Callback) return true;
    Object* o = Object::Resolve(r.object);
    if (!o) return false;
    // The liveness check above runs even for a resolved tween; only the reading of the ends is
    // done once.
    if (r.resolved) return true;
    r.a = r.hasFrom ? Working(r, r.from) : Read(r, *o);
    // A relative end counts from the start just fixed: a start of 3 with 2 given ends at 5.
    r.b = r.relative ? r.a + r.given : Working(r, r.given);
    r.resolved = true;
    return true;
}

bool ApplyAt(TweenRecord& r, float elapsed) {
    if (r.target == Target::Callback) return true;
    Object* o = Object::Resolve(r.object);
    if (!o) return false;
    int loop = 0;
    float frac = 1.0f;
    if (r.duration <= 0.0f) {
        // Without a duration there is nothing to divide by, so the tween stands at the end of its
        // last pass. An infinite loop count is treated as one pass.
        loop = std::max(r.loops, 1) - 1;
    } else if (r.loops >= 0 && elapsed >= r.Span()) {
        loop = r.loops - 1;
    } else {
        // With a duration of 2, 3 loops and 5 seconds elapsed, this gives pass 2 (counted from 0)
        // and a fraction of 0.5. The cap on the next line keeps rounding just below the span from
        // yielding a pass too many.
        loop = static_cast<int>(std::floor(std::max(0.0f, elapsed) / r.duration));
        if (r.loops >= 0) loop = std::min(loop, r.loops - 1);
        frac = std::clamp((elapsed - static_cast<float>(loop) * r.duration) / r.duration, 0.0f, 1.0f);
    }
    const bool backward = r.loopType == LoopType::Yoyo && (loop % 2) == 1;
    // The progress is mirrored before easing, so a yoyo's way back retraces the same curve instead
    // of easing afresh.
    const float linear = backward ? 1.0f - frac : frac;
    const float k = EaseValue(r.ease, linear);
    glm::vec4 v;
    if (FastRotation(r)) {
        v = Pack(glm::slerp(Unpack(r.a), Unpack(r.b), k));
    } else {
        const glm::vec4 change = r.b - r.a;
        v = r.a + change * k;
        // Every finished pass shifts the value by the full change: from 0 to 10, halfway through
        // pass 2 with k at 0.5, the result is 5 + 20 = 25.
        if (r.loopType == LoopType::Incremental) v += change * static_cast<float>(loop);
    }
    if (r.target == Target::Jump && r.jumps > 0) {
        // Each hop is a parabola in time whose top is jumpPower above the line; the ease moves
        // the object along the line only, so the hops stay evenly spaced.
        const float p = linear * static_cast<float>(r.jumps);
        const float f = linear >= 1.0f ? 0.0f : p - std::floor(p);
        // The factor 4 makes the parabola peak at exactly jumpPower. With 2 jumps and linear at
        // 0.25, p and f are both 0.5, and 4 * 0.5 * 0.5 is 1.
        v.y += r.jumpPower * 4.0f * f * (1.0f - f);
    }
    Write(r, *o, v);
    return true;
}

void SwapToFrom(TweenRecord& r) {
    if (r.resolved || r.target == Target::Callback) return;
    Object* o = Object::Resolve(r.object);
    if (!o) return;
    const glm::vec4 current = Read(r, *o);
    // The current value has to be read before the write below replaces it. With x at 5 and 2
    // given, the tween runs from 2 to 5, or from 7 to 5 when relative.
    r.a = r.relative ? current + r.given : Working(r, r.given);
    r.b = current;
    r.resolved = true;
    Write(r, *o, r.a);
}

void SetFrom(TweenRecord& r, const glm::vec4& v) {
    if (r.resolved || r.target == Target::Callback) return;
    Object* o = Object::Resolve(r.object);
    if (!o) return;
    // Stored unconverted and without setting resolved: Resolve converts it later and fixes the end
    // at the same time.
    r.from = v;
    r.hasFrom = true;
    Write(r, *o, Working(r, v));
}

} // namespace br::tween_detail
