#pragma once
namespace br::game {
/// Registers the component types of the level flow with the type registry.
void RegisterFlowTypes();
} // namespace br::game
