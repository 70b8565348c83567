#pragma once
namespace br::game {
/// Registers the pool manager and the base pooled object with the type registry.
void RegisterPoolingTypes();
} // namespace br::game
