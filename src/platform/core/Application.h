#pragma once
// What the game asks of the device it runs on: frame pacing, the cursor, the screen's sleep
// time-out. The windowed front end applies these each frame; a headless run only keeps them, so
// tests can read what the game asked for.
#include "platform/core/World.h"

namespace br {

class Application final : public Service {
public:
    static constexpr int kNeverSleep = -1;

    int targetFrameRate = -1;  ///< frames per second; -1 lets the platform choose
    int vSyncCount = 1;        ///< 0 off, 1 every vertical blank
    bool cursorVisible = true;
    int sleepTimeout = 0;      ///< seconds, or kNeverSleep; 0 keeps the system's setting
    bool quitRequested = false;
};

} // namespace br
