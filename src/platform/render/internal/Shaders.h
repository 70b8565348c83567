#pragma once
// GLSL sources of the renderer's five programs, written once for both OpenGL 3.3 core (desktop)
// and OpenGL ES 3.0 (phones): the shared subset, with the version line chosen when compiling.
namespace br::shaders {

/// The first lines of every shader for the running context.
const char* Prelude(bool gles);

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kOutlineVertex;
extern const char* const kOutlineFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kFxVertex;
extern const char* const kFxFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

} // namespace br::shaders
