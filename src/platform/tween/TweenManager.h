#pragma once
// The tween facility: values that move over time towards a target value along an easing curve.
//
//   auto& tweens = *world.service<TweenManager>();
//   tweens.LocalMove(left, {-offset, 0, 0}, 0.75f).SetEase(Ease::InCubic).OnComplete([this] { ... });
//   tweens.Sequence().Append(tweens.Float(...)).Join(tweens.Scale(label, 1.0f, 0.25f).From(1.25f));
//
// Rules every tween follows:
// - Time: game (scaled) time unless SetUpdate(true); a tween stands still while the game is paused.
//   Tweens run in the Tweens phase of the frame (after routines, before navigation). A tween
//   created before that phase advances in it by the whole frame's delta; one created inside it (by
//   a callback) starts in the next frame. When several tweens drive the same value, the one created
//   last writes last.
// - Easing: kDefaultEase (ease-out quadratic) unless SetEase names another.
// - Targets: a tween holds its target by generation-checked id. Once the target (or the object
//   given to SetLink) is destroyed the tween stops without touching it and without its callbacks.
// - Capacity: records for `tweens` tweens and `sequences` sequences are made up front; creating,
//   running, completing and killing tweens within that allocates nothing (callbacks are stored
//   inline). Going beyond it grows the pool, allocating, and logs a warning.
// - An inactive target is still tweened; only destruction stops a tween.
//
// Other targets: tween any value of any scene object or component through Float, Vector or Color
// with a getter and a setter on the owner: member functions, a field, or lambdas taking the owner.
// The owner's liveness is checked before every call, so they may use it freely. UI helpers are
// one line on top, for example:
//   Tween Fade(TweenManager& t, CanvasGroup& g, float to, float d) {
//       return t.Float(g, &CanvasGroup::alpha, &CanvasGroup::SetAlpha, to, d);
//   }
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace br {

/// The project's reservation, as the game makes it when a level starts.
inline constexpr std::size_t kDefaultTweenCapacity = 1000;
inline constexpr std::size_t kDefaultSequenceCapacity = 500;

struct TweenStats {
    std::size_t liveTweens = 0;       ///< tweens alive, including those inside sequences
    std::size_t liveSequences = 0;
    std::size_t tweenCapacity = 0;    ///< records made so far (reserved plus grown)
    std::size_t sequenceCapacity = 0;
    std::size_t growths = 0;          ///< records made beyond the reservation
};

class TweenManager final : public FrameSystem {
public:
    /// Registers itself in the world's Tweens phase and reserves the given capacity.
    explicit TweenManager(World& world, std::size_t tweens = kDefaultTweenCapacity,
                          std::size_t sequences = kDefaultSequenceCapacity);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Reserves records for at least this many simultaneous tweens and sequences. Never shrinks.
    void SetCapacity(std::size_t tweens, std::size_t sequences);
    TweenStats stats() const;

    void Step(FramePhase phase) override;

    // --- Transforms (durations in seconds, angles in degrees) -------------------------------------
    Tween Move(GameObject& target, const glm::vec3& to, float duration);
    Tween MoveX(GameObject& target, float to, float duration);
    Tween MoveY(GameObject& target, float to, float duration);
    Tween MoveZ(GameObject& target, float to, float duration);
    Tween LocalMove(GameObject& target, const glm::vec3& to, float duration);
    Tween LocalMoveX(GameObject& target, float to, float duration);
    Tween LocalMoveY(GameObject& target, float to, float duration); ///< the local height
    Tween LocalMoveZ(GameObject& target, float to, float duration);
    /// World rotation to these Euler angles.
    Tween Rotate(GameObject& target, const glm::vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
    Tween LocalRotate(GameObject& target, const glm::vec3& euler, float duration,
                      RotateMode mode = RotateMode::Fast);
    /// Local scale: uniform, per axis, or of one axis.
    Tween Scale(GameObject& target, float to, float duration);
    Tween Scale(GameObject& target, const glm::vec3& to, float duration);
    Tween ScaleX(GameObject& target, float to, float duration);
    Tween ScaleY(GameObject& target, float to, float duration);
    Tween ScaleZ(GameObject& target, float to, float duration);
    /// Moves to a world position in `jumps` hops of height `power` above the straight line. The
    /// ease shapes the progress along the line; the hops are evenly spaced in time.
    Tween Jump(GameObject& target, const glm::vec3& to, float power, int jumps, float duration);

    // --- Any value of an object, through a getter and a setter on the owner ------------------------
    // `get` and `set` are anything std::invoke takes with the owner: member functions
    // (float (T::*)() const and void (T::*)(float)) or callables taking T&.
    template <class T, class Get, class Set>
    Tween Float(T& owner, Get get, Set set, float to, float duration) {
        return MakeCustom(
            owner, tween_detail::Getter([get](Object& o) { return glm::vec4(std::invoke(get, static_cast<T&>(o)), 0.0f, 0.0f, 0.0f); }),
            tween_detail::Setter([set](Object& o, const glm::vec4& v) { std::invoke(set, static_cast<T&>(o), v.x); }),
            glm::vec4(to, 0.0f, 0.0f, 0.0f), duration);
    }
    template <class T>
    Tween Float(T& owner, float T::*field, float to, float duration) {
        return Float(owner, [field](T& t) { return t.*field; }, [field](T& t, float v) { t.*field = v; }, to, duration);
    }
    template <class T, class Get, class Set>
    Tween Vector(T& owner, Get get, Set set, const glm::vec3& to, float duration) {
        return MakeCustom(
            owner, tween_detail::Getter([get](Object& o) { return glm::vec4(std::invoke(get, static_cast<T&>(o)), 0.0f); }),
            tween_detail::Setter([set](Object& o, const glm::vec4& v) { std::invoke(set, static_cast<T&>(o), glm::vec3(v)); }),
            glm::vec4(to, 0.0f), duration);
    }
    /// Colours are RGBA; every channel moves, alpha included.
    template <class T, class Get, class Set>
    Tween Color(T& owner, Get get, Set set, const glm::vec4& to, float duration) {
        return MakeCustom(
            owner, tween_detail::Getter([get](Object& o) { return glm::vec4(std::invoke(get, static_cast<T&>(o))); }),
            tween_detail::Setter([set](Object& o, const glm::vec4& v) { std::invoke(set, static_cast<T&>(o), v); }), to, duration);
    }
    template <class T>
    Tween Color(T& owner, glm::vec4 T::*field, const glm::vec4& to, float duration) {
        return Color(owner, [field](T& t) { return t.*field; }, [field](T& t, const glm::vec4& v) { t.*field = v; }, to,
                     duration);
    }

    // --- Sequences and control -------------------------------------------------------------------
    /// An empty sequence; it starts in the next tweens phase with whatever was placed in it.
    br::Sequence Sequence();
    /// Kills the tweens (not sequences) whose target is `target`. Returns how many.
    int KillTweensOf(const Object& target, bool complete = false);
    void KillAll(bool complete = false);

private:
    Tween MakeCustom(const Object& owner, tween_detail::Getter get, tween_detail::Setter set, const glm::vec4& to,
                     float duration);

    World& world_;
    std::unique_ptr<tween_detail::TweenEngine> engine_;
};

} // namespace br
