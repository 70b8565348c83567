#include "combat/CombatTypes.h"

#include "combat/DoubleSweepMeleeAttack.h"
#include "combat/MeleeAttack.h"
#include "combat/SweepMeleeAttack.h"
#include "combat/T3WarriorAnimationEvents.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/core/Reflection.h"

namespace br::game {

void RegisterCombatTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<MeleeAttack>();
    r.Register<SweepMeleeAttack>();
    r.Register<DoubleSweepMeleeAttack>();
    r.Register<T3WarriorAnimationEvents>();
    AnimationEventRegistry::Get().Register<T3WarriorAnimationEvents>();
}

} // namespace br::game
