#pragma once
namespace br::game {
/// Registers the unit component types with the type registry.
void RegisterUnitTypes();
} // namespace br::game
