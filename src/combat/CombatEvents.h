#pragma once
// What the fights report to whoever watches the whole world (the event trace, tests, tools): a
// service of the world, so a watcher subscribes once for every scene. Projectiles find it on
// creation; in a world without it nothing is raised.
#include "platform/core/Event.h"
#include "platform/core/World.h"

#include <glm/glm.hpp>

namespace br::game {

class ProjectilePoolable;
class UnitCore;

class CombatEvents final : public Service {
public:
    /// (the projectile, the unit it struck, the damage of the strike) after the unit took the
    /// damage and before the hit's effect and sound; once per unit a blast or a ricochet strikes.
    Event<ProjectilePoolable&, UnitCore&, float> ProjectileHit;
    /// (the object whose move it is — the golem, the centaur, the boss —, the ground point the move
    /// lands on) when a telegraphed move commits to its point: a charged shot or throw released, a
    /// barrage rock starting to fall. Once per release.
    Event<GameObject&, const glm::vec3&> SkillshotReleased;
    /// (the thrower — the centaur —) when its thrown glaive is back in its hand; once per throw
    /// whose thrower lived to catch it.
    Event<GameObject&> GlaiveCaught;
};

} // namespace br::game
