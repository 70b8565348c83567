/*
 * Adds the render components to the one registry that TypeRegistry::Get returns.
 */
#include "platform/render/MeshLook.h"

namespace br {

void RegisterRenderTypes() {
    TypeRegistry::Get().Register<MeshShape>();
    TypeRegistry::Get().Register<ParticleLook>();
    TypeRegistry::Get().Register<BlobShadow>();
}

} // namespace br
