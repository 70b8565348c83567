/*
 * Empties and counts one frame's draw groups, and hands out the groups of generated meshes.
 * Clearing keeps the vectors' storage, and generatedCount separates the groups in use from the
 * spare ones behind them, which OfGenerated takes before it grows the list.
 */
#include "platform/render/DrawList.h"

namespace br {

void DrawList::Clear() {
    for (auto& pass : meshes)
        for (auto& group : pass) group.clear();
    for (std::size_t i = 0; i < generatedCount; ++i) {
        generated[i].instances.clear();
        // Lets go of the shared mesh at once; a spare group would otherwise keep it alive until
        // its next use.
        generated[i].mesh.reset();
    }
    generatedCount = 0;
    fxAlpha.clear();
    fxAdditive.clear();
    ui.clear();
    hasCamera = false;
}

int DrawList::DrawCalls() const {
    int calls = hasCamera ? 1 : 0; // the sky
    for (const auto& pass : meshes)
        for (const auto& group : pass) calls += group.empty() ? 0 : 1;
    calls += static_cast<int>(generatedCount);
    calls += fxAlpha.empty() ? 0 : 1;
    calls += fxAdditive.empty() ? 0 : 1;
    calls += ui.empty() ? 0 : 1;
    return calls;
}

std::size_t DrawList::InstanceCount(MeshPass pass) const {
    std::size_t n = 0;
    for (const auto& group : meshes[static_cast<std::size_t>(pass)]) n += group.size();
    for (std::size_t i = 0; i < generatedCount; ++i)
        if (generated[i].pass == pass) n += generated[i].instances.size();
    return n;
}

// The returned reference holds only until a call adds another group, since growing the list may
// move them all.
std::vector<MeshInstance>& DrawList::OfGenerated(MeshPass pass, const std::shared_ptr<const MeshData>& mesh,
                                                 std::uint64_t serial) {
    // A level has a handful of generated meshes: a linear search beats any index here.
    for (std::size_t i = 0; i < generatedCount; ++i)
        if (generated[i].serial == serial && generated[i].pass == pass) return generated[i].instances;
    if (generatedCount == generated.size()) generated.emplace_back();
    GeneratedGroup& g = generated[generatedCount++];
    g.mesh = mesh;
    g.serial = serial;
    g.pass = pass;
    return g.instances;
}

} // namespace br
