#pragma once
namespace br::game {
/// Registers the component types of the secret paths with the type registry.
void RegisterSecretsTypes();
} // namespace br::game
