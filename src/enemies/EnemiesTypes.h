#pragma once
namespace br::game {
/// Registers the enemy component types with the type registry.
void RegisterEnemiesTypes();
} // namespace br::game
