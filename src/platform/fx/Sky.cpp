/*
 * Registers the fields of a sky asset and gives access to a world's RenderSettings, through which
 * SceneSky puts its sky in place.
 */
#include "platform/fx/Sky.h"

#include "platform/core/WorldSetting.h"

namespace br {

void SkyMaterial::Describe(TypeBuilder<SkyMaterial>& t) {
    t.Field("topColor", &SkyMaterial::topColor);
    t.Field("horizonColor", &SkyMaterial::horizonColor);
    t.Field("bottomColor", &SkyMaterial::bottomColor);
    t.Field("exponent", &SkyMaterial::exponent).Range(0.01, 100.0);
    t.Field("sunColor", &SkyMaterial::sunColor);
    t.Field("sunDirection", &SkyMaterial::sunDirection);
    t.Field("fogStart", &SkyMaterial::fogStart).Range(0.0, 10000.0);
    // Zero has to stay in range, as it marks the fog as unset.
    t.Field("fogEnd", &SkyMaterial::fogEnd).Range(0.0, 10000.0);
}

RenderSettings& RenderSettings::Of(World& world) { return WorldSetting<RenderSettings>(world); }

} // namespace br
