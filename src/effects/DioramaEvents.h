#pragma once
// Relay for an animated set piece (a grinding wheel, a forge): its clip calls OnSparkBegin and
// OnSparkEnd at authored moments. Begin plays the spark effect with its children; end stops their
// emission and lets the live sparks play out. Unset, both do nothing.
#include "platform/anim/AnimationEvents.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/fx/ParticleSystem.h"

namespace br::game {

class DioramaEvents final : public Behaviour {
    BR_COMPONENT(DioramaEvents)
public:
    static void Describe(TypeBuilder<DioramaEvents>& t) { t.Field("sparkParticle", &DioramaEvents::sparkParticle); }
    static void DescribeAnimationEvents(AnimationEventBuilder<DioramaEvents>& e) {
        e.On("OnSparkBegin", &DioramaEvents::OnSparkBegin);
        e.On("OnSparkEnd", &DioramaEvents::OnSparkEnd);
    }

    Ref<ParticleSystem> sparkParticle;

    void OnSparkBegin();
    void OnSparkEnd();
};

} // namespace br::game
