#pragma once
// The boss's thrown rock: it appears high above the point it is aimed at, falls straight down onto
// it and bursts, hurting every unit its blast sensor finds there. The fall is slow enough to see
// coming (50 units at `speed`), and the telegraph on the ground is its thrower's business.
//
// Contracts:
// - MakeAttack(pos) puts the rock kDropHeight above pos with a random turn of its mesh and starts
//   the fall, whose first step runs at once. Called again mid-fall, it starts over at the new point.
// - The fall moves at most speed × frame delta a frame and ends within kLandDistance of pos; then
//   each unit found by `attackSensor` takes `damage` once (no per-unit effect or sound), the blast
//   effect plays with its children, the mesh hides, the explosion sound plays, and 3 s later (the
//   blast plays out) the rock goes back to its pool.
// - Going back to the pool stops the fall or the wait; leaving it shows the mesh again.
#include "platform/audio/AudioAssets.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/fx/ParticleSystem.h"
#include "pooling/StandardPoolable.h"

#include <glm/glm.hpp>

namespace br::game {

class UnitSensor;

class HeavyRockPoolable : public StandardPoolable {
    BR_COMPONENT(HeavyRockPoolable)
public:
    static constexpr float kDropHeight = 50.0f;   ///< world units above the aim where the fall starts
    static constexpr float kLandDistance = 0.1f;  ///< the fall is over this near the aim
    static constexpr float kBlastLinger = 3.0f;   ///< seconds from the burst to the return to the pool

    template <class C> static void Describe(TypeBuilder<C>& t) {
        t.Field("damage", &HeavyRockPoolable::damage).Range(0.0, 1.0e6);
        t.Field("speed", &HeavyRockPoolable::speed).Range(0.001, 1.0e4);
        t.Field("mesh", &HeavyRockPoolable::mesh);
        t.Field("attackEffect", &HeavyRockPoolable::attackEffect);
        t.Field("explosionSound", &HeavyRockPoolable::explosionSound);
    }

    float damage = 5.0f;  ///< dealt to each unit in the blast
    float speed = 25.0f;  ///< world units per second of the fall [> 0]
    Ref<GameObject> mesh; ///< the visible rock, hidden from the burst until the rock is reused
    Ref<ParticleSystem> attackEffect;    ///< the burst, played with its children
    Ref<AudioClipAsset> explosionSound;  ///< played at the burst
    /// The first sensor on the rock or below it, found on creation: the blast area.
    Ref<UnitSensor> attackSensor;

    /// Drops the rock onto `pos` (see the contracts).
    virtual void MakeAttack(const glm::vec3& pos);

    /// Whether the rock is falling or its blast is playing out.
    bool busy() const { return dropRoutine.running(); }

protected:
    void OnCreate() override;
    void OnPoolLeave() override;
    void OnPoolReturn() override;

    /// The fall and the burst, shared by the barrage rock once its charge is over.
    void Drop(const glm::vec3& pos);

    RoutineHandle dropRoutine;

private:
    Routine DropRoutine(glm::vec3 pos);
    void Burst();
};

} // namespace br::game
