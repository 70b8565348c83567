#pragma once
// Meshes made at load by a generator (the road along its path, the ground disc), and the vertex
// layout every mesh of the game shares, procedural shapes included.
//
// A generator derives from GeneratedMesh and sits beside a Renderer, whose primitive its mesh then
// replaces; it builds the mesh from its authored fields in OnCreate. A copy of the object shares
// the original's mesh (same serial, so the two draw in one batch) until it builds its own. Each
// mesh set gets a fresh serial: the GL renderer keeps one upload per serial and drops it once
// nothing draws it.
#include "platform/core/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace br {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    /// How the outline hull moves this vertex per unit of thickness: along the averaged normal of
    /// every face meeting at its position, long enough that each of those faces moves out by one
    /// unit. Hard-edged shapes (a box) so grow without cracks at their corners.
    glm::vec3 hullNormal{0.0f, 1.0f, 0.0f};
    /// rgb multiplies the renderer's base colour (a road's verge darker than its surface); alpha
    /// is how much of the surface's own colour is left against the fog colour: 0 is all fog (the
    /// ground's rim melting into the horizon), 1 leaves only the distance fog.
    glm::vec4 color{1.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices; ///< triangles, counter-clockwise seen from outside
};

class GeneratedMesh : public Behaviour {
public:
    const std::shared_ptr<const MeshData>& mesh() const { return mesh_; }
    /// Distinct for every mesh ever set, in any world; 0 while there is none.
    std::uint64_t serial() const { return serial_; }
    /// The fog colour of this mesh is the sky's horizon colour, whatever the renderer's block
    /// says: what the ground fades into must be what the sky shows behind it.
    virtual bool fogIsHorizon() const { return false; }

protected:
    /// Replaces the mesh (null: the renderer draws its primitive again).
    void SetMesh(std::shared_ptr<const MeshData> mesh);

private:
    std::shared_ptr<const MeshData> mesh_;
    std::uint64_t serial_ = 0;
};

} // namespace br
