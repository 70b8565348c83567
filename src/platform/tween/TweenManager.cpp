/*
 * Turns animation requests on game objects and other owners into calls on the tween engine, and
 * returns the handles the engine makes. The move and scale methods differ only in the target
 * property, the packing of the end value into four components and the axis they name. No animation
 * state is kept here: the records live in the engine, which this class owns. The constructor
 * registers the manager with the world, whose Tweens phase then passes the frame's time on to the
 * engine, and the destructor ends that registration.
 */
#include "platform/tween/TweenManager.h"

#include "platform/tween/internal/TweenEngine.h"

namespace br {

using tween_detail::Target;

namespace {
glm::vec4 V4(const glm::vec3& v) { return {v, 0.0f}; }
// Fills all four components, so one value serves both a uniform scale, which takes x, y and z, and
// a single-axis tween, which writes only x into its axis.
glm::vec4 V1(float f) { return glm::vec4(f); }
} // namespace

TweenManager::TweenManager(World& world, std::size_t tweens, std::size_t sequences)
    : world_(world), engine_(std::make_unique<tween_detail::TweenEngine>()) {
    // Comes before registration, so the records are reserved before the world can call Step.
    engine_->Reserve(tweens, sequences);
    world_.AddSystem(FramePhase::Tweens, *this);
}

// The destructor body runs before engine_ is freed, so the world has let go of this system by the
// time the engine is gone. The world is held by reference and must outlive the manager.
TweenManager::~TweenManager() { world_.RemoveSystem(FramePhase::Tweens, *this); }

void TweenManager::SetCapacity(std::size_t tweens, std::size_t sequences) { engine_->Reserve(tweens, sequences); }

TweenStats TweenManager::stats() const {
    const tween_detail::Counts c = engine_->counts();
    return TweenStats{c.liveTweens, c.liveSequences, c.tweenCapacity, c.sequenceCapacity, c.growths};
}

void TweenManager::Step(FramePhase phase) {
    if (phase != FramePhase::Tweens) return;
    // Both deltas are handed over because scaled and unscaled timelines advance in the same pass.
    engine_->Update(world_.time().deltaTime, world_.time().unscaledDeltaTime);
}

Tween TweenManager::Move(GameObject& g, const glm::vec3& to, float d) { return engine_->NewTween(Target::Position, g, V4(to), d); }
Tween TweenManager::MoveX(GameObject& g, float to, float d) { return engine_->NewTween(Target::Position, g, V1(to), d, 0); }
Tween TweenManager::MoveY(GameObject& g, float to, float d) { return engine_->NewTween(Target::Position, g, V1(to), d, 1); }
Tween TweenManager::MoveZ(GameObject& g, float to, float d) { return engine_->NewTween(Target::Position, g, V1(to), d, 2); }

Tween TweenManager::LocalMove(GameObject& g, const glm::vec3& to, float d) {
    return engine_->NewTween(Target::LocalPosition, g, V4(to), d);
}
Tween TweenManager::LocalMoveX(GameObject& g, float to, float d) {
    return engine_->NewTween(Target::LocalPosition, g, V1(to), d, 0);
}
Tween TweenManager::LocalMoveY(GameObject& g, float to, float d) {
    return engine_->NewTween(Target::LocalPosition, g, V1(to), d, 1);
}
Tween TweenManager::LocalMoveZ(GameObject& g, float to, float d) {
    return engine_->NewTween(Target::LocalPosition, g, V1(to), d, 2);
}

Tween TweenManager::Rotate(GameObject& g, const glm::vec3& euler, float d, RotateMode mode) {
    Tween t = engine_->NewTween(Target::Rotation, g, V4(euler), d);
    // The mode decides whether the start and end are held as quaternions or as Euler angles, so it
    // has to be set before they are fixed.
    engine_->SetRotateMode(t, mode);
    return t;
}
Tween TweenManager::LocalRotate(GameObject& g, const glm::vec3& euler, float d, RotateMode mode) {
    Tween t = engine_->NewTween(Target::LocalRotation, g, V4(euler), d);
    engine_->SetRotateMode(t, mode);
    return t;
}

Tween TweenManager::Scale(GameObject& g, float to, float d) { return engine_->NewTween(Target::Scale, g, V1(to), d); }
Tween TweenManager::Scale(GameObject& g, const glm::vec3& to, float d) {
    return engine_->NewTween(Target::Scale, g, V4(to), d);
}
Tween TweenManager::ScaleX(GameObject& g, float to, float d) { return engine_->NewTween(Target::Scale, g, V1(to), d, 0); }
Tween TweenManager::ScaleY(GameObject& g, float to, float d) { return engine_->NewTween(Target::Scale, g, V1(to), d, 1); }
Tween TweenManager::ScaleZ(GameObject& g, float to, float d) { return engine_->NewTween(Target::Scale, g, V1(to), d, 2); }

Tween TweenManager::Jump(GameObject& g, const glm::vec3& to, float power, int jumps, float d) {
    return engine_->NewJump(g, to, power, jumps, d);
}

Tween TweenManager::MakeCustom(const Object& owner, tween_detail::Getter get, tween_detail::Setter set,
                               const glm::vec4& to, float d) {
    return engine_->NewCustom(owner, std::move(get), std::move(set), to, d);
}

br::Sequence TweenManager::Sequence() { return engine_->NewSequence(); }

int TweenManager::KillTweensOf(const Object& target, bool complete) { return engine_->KillTweensOf(target, complete); }
void TweenManager::KillAll(bool complete) { engine_->KillAll(complete); }

} // namespace br
