#pragma once
namespace br::app {
/// Registers every component type and asset kind of the runtime and the game, once per process,
/// before content is loaded.
void RegisterEverything();
} // namespace br::app
