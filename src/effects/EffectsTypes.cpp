#include "effects/EffectsTypes.h"

#include "effects/DeathEffectPoolable.h"
#include "effects/ParticlePoolable.h"
#include "effects/SimpleCustomEffect.h"
#include "effects/UpgradeIndicatorPoolable.h"
#include "platform/core/Reflection.h"

namespace br::game {

void RegisterEffectsTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<ParticlePoolable>();
    r.Register<DeathEffectPoolable>();
    r.Register<UpgradeIndicatorPoolable>();
    r.Register<SimpleCustomEffect>();
}

} // namespace br::game
