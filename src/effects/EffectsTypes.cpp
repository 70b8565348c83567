/*
 * Makes the effect components known to the type registry, and the one that takes clip moments
 * known to the animation event registry as well.
 */
#include "effects/EffectsTypes.h"

#include "effects/DeathEffectPoolable.h"
#include "effects/DioramaEvents.h"
#include "effects/MaterialOverrider.h"
#include "effects/ParticlePoolable.h"
#include "effects/RainController.h"
#include "effects/SimpleCustomEffect.h"
#include "effects/UpgradeIndicatorPoolable.h"
#include "effects/Whitebox.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/core/Reflection.h"

namespace br::game {

void RegisterEffectsTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<ParticlePoolable>();
    r.Register<DeathEffectPoolable>();
    r.Register<UpgradeIndicatorPoolable>();
    r.Register<SimpleCustomEffect>();
    r.Register<MaterialOverrider>();
    r.Register<RainController>();
    r.Register<DioramaEvents>();
    r.Register<Whitebox>();
    // A second entry is needed because DescribeAnimationEvents binds the clip's calls separately
    // from the fields that Describe lists.
    AnimationEventRegistry::Get().Register<DioramaEvents>();
}

} // namespace br::game
