#include "platform/fx/Sky.h"

#include "platform/core/WorldSetting.h"

namespace br {

void SkyMaterial::Describe(TypeBuilder<SkyMaterial>& t) {
    t.Field("topColor", &SkyMaterial::topColor);
    t.Field("horizonColor", &SkyMaterial::horizonColor);
    t.Field("bottomColor", &SkyMaterial::bottomColor);
    t.Field("exponent", &SkyMaterial::exponent).Range(0.01, 100.0);
}

RenderSettings& RenderSettings::Of(World& world) { return WorldSetting<RenderSettings>(world); }

} // namespace br
