#pragma once
// The shapes every model of the game is built from. Each is generated once, in object space,
// unit sized (see MeshKind), with outward normals; rigs in templates scale and place them.
#include "platform/fx/GeneratedMesh.h"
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
///   Rock     a lumpy faceted boulder filling 1 x 1 x 1, centred (the same lumps every time)
///   Prism    hexagonal column, 1 across its corners (on X), height 2 along Y, centred, hard edges
///   Wedge    a ridge along Z: 1 x 1 x 1, centred, floor at y = -0.5, ridge at x = 0, y = +0.5
enum class MeshKind : std::uint8_t { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad, Torus, Rock, Prism, Wedge, Count };
inline constexpr int kMeshKindCount = static_cast<int>(MeshKind::Count);
inline constexpr float kTorusTube = 0.2f;

template <>
struct EnumNames<MeshKind> {
    static constexpr std::pair<MeshKind, const char*> members[] = {
        {MeshKind::Box, "Box"},   {MeshKind::Sphere, "Sphere"}, {MeshKind::Capsule, "Capsule"},
        {MeshKind::Cylinder, "Cylinder"}, {MeshKind::Cone, "Cone"}, {MeshKind::Plane, "Plane"},
        {MeshKind::Quad, "Quad"}, {MeshKind::Torus, "Torus"}, {MeshKind::Rock, "Rock"},
        {MeshKind::Prism, "Prism"}, {MeshKind::Wedge, "Wedge"}};
};

/// The generated mesh; `segments` sets the roundness of curved shapes [>= 3]. Sixteen keeps a
/// hundred rigs under a few hundred thousand vertices, which phone GPUs take in their stride.
MeshData BuildMesh(MeshKind kind, int segments = 16);

/// The procedural mesh a Renderer's primitive stands for; None has no mesh.
bool MeshKindOf(PrimitiveMesh primitive, MeshKind& out);

} // namespace br
