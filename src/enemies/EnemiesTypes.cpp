#include "enemies/EnemiesTypes.h"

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
    r.Register<GolemBrain>();
    r.Register<GolemAnimator>();
    r.Register<ScorpioBrain>();
    r.Register<ScorpioPoison>();
}

} // namespace br::game
