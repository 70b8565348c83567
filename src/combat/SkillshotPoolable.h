#pragma once
// The ground telegraph of every aimed special move: a ring on the ground whose inner disc grows
// from nothing to full size while the move charges. The caller places, sizes and drives it, and
// gives it back when its move ends; once paired with the projectile the move released, it stays
// full on the ground for the whole flight and goes back to its pool in the frame the projectile
// does, so the player sees where the blow will land until it lands.
//
// Contracts:
// - UpdateEffect(pos, t) sets the position to pos plus `offset` and the inner disc's scale to
//   (t, t, t); t is the charge fraction, usually 0..1 (a barrage may pass slightly more).
// - The full outline shows only while paired; leaving the pool hides it and resets the
//   indicator's own scale to 1 (the rock throw scales it by 5, the barrage by 2).
// - A paired indicator is never returned by its caller: the projectile's return does it. If the
//   indicator goes back to its pool first (a reclaim), the pairing is dropped with it.
#include "platform/core/Reflection.h"
#include "pooling/StandardPoolable.h"

#include <glm/glm.hpp>

namespace br::game {

class ProjectilePoolable;

class SkillshotPoolable : public StandardPoolable {
    BR_COMPONENT(SkillshotPoolable)
public:
    static void Describe(TypeBuilder<SkillshotPoolable>& t) {
        t.Field("innerCircle", &SkillshotPoolable::innerCircle);
        t.Field("fullCircle", &SkillshotPoolable::fullCircle);
    }

    /// Height of the indicator above the point it marks: clear of the ground without floating.
    static constexpr float kGroundOffset = 0.05f;

    Ref<GameObject> innerCircle; ///< the growing disc
    Ref<GameObject> fullCircle;  ///< the full outline, shown while a projectile is in flight
    /// The paired projectile, or null.
    Ref<ProjectilePoolable> projectile;
    /// World up × kGroundOffset, set on creation.
    glm::vec3 offset{0.0f};

    void UpdateEffect(const glm::vec3& pos, float t);
    /// Stays, full, until `shot` goes back to its pool; then goes back to its own.
    void PairWithProjectile(ProjectilePoolable& shot);

protected:
    void OnCreate() override;
    void OnPoolLeave() override;
    void OnPoolReturn() override;

private:
    void OnProjectileReturned();
    void Unpair();
};

} // namespace br::game
