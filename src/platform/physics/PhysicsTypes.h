#pragma once

namespace br {

/// Registers every physics component type (colliders, rigid body) for content loading.
void RegisterPhysicsTypes();

} // namespace br
