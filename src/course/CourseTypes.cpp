/*
 * Adds CameraManager to the type registry when the course types are registered.
 */
#include "course/CourseTypes.h"

#include "course/CameraManager.h"
#include "platform/core/Reflection.h"

namespace br::game {

void RegisterCourseTypes() { TypeRegistry::Get().Register<CameraManager>(); }

} // namespace br::game
