#include "pooling/PoolingTypes.h"

#include "platform/core/Reflection.h"
#include "pooling/PoolingManager.h"
#include "pooling/StandardPoolable.h"

namespace br::game {

// Adds both pooling components to the type registry through their Register calls, manager first.
void RegisterPoolingTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<PoolingManager>();
    r.Register<StandardPoolable>();
}

} // namespace br::game
