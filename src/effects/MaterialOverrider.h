#pragma once
// Gives scenery the colours of the current difficulty: on its first frame, every mesh and
// skinned-mesh renderer active then on its object or below takes the difficulty manager's shared
// property block (tint, fog, shadow and fresnel colours and cutoffs). It acts once: a renderer
// switched on later keeps the look it was authored with, and particle and trail renderers are
// never touched (their colours are their own). Without a difficulty manager it does nothing.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace br::game {

class MaterialOverrider final : public Behaviour {
    BR_COMPONENT(MaterialOverrider)
public:
    static void Describe(TypeBuilder<MaterialOverrider>&) {}

protected:
    void OnStart() override;
};

} // namespace br::game
