#include "platform/services/sdl/SdlHaptics.h"

#include <SDL.h>

namespace br {

namespace {
// Strength 0-1 and length in milliseconds: short enough to read as a knock, not a buzz.
struct Pulse {
    float strength;
    Uint32 ms;
};
Pulse PulseOf(HapticStrength s) { return s == HapticStrength::Heavy ? Pulse{1.0f, 90} : Pulse{0.55f, 40}; }
} // namespace

SdlHaptics::SdlHaptics() {
    ownsSubsystems_ = SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) == 0;
    if (!ownsSubsystems_) return;
    for (int i = 0; i < SDL_NumHaptics() && haptic_ == nullptr; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h == nullptr) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) haptic_ = h;
        else SDL_HapticClose(h);
    }
    if (haptic_ != nullptr) return;
    for (int i = 0; i < SDL_NumJoysticks() && controller_ == nullptr; ++i) {
        if (SDL_IsGameController(i) != SDL_TRUE) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c == nullptr) continue;
        if (SDL_GameControllerHasRumble(c) == SDL_TRUE) controller_ = c;
        else SDL_GameControllerClose(c);
    }
}

SdlHaptics::~SdlHaptics() {
    if (haptic_ != nullptr) SDL_HapticClose(haptic_);
    if (controller_ != nullptr) SDL_GameControllerClose(controller_);
    if (ownsSubsystems_) SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
}

void SdlHaptics::Impact(HapticStrength strength) {
    const Pulse p = PulseOf(strength);
    if (haptic_ != nullptr) {
        SDL_HapticRumblePlay(haptic_, p.strength, p.ms);
    } else if (controller_ != nullptr) {
        const auto level = static_cast<Uint16>(p.strength * 0xFFFF);
        SDL_GameControllerRumble(controller_, level, level, p.ms);
    }
}

} // namespace br
