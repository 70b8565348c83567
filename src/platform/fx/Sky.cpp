#include "platform/fx/Sky.h"

namespace br {

void SkyMaterial::Describe(TypeBuilder<SkyMaterial>& t) {
    t.Field("topColor", &SkyMaterial::topColor);
    t.Field("horizonColor", &SkyMaterial::horizonColor);
    t.Field("bottomColor", &SkyMaterial::bottomColor);
    t.Field("exponent", &SkyMaterial::exponent).Range(0.01, 100.0);
}

RenderSettings& RenderSettings::Of(World& world) {
    if (auto* s = world.service<RenderSettings>()) return *s;
    return world.AddService<RenderSettings>();
}

} // namespace br
