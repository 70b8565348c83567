/*
 * Registers SoundManager, the one component type listed here.
 */
#include "audio/AudioTypes.h"

#include "audio/SoundManager.h"
#include "platform/core/Reflection.h"

namespace br::game {

void RegisterAudioTypes() { TypeRegistry::Get().Register<SoundManager>(); }

} // namespace br::game
