#pragma once
// Render-side companions of the effect components, for what their model leaves to the screen.
//   MeshShape    beside a Renderer: draws one of the shapes Renderer::mesh has no name for
//                (cone, torus) or overrides it. Without it the renderer's primitive is drawn.
//   ParticleLook beside a ParticleSystem: how its quads blend and how soft their edge is.
//   BlobShadow   on a unit's or a prop's root: a soft dark disc on the ground below it, so that
//                it stands on the ground instead of floating over it. One disc per object, drawn
//                before every other effect quad and hidden by what stands on it; far cheaper than
//                a shadow map, which a phone would pay for with a second pass over the scene.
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

class BlobShadow final : public Component {
    BR_COMPONENT(BlobShadow)
public:
    static void Describe(TypeBuilder<BlobShadow>& t) {
        t.Field("radius", &BlobShadow::radius).Range(0.0, 50.0);
        t.Field("color", &BlobShadow::color);
        t.Field("groundOffset", &BlobShadow::groundOffset).Range(-50.0, 50.0);
    }

    float radius = 0.6f;                      ///< world units [0, 50]
    glm::vec4 color{0.0f, 0.0f, 0.0f, 0.35f}; ///< alpha: darkness at the centre
    /// Where the ground is, relative to the object's origin along world up (a prop whose origin
    /// is its middle says how far below that its foot is) [-50, 50].
    float groundOffset = 0.0f;
    /// Height of the disc over the ground: enough to clear roads and clearings laid on it.
    static constexpr float kLift = 0.04f;
};

/// Registers MeshShape, ParticleLook and BlobShadow with the type registry.
void RegisterRenderTypes();

} // namespace br
