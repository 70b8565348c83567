#pragma once
namespace br::game {
/// Registers the component types of the economy with the content loader.
void RegisterEconomyTypes();
} // namespace br::game
