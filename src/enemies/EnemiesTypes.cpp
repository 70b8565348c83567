/*
 * Enters the enemy components in the type registry, one call for each type, and enters the two
 * classes that receive clip events in the animation event registry as well.
 */
#include "enemies/EnemiesTypes.h"

#include "enemies/BossAnimationEvents.h"
#include "enemies/BossBrain.h"
#include "enemies/BossHPCanvasController.h"
#include "enemies/CentaurAnimationEvents.h"
#include "enemies/CentaurAnimator.h"
#include "enemies/CentaurBrain.h"
#include "enemies/EnemyBrain.h"
#include "enemies/EnemyPulser.h"
#include "enemies/GolemAnimator.h"
#include "enemies/GolemBrain.h"
#include "enemies/IceQuakeSlow.h"
#include "enemies/NPCAnimator.h"
#include "enemies/PatrolController.h"
#include "enemies/ScorpioBrain.h"
#include "enemies/ScorpioPoison.h"
#include "enemies/WaypointController.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/core/Reflection.h"

namespace br::game {

void RegisterEnemiesTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<EnemyBrain>();
    r.Register<PatrolController>();
    r.Register<WaypointController>();
    r.Register<EnemyPulser>();
    r.Register<NPCAnimator>();
    r.Register<IceQuakeSlow>();
    r.Register<CentaurBrain>();
    r.Register<CentaurAnimator>();
    r.Register<CentaurAnimationEvents>();
    // This relay goes into both registries: the call above enters it as a component, while this
    // one covers the event names, such as "OnStomp", that its DescribeAnimationEvents ties to
    // methods.
    AnimationEventRegistry::Get().Register<CentaurAnimationEvents>();
    r.Register<GolemBrain>();
    r.Register<GolemAnimator>();
    r.Register<ScorpioBrain>();
    r.Register<ScorpioPoison>();
    r.Register<BossBrain>();
    r.Register<BossAnimationEvents>();
    r.Register<BossHPCanvasController>();
    // The boss's relay gets the same double entry.
    AnimationEventRegistry::Get().Register<BossAnimationEvents>();
}

} // namespace br::game
