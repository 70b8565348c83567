/*
 * Enters the combat components in the type registry, then enters two of them a second time in the
 * animation event registry. The two registries are filled separately, so being in one does not put
 * a type in the other.
 */
#include "combat/CombatTypes.h"

#include "combat/DoubleSweepMeleeAttack.h"
#include "combat/EventRangedAttack.h"
#include "combat/GlaivePoolable.h"
#include "combat/GolemSkillshot.h"
#include "combat/HarpieAttack.h"
#include "combat/HeavyRockPoolable.h"
#include "combat/MeleeAttack.h"
#include "combat/ProjectilePoolable.h"
#include "combat/RangedAttack.h"
#include "combat/RicochetProjectilePoolable.h"
#include "combat/RockBarragePoolable.h"
#include "combat/SkillshotPoolable.h"
#include "combat/SweepMeleeAttack.h"
#include "combat/T3WarriorAnimationEvents.h"
#include "combat/T3WizardAnimationEvents.h"
#include "combat/TripleLanceAttack.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/core/Reflection.h"

namespace br::game {

void RegisterCombatTypes() {
    // BaseAttack is not in this list: its pure virtual PerformAttack makes it abstract, and its
    // Describe is a template through which a concrete attack can expose the shared fields.
    auto& r = TypeRegistry::Get();
    r.Register<MeleeAttack>();
    r.Register<SweepMeleeAttack>();
    r.Register<DoubleSweepMeleeAttack>();
    r.Register<RangedAttack>();
    r.Register<EventRangedAttack>();
    r.Register<HarpieAttack>();
    r.Register<TripleLanceAttack>();
    r.Register<ProjectilePoolable>();
    r.Register<RicochetProjectilePoolable>();
    r.Register<SkillshotPoolable>();
    r.Register<GlaivePoolable>();
    r.Register<GolemSkillshot>();
    r.Register<HeavyRockPoolable>();
    r.Register<RockBarragePoolable>();
    r.Register<T3WarriorAnimationEvents>();
    r.Register<T3WizardAnimationEvents>();
    // T3WarriorAnimationEvents and T3WizardAnimationEvents need both entries, so keep the two
    // lists in step when adding or removing a relay.
    auto& events = AnimationEventRegistry::Get();
    events.Register<T3WarriorAnimationEvents>();
    events.Register<T3WizardAnimationEvents>();
}

} // namespace br::game
