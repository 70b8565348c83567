#pragma once
namespace br::game {
/// Registers the component types of the game's sound with the type registry.
void RegisterAudioTypes();
} // namespace br::game
