/*
 * Passes the relay's sounds to the world's SoundManager, and stays silent without one.
 */
#include "enemies/BossAnimationEvents.h"

#include "audio/SoundManager.h"

namespace br::game {

void BossAnimationEvents::Sound(const Ref<AudioClipAsset>& clip) {
    if (SoundManager* sound = SoundManager::instance(world())) sound->PlaySound(clip, 1.0f);
}

} // namespace br::game
