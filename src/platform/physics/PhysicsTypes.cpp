/*
 * Fills the shared type registry from a hand-written list, one Register call per concrete
 * component class, so a new collider type needs its own line and include here.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace br {

void RegisterPhysicsTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<BoxCollider>();
    r.Register<SphereCollider>();
    r.Register<CapsuleCollider>();
    r.Register<MeshCollider>();
    r.Register<Rigidbody>();
}

} // namespace br
