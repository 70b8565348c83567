#pragma once
namespace br::game {
/// Registers the component types of the heroes subsystem with the content loader.
void RegisterHeroesTypes();
} // namespace br::game
