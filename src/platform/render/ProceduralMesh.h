#pragma once
// The shapes every model of the game is built from. Each is generated once, in object space,
// unit sized (see MeshKind), with outward normals; rigs in templates scale and place them.
#include "platform/fx/Renderer.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace br {

/// Sizes in object space (scale them with the object's transform):
///   Box      1 x 1 x 1, centred
///   Sphere   diameter 1, centred
///   Capsule  diameter 1, height 2 along Y, centred
///   Cylinder diameter 1, height 2 along Y, centred
///   Cone     base diameter 1 at y = -0.5, apex at y = +0.5
///   Plane    10 x 10 in the X-Z plane, facing +Y (ground)
///   Quad     1 x 1 in the X-Y plane, facing -Z (towards a camera looking along +Z)
///   Torus    ring of outer diameter 1 in the X-Z plane, tube diameter kTorusTube
enum class MeshKind : std::uint8_t { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad, Torus, Count };
inline constexpr int kMeshKindCount = static_cast<int>(MeshKind::Count);
inline constexpr float kTorusTube = 0.2f;

template <>
struct EnumNames<MeshKind> {
    static constexpr std::pair<MeshKind, const char*> members[] = {
        {MeshKind::Box, "Box"},   {MeshKind::Sphere, "Sphere"}, {MeshKind::Capsule, "Capsule"},
        {MeshKind::Cylinder, "Cylinder"}, {MeshKind::Cone, "Cone"}, {MeshKind::Plane, "Plane"},
        {MeshKind::Quad, "Quad"}, {MeshKind::Torus, "Torus"}};
};

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    /// How the outline hull moves this vertex per unit of thickness: along the averaged normal of
    /// every face meeting at its position, long enough that each of those faces moves out by one
    /// unit. Hard-edged shapes (a box) so grow without cracks at their corners.
    glm::vec3 hullNormal{0.0f, 1.0f, 0.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices; ///< triangles, counter-clockwise seen from outside
};

/// The generated mesh; `segments` sets the roundness of curved shapes [>= 3]. Sixteen keeps a
/// hundred rigs under a few hundred thousand vertices, which phone GPUs take in their stride.
MeshData BuildMesh(MeshKind kind, int segments = 16);

/// The procedural mesh a Renderer's primitive stands for; None has no mesh.
bool MeshKindOf(PrimitiveMesh primitive, MeshKind& out);

} // namespace br
