/*
 * Plays impact pulses through SDL on a single device chosen once, in the constructor. Impact maps
 * a strength to a level and a length, then uses whichever handle is set; the destructor closes
 * that handle. A device connected after construction is not picked up.
 */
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

struct SdlHaptics::Devices {
    SDL_Haptic* haptic = nullptr;
    SDL_GameController* controller = nullptr;
};

SdlHaptics::SdlHaptics() : devices_(std::make_unique<Devices>()) {
    // SDL_InitSubSystem returns 0 on success. On failure both handles stay null, so Impact does
    // nothing and the destructor has no subsystem to quit.
    ownsSubsystems_ = SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) == 0;
    if (!ownsSubsystems_) return;
    Devices& d = *devices_;
    for (int i = 0; i < SDL_NumHaptics() && d.haptic == nullptr; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h == nullptr) continue;
        // Rumble must be initialised before SDL_HapticRumblePlay can work, so a device that fails
        // this step is closed and the search goes on.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) d.haptic = h;
        else SDL_HapticClose(h);
    }
    // Controllers are tried only when no haptic device was found, so at most one handle is ever
    // open.
    if (d.haptic != nullptr) return;
    for (int i = 0; i < SDL_NumJoysticks() && d.controller == nullptr; ++i) {
        if (SDL_IsGameController(i) != SDL_TRUE) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c == nullptr) continue;
        if (SDL_GameControllerHasRumble(c) == SDL_TRUE) d.controller = c;
        else SDL_GameControllerClose(c);
    }
}

SdlHaptics::~SdlHaptics() {
    // Handles are closed before their subsystems shut down.
    if (devices_->haptic != nullptr) SDL_HapticClose(devices_->haptic);
    if (devices_->controller != nullptr) SDL_GameControllerClose(devices_->controller);
    if (ownsSubsystems_) SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
}

bool SdlHaptics::hasDevice() const { return devices_->haptic != nullptr || devices_->controller != nullptr; }

void SdlHaptics::Impact(HapticStrength strength) {
    const Pulse p = PulseOf(strength);
    if (devices_->haptic != nullptr) {
        SDL_HapticRumblePlay(devices_->haptic, p.strength, p.ms);
    } else if (devices_->controller != nullptr) {
        // Scales 0-1 to SDL's 16-bit motor range: 0.55 gives 36044 and 1.0 gives 65535. Both
        // motors get the same level.
        const auto level = static_cast<Uint16>(p.strength * 0xFFFF);
        SDL_GameControllerRumble(devices_->controller, level, level, p.ms);
    }
}

} // namespace br
