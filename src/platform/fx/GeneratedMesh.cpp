#include "platform/fx/GeneratedMesh.h"

#include <atomic>

namespace br {

void GeneratedMesh::SetMesh(std::shared_ptr<const MeshData> mesh) {
    // Shared by every world of the process: a GL renderer may outlive the world that made a mesh.
    static std::atomic<std::uint64_t> next{1};
    mesh_ = std::move(mesh);
    serial_ = mesh_ ? next.fetch_add(1, std::memory_order_relaxed) : 0;
}

} // namespace br
