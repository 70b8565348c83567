#pragma once
// A long run of bot play in one process, to find what grows or breaks only over time: the bot
// plays a level, and when it ends (won, lost or stuck) the next one loads in the same world — the
// level after a win, the starting level again otherwise — until the game time is up. Every game
// minute it prints the process's resident memory, so a script (scripts/soak) can ask that it stays
// flat after warm-up; under the sanitizer build any fault stops the run.
#include "app/CommandLine.h"

namespace br::app {

/// Plays `o.soakMinutes` of game time from `o.scene` (the tutorial when unset). Exit 0 when the
/// time was played out, 1 when the session cannot start or a scene fails to load, 130 on Ctrl-C.
int RunSoak(Options o);

/// The process's resident set in MB, from /proc/self/statm; 0 where it cannot be read.
double ResidentMegabytes();

} // namespace br::app
