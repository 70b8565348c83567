/*
 * Registers the renderer's own fields for reflection; the property block is left out and changes
 * only through code.
 */
#include "platform/fx/Renderer.h"

namespace br {

void Renderer::Describe(TypeBuilder<Renderer>& t) {
    t.Field("kind", &Renderer::kind);
    t.Field("mesh", &Renderer::mesh);
    t.Field("color", &Renderer::color);
    t.Field("renderingLayerMask", &Renderer::renderingLayerMask);
}

} // namespace br
