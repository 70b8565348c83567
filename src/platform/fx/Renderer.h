#pragma once
// Renderers: what the windowed front end draws for a scene object. The model lives here so that
// headless runs hold the same state (colours, flashes, outline layers) the screen would show.
//
// The game tells renderer kinds apart: unit flashes and difficulty tints go to mesh and
// skinned-mesh renderers only, never to particle or trail renderers. Our models are rigs of
// primitive shapes; "skinned" marks the parts of a character rig, "mesh" props and scenery.
// Render layers are the scene object's layer (the outline passes draw layers 8 and 13);
// renderingLayerMask is kept for the renderer's own passes.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/fx/PropertyBlock.h"

#include <cstdint>

namespace br {

enum class RendererKind : std::uint8_t { Mesh, SkinnedMesh, Particle, Trail };
enum class PrimitiveMesh : std::uint8_t { None, Cube, Sphere, Cylinder, Capsule, Plane, Quad };

template <>
struct EnumNames<RendererKind> {
    static constexpr std::pair<RendererKind, const char*> members[] = {{RendererKind::Mesh, "Mesh"},
                                                                       {RendererKind::SkinnedMesh, "SkinnedMesh"},
                                                                       {RendererKind::Particle, "Particle"},
                                                                       {RendererKind::Trail, "Trail"}};
};
template <>
struct EnumNames<PrimitiveMesh> {
    static constexpr std::pair<PrimitiveMesh, const char*> members[] = {
        {PrimitiveMesh::None, "None"},         {PrimitiveMesh::Cube, "Cube"},       {PrimitiveMesh::Sphere, "Sphere"},
        {PrimitiveMesh::Cylinder, "Cylinder"}, {PrimitiveMesh::Capsule, "Capsule"}, {PrimitiveMesh::Plane, "Plane"},
        {PrimitiveMesh::Quad, "Quad"}};
};

class Renderer : public Behaviour {
    BR_COMPONENT(Renderer)
public:
    static void Describe(TypeBuilder<Renderer>& t);

    RendererKind kind = RendererKind::Mesh;
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    glm::vec4 color{1.0f};                   ///< the material's base colour
    std::uint32_t renderingLayerMask = 1u;

    bool isMeshLike() const { return kind == RendererKind::Mesh || kind == RendererKind::SkinnedMesh; }

    /// Replaces this renderer's block with a copy of `block` (an empty block removes it).
    void SetPropertyBlock(const PropertyBlock& block) { block_ = block; }
    /// Room in the renderer's own block (PropertyBlock::Reserve): a block that fits is then set
    /// on it without allocating.
    void ReservePropertyBlock(std::size_t colors, std::size_t floats) { block_.Reserve(colors, floats); }
    /// Copies the renderer's block into `out` (empty if it has none).
    void GetPropertyBlock(PropertyBlock& out) const { out = block_; }
    const PropertyBlock& propertyBlock() const { return block_; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }

private:
    PropertyBlock block_;
};

} // namespace br
