#pragma once
namespace br::game {
/// Registers the component types of the course's track and camera rig with the type registry.
void RegisterTrackTypes();
} // namespace br::game
