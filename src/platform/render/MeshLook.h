#pragma once
// Render-side companions of the effect components, for what their model leaves to the screen.
//   MeshShape    beside a Renderer: draws one of the shapes Renderer::mesh has no name for
//                (cone, torus) or overrides it. Without it the renderer's primitive is drawn.
//   ParticleLook beside a ParticleSystem: how its quads blend and how soft their edge is.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/ProceduralMesh.h"

namespace br {

class MeshShape final : public Component {
    BR_COMPONENT(MeshShape)
public:
    static void Describe(TypeBuilder<MeshShape>& t) { t.Field("shape", &MeshShape::shape); }

    MeshKind shape = MeshKind::Box;
};

enum class ParticleBlend : std::uint8_t { Alpha, Additive };
template <>
struct EnumNames<ParticleBlend> {
    static constexpr std::pair<ParticleBlend, const char*> members[] = {{ParticleBlend::Alpha, "Alpha"},
                                                                        {ParticleBlend::Additive, "Additive"}};
};

class ParticleLook final : public Component {
    BR_COMPONENT(ParticleLook)
public:
    static void Describe(TypeBuilder<ParticleLook>& t) {
        t.Field("blend", &ParticleLook::blend);
        t.Field("softness", &ParticleLook::softness).Range(0.0, 1.0);
    }

    ParticleBlend blend = ParticleBlend::Alpha;
    /// Fraction of the radius over which a particle fades out at its rim [0, 1]; 0 is a hard disc.
    float softness = 0.6f;
};

/// Registers MeshShape and ParticleLook with the type registry.
void RegisterRenderTypes();

} // namespace br
