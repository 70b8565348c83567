/*
 * Hands one shared property block to the mesh renderers below an object, once, at start.
 */
#include "effects/MaterialOverrider.h"

#include "flow/DifficultyManager.h"
#include "platform/fx/Renderer.h"

#include <vector>

namespace br::game {

void MaterialOverrider::OnStart() {
    const DifficultyManager* difficulty = DifficultyManager::instance(world());
    if (!difficulty) return;
    std::vector<Renderer*> renderers;
    // The enabled test below is separate: an active object can still carry a disabled renderer.
    gameObject().GetComponentsInChildren(renderers, false); // active objects only
    for (Renderer* r : renderers)
        if (r->enabled() && r->isMeshLike()) r->SetPropertyBlock(difficulty->difficultyMaterialOverrides);
}

} // namespace br::game
