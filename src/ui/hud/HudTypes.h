#pragma once
namespace br::game {
/// Registers the component types of the HUD (indicators and crosshairs) with the content loader.
void RegisterHudTypes();
} // namespace br::game
