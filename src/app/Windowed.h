#pragma once
// The windowed run of the shell: the session's world shown in a window (or, for --screenshot
// without a display, drawn offscreen), played with the mouse, touch or keys, heard through the
// sound card.
#include "app/CommandLine.h"

#include <iosfwd>
#include <string>

namespace br::app {

/// Why no window can open here, or empty when one can; without a display only --screenshot runs
/// (drawn offscreen) work.
std::string WindowProblem();

/// The windowed game: opens the front end, starts a session inside it and runs it until the
/// player or the game quits, or, with --screenshot, for --seconds of game time (default 1) before
/// saving the last frame. Problems go to `err`. Returns the exit code.
int RunWindowed(const Options& options, std::ostream& err);

} // namespace br::app
