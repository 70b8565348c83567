#pragma once
// One frame's worth of drawing, prepared on the CPU and handed to the GL renderer: instance data
// grouped by mesh shape and pass (so each group is one instanced draw, however many props share
// the shape), the generated meshes' groups (one per mesh and pass), the effect quads, and the
// interface quads. Buffers keep their capacity across frames: a warmed-up frame allocates nothing.
#include "platform/render/ProceduralMesh.h"
#include "platform/render/Lighting.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <vector>

namespace br {

/// Everything a mesh's shader needs per object. Outline passes reuse the layout: `base` carries
/// the outline colour and params.x the hull thickness.
struct MeshInstance {
    glm::mat4 model{1.0f};
    glm::vec4 base{1.0f};        ///< base colour x "_alpha" in alpha
    glm::vec4 tint{1.0f};        ///< "_tint"
    glm::vec4 shadow{1.0f};      ///< "_shadowColor"
    glm::vec4 fresnel{0.0f};     ///< "_fresnelColor" (alpha: strength)
    glm::vec4 fog{0.0f};         ///< "_fogColor" (alpha: strength)
    glm::vec4 flashColor{1.0f};  ///< "_flashColor"
    glm::vec4 params{0.0f};      ///< "_flash", "_shadowCutoff", "_fresnelCutoff", 1 = unlit (effects layer)
};

struct FxVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};     ///< 0..1 across the quad; the shader rounds particles off with it
    glm::vec4 color{1.0f};
    float softness = 0.0f;  ///< fraction of the radius that fades out [0, 1]
};

struct UiVertex {
    glm::vec2 position{0.0f}; ///< pixels, origin bottom-left
    glm::vec2 uv{0.0f};       ///< atlas
    glm::vec4 color{1.0f};
    glm::vec2 local{0.0f};    ///< 0..1 across the element, for fills
    glm::vec2 fill{0.0f};     ///< method (0 none, 1 horizontal, 2 vertical, 3 radial), amount
};

enum class MeshPass : std::uint8_t { Opaque, Outline, Transparent, Count };

/// Every instance of one generated mesh in one pass (copies of an object share their mesh).
struct GeneratedGroup {
    std::shared_ptr<const MeshData> mesh;
    std::uint64_t serial = 0;
    MeshPass pass = MeshPass::Opaque;
    std::vector<MeshInstance> instances;
};

struct DrawList {
    std::array<std::array<std::vector<MeshInstance>, kMeshKindCount>, static_cast<std::size_t>(MeshPass::Count)> meshes;
    /// The first generatedCount groups are this frame's, in the order first met; the rest keep
    /// their capacity for later frames.
    std::vector<GeneratedGroup> generated;
    std::size_t generatedCount = 0;
    std::vector<FxVertex> fxAlpha;    ///< quads, four vertices each
    std::vector<FxVertex> fxAdditive; ///< quads, four vertices each
    std::vector<UiVertex> ui;         ///< quads, four vertices each, in drawing order

    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::ivec2 viewport{1, 1};
    SkyGradient sky;
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};
    glm::vec4 lightColor{1.0f};
    float fogStart = 0.0f, fogEnd = 1.0f;
    bool hasCamera = false;

    std::vector<MeshInstance>& Of(MeshPass pass, MeshKind kind) {
        return meshes[static_cast<std::size_t>(pass)][static_cast<std::size_t>(kind)];
    }
    const std::vector<MeshInstance>& Of(MeshPass pass, MeshKind kind) const {
        return meshes[static_cast<std::size_t>(pass)][static_cast<std::size_t>(kind)];
    }
    /// The group of `serial`'s mesh in `pass`, made on first use this frame.
    std::vector<MeshInstance>& OfGenerated(MeshPass pass, const std::shared_ptr<const MeshData>& mesh, std::uint64_t serial);
    void Clear();
    /// The draws the renderer will issue for this list (one per non-empty shape group and per
    /// generated group, the sky, the two effect blends and the interface).
    int DrawCalls() const;
    std::size_t InstanceCount(MeshPass pass) const;
};

} // namespace br
