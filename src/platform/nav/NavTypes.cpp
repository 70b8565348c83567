/*
 * Hands the navigation component types to the shared type registry, one Register call for each
 * type.
 */
#include "platform/nav/NavTypes.h"

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSource.h"

namespace br {

void RegisterNavTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<NavMeshSource>();
    r.Register<NavMeshAgent>();
    r.Register<NavMeshObstacle>();
}

} // namespace br
