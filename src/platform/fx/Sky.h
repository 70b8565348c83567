#pragma once
// The scene's sky: a sky material (a vertical gradient the renderer paints behind everything)
// held by the world's RenderSettings. Difficulty looks swap it at scene start; a scene can name
// its own with a SceneSky component.
#include "platform/content/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace br {

/// content/skies/<name>.json: {"topColor": ..., "horizonColor": ..., "bottomColor": ..., "exponent": ...}
class SkyMaterial final : public Asset {
public:
    static void Describe(TypeBuilder<SkyMaterial>& t);

    glm::vec4 topColor{0.33f, 0.55f, 0.90f, 1.0f};
    glm::vec4 horizonColor{0.80f, 0.86f, 0.92f, 1.0f};
    glm::vec4 bottomColor{0.30f, 0.30f, 0.34f, 1.0f};
    float exponent = 1.5f; ///< how fast the top colour takes over above the horizon [> 0]

    // The sun and the haze that go with this sky: a dusk sky comes with an orange, low sun and a
    // night sky with a pale blue moon and nearer fog. Each is left to the renderer's Lighting
    // while unset, so a sky that names only its colours changes nothing else.
    glm::vec4 sunColor{0.0f};     ///< light colour; alpha 0 = unset
    glm::vec3 sunDirection{0.0f}; ///< direction the light travels, world space; zero = unset
    float fogStart = 0.0f;        ///< world units from the camera where fog begins [>= 0]
    float fogEnd = 0.0f;          ///< where the fog is full; 0 = unset (fogStart ignored too)
};

/// Scene-wide render state the windowed renderer reads: a world setting
/// (platform/core/WorldSetting.h), made on first use.
class RenderSettings final : public Service {
public:
    static RenderSettings& Of(World& world);

    void SetSky(SkyMaterial* sky) { sky_ = sky; }
    /// The sky shown, or null for the renderer's plain clear colour.
    SkyMaterial* sky() const { return sky_.get(); }

private:
    Ref<SkyMaterial> sky_;
};

/// Makes its sky the scene's sky when it is created.
class SceneSky : public Behaviour {
    BR_COMPONENT(SceneSky)
public:
    static void Describe(TypeBuilder<SceneSky>& t) { t.Field("sky", &SceneSky::sky); }
    Ref<SkyMaterial> sky;

protected:
    void OnCreate() override { RenderSettings::Of(world()).SetSky(sky.get()); }
};

} // namespace br
