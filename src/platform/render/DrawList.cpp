#include "platform/render/DrawList.h"

namespace br {

void DrawList::Clear() {
    for (auto& pass : meshes)
        for (auto& group : pass) group.clear();
    fxAlpha.clear();
    fxAdditive.clear();
    ui.clear();
    hasCamera = false;
}

int DrawList::DrawCalls() const {
    int calls = hasCamera ? 1 : 0; // the sky
    for (const auto& pass : meshes)
        for (const auto& group : pass) calls += group.empty() ? 0 : 1;
    calls += fxAlpha.empty() ? 0 : 1;
    calls += fxAdditive.empty() ? 0 : 1;
    calls += ui.empty() ? 0 : 1;
    return calls;
}

std::size_t DrawList::InstanceCount(MeshPass pass) const {
    std::size_t n = 0;
    for (const auto& group : meshes[static_cast<std::size_t>(pass)]) n += group.size();
    return n;
}

} // namespace br
