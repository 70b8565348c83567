#pragma once
namespace br::game {
/// Registers the pooled effects and the strike effects with the type registry.
void RegisterEffectsTypes();
} // namespace br::game
