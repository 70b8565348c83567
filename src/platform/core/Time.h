#pragma once
#include <cstdint>

namespace br {

/// Frame timing. Game time advances by the scaled delta; a time scale of 0 pauses it while frame
/// steps still run (with a zero delta).
struct Time {
    float deltaTime = 0.0f;         ///< scaled seconds of this frame
    float unscaledDeltaTime = 0.0f; ///< real seconds of this frame (fixed in headless runs)
    double time = 0.0;              ///< game time in seconds since the world started
    double unscaledTime = 0.0;
    float timeScale = 1.0f;         ///< [>= 0]
    std::uint64_t frameCount = 0;   ///< frames begun so far; the first frame is 1
};

} // namespace br
