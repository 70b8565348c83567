/*
 * Copies the new triangles in, then raises the version so that shapeDesc() differs from before.
 */
#include "platform/physics/MeshCollider.h"

namespace br {

void MeshCollider::SetMesh(std::span<const glm::vec3> newVertices, std::span<const int> newIndices) {
    vertices.assign(newVertices.begin(), newVertices.end());
    indices.assign(newIndices.begin(), newIndices.end());
    MarkMeshChanged();
}

} // namespace br
