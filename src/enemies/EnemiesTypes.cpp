#include "enemies/EnemiesTypes.h"

#include "enemies/BossAnimationEvents.h"
#include "enemies/BossBrain.h"
#include "enemies/BossHPCanvasController.h"
#include "enemies/EnemyBrain.h"
#include "enemies/EnemyPulser.h"
#include "enemies/IceQuakeSlow.h"
#include "enemies/NPCAnimator.h"
#include "enemies/PatrolController.h"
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
    r.Register<BossBrain>();
    r.Register<BossAnimationEvents>();
    r.Register<BossHPCanvasController>();
    AnimationEventRegistry::Get().Register<BossAnimationEvents>();
}

} // namespace br::game
