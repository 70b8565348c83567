#pragma once
namespace br::game {
/// Registers the arena and summoning-circle component types with the type registry.
void RegisterArenasTypes();
} // namespace br::game
