#pragma once
// Handles to running tweens and sequences.
//
// A handle is a small value (manager, slot, generation): copy it freely and keep it in a field.
// Once its tween is killed — by Kill, by completing with auto-kill on, by its target or link being
// destroyed, or with its sequence — every handle to it reads as inactive and its operations do
// nothing, even when the slot has been reused by a newer tween.
//
// Set a tween up in the frame you create it (ease, loops, delay, relative, from, callbacks):
// start values are read when it starts, in the next tweens phase of the frame.
#include "platform/tween/Ease.h"
#include "platform/tween/InlineFunction.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace br {

class Object;
namespace tween_detail {
class TweenEngine;
/// How a custom tween reads and writes its value (floats in x, vectors in x, y, z, colours in all four).
using Getter = InlineFunction<glm::vec4(Object&), 40>;
using Setter = InlineFunction<void(Object&, const glm::vec4&), 40>;
}

enum class LoopType : std::uint8_t {
    Restart,     ///< every loop starts again from the start value
    Yoyo,        ///< every other loop plays backwards (the curve mirrored in time)
    Incremental, ///< every loop continues from where the previous one ended (tweens only)
};

enum class RotateMode : std::uint8_t {
    Fast,          ///< the shortest way to the end rotation (quaternion slerp)
    FastBeyond360, ///< the Euler angles as given, so 720 degrees is two full turns
};

/// Tween callbacks. Capture at most a few pointers or a small value (48 bytes): larger captures do
/// not compile, so no callback ever allocates.
using TweenCallback = InlineFunction<void(), 48>;

/// Loops value for "for ever".
inline constexpr int kInfiniteLoops = -1;

class Tween {
public:
    Tween() = default;

    /// The tween exists: not killed, and not auto-killed after completing.
    bool IsActive() const;
    /// Active, not paused and not complete (a tween still in its delay counts as playing).
    bool IsPlaying() const;
    /// Reached its end; only observable on tweens with auto-kill off.
    bool IsComplete() const;
    explicit operator bool() const { return IsActive(); }

    /// Seconds of one loop, or of all loops (infinity for infinite loops). Delay excluded.
    float Duration(bool includeLoops = true) const;
    /// Seconds played since the start, delay excluded (all loops, or within the current loop).
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;

    // --- Settings (chainable). Loops, delay, relative and From belong before the tween starts. --
    /// On a sequence the curve shapes its whole timeline, which is linear unless set.
    Tween& SetEase(Ease ease);
    /// `loops` plays in all (1 = once); kInfiniteLoops repeats for ever. Incremental on a sequence
    /// or on a Fast rotation behaves as Restart. Inside a sequence an infinite tween plays once.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    /// The end value is an offset from the start value (a rotation's Euler angles are then added,
    /// which makes it a FastBeyond360 rotation).
    Tween& SetRelative(bool relative = true);
    /// Keep the tween after it completes so that it can be restarted or rewound (a tween built
    /// once and replayed). Kill it when its owner no longer needs it.
    Tween& SetAutoKill(bool autoKill);
    /// Run on real time instead of game time (it keeps running while the game is paused).
    Tween& SetUpdate(bool unscaledTime);
    /// The tween dies silently with `link` as well as with its own target; use it when a callback
    /// reaches into an object that is not the target.
    Tween& SetLink(const Object& link);
    /// Turns the tween around: the value given at creation becomes the start, set at once, and
    /// the current value becomes the end.
    Tween& From();
    /// Starts from this value, set at once, instead of the value found when the tween starts.
    /// A float sets an axis, a uniform scale or a float target; vectors fill x, y, z (and w).
    Tween& From(float start);
    Tween& From(const glm::vec3& start);
    Tween& From(const glm::vec4& start);
    /// Called once when the tween reaches its end (not when it is killed without completing).
    Tween& OnComplete(TweenCallback callback);
    /// Called after every update that moved the tween.
    Tween& OnUpdate(TweenCallback callback);

    // --- Control ----------------------------------------------------------------------------
    void Play();
    void Pause();
    /// Back to the start (values of the start applied at once) and playing.
    void Restart(bool includeDelay = true);
    /// Back to the start (values of the start applied at once) and paused.
    void Rewind();
    /// Jumps to the end, applies the end values and calls the completion callback; auto-killed
    /// tweens then go. An infinite tween completes at the end of its current loop.
    void Complete();
    /// Stops the tween for good; with `complete` it jumps to the end and completes first.
    void Kill(bool complete = false);

    friend bool operator==(const Tween&, const Tween&) = default;

protected:
    friend class tween_detail::TweenEngine;
    Tween(tween_detail::TweenEngine* engine, std::uint32_t slot, std::uint32_t generation)
        : engine_(engine), slot_(slot), generation_(generation) {}

    tween_detail::TweenEngine* engine_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

/// A timeline of tweens and callbacks. Tweens placed in it are driven by it: control the sequence,
/// not them. Sequences do not nest. Build it in one go: once it has started (or been rewound or
/// restarted) it is locked. Children run in order of their start time.
class Sequence : public Tween {
public:
    Sequence() = default;

    /// After everything placed so far.
    Sequence& Append(Tween tween);
    /// At the same start time as the previously placed tween.
    Sequence& Join(Tween tween);
    /// At `time` seconds from the sequence's start.
    Sequence& Insert(float time, Tween tween);
    /// Before everything placed so far, which moves along.
    Sequence& Prepend(Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    /// Called when the timeline passes this point going forward.
    Sequence& AppendCallback(TweenCallback callback);
    Sequence& InsertCallback(float time, TweenCallback callback);

private:
    friend class tween_detail::TweenEngine;
    Sequence(tween_detail::TweenEngine* engine, std::uint32_t slot, std::uint32_t generation)
        : Tween(engine, slot, generation) {}
};

} // namespace br
