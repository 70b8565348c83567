#pragma once
namespace br::game {
/// Registers the component types of the level course with the type registry.
void RegisterCourseTypes();
} // namespace br::game
