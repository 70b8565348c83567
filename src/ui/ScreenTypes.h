#pragma once
namespace br::game {
/// Registers the component types of the game's screens with the type registry.
void RegisterUiTypes();
} // namespace br::game
