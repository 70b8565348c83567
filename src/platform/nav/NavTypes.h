#pragma once
// The navigation module's component types, for content loading and the inspector.
namespace br {
/// Registers NavMeshSource, NavMeshAgent and NavMeshObstacle with the type registry.
void RegisterNavTypes();
} // namespace br
