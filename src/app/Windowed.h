#pragma once
// The windowed run of the shell: the session's world shown in a window (or, for --screenshot
// without a display, drawn offscreen), played with the mouse, touch or keys, heard through the
// sound card.
#include "app/CommandLine.h"

#include <iosfwd>

namespace br::app {

class GameSession;

/// True when --window/--screenshot runs can open a window here; without one only pictures work.
bool CanOpenWindow();

/// Opens the front end, installs it into the started session's world and runs it until the
/// player or the game quits, or, with --screenshot, for --seconds of game time (default 1) before
/// saving the last frame. Returns the exit code.
int RunWindowed(const Options& options, GameSession& session, std::ostream& err);

} // namespace br::app
