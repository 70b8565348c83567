#pragma once
// How a scene is lit: the sun, distance fog, the values a material falls back to when its
// renderer's property block does not set them, and the sky shown while the scene names none
// (the scene's own sky is the SkyMaterial in the fx RenderSettings, which difficulty looks swap).
// This is the renderer's house style, not content.
#include "platform/core/World.h"

#include <glm/glm.hpp>

namespace br {

/// Three colours from the zenith through the horizon to the nadir.
struct SkyGradient {
    glm::vec4 top{0.33f, 0.56f, 0.86f, 1.0f};
    glm::vec4 horizon{0.80f, 0.88f, 0.95f, 1.0f};
    glm::vec4 bottom{0.55f, 0.60f, 0.62f, 1.0f};
    /// How sharply the colours meet at the horizon [> 0]; higher is a thinner horizon band.
    float exponent = 1.5f;

    friend bool operator==(const SkyGradient&, const SkyGradient&) = default;
};

class Lighting final : public Service {
public:
    SkyGradient defaultSky;
    /// Direction the light travels (from the sun towards the ground), world space.
    glm::vec3 lightDirection = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.35f));
    glm::vec4 lightColor{1.0f, 0.98f, 0.94f, 1.0f};

    /// Distance fog ramps from none at fogStart to the full fog colour at fogEnd (world units
    /// from the camera); the fog colour comes from "_fogColor", its alpha scales the effect.
    float fogStart = 25.0f;
    float fogEnd = 90.0f;

    // Fallbacks for properties a block does not set.
    glm::vec4 shadowColor{0.62f, 0.62f, 0.72f, 1.0f}; ///< multiplies the lit colour in shade
    float shadowCutoff = 0.0f;  ///< N·L below which a surface is in shade [-1, 1]
    glm::vec4 fresnelColor{1.0f, 1.0f, 1.0f, 0.0f}; ///< rim colour; alpha is its strength
    float fresnelCutoff = 0.6f; ///< 1 - N·V above which the rim shows [0, 1]
    glm::vec4 fogColor{0.8f, 0.88f, 0.95f, 0.0f}; ///< alpha 0: no fog unless a look sets one
};

} // namespace br
