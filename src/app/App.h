#pragma once
// The shell's entry: the command line, the mode it asks for, and Ctrl-C.
namespace br::app {
/// The whole command line: parses the options, runs the chosen mode, returns the exit code
/// (0 done, 1 the run failed, 2 a usage error, 130 stopped by Ctrl-C or SIGTERM).
int Main(int argc, char** argv);

/// Catches Ctrl-C and SIGTERM from now on: instead of killing the process, they make
/// Interrupted() true, which every run loop reads once a frame, so the session still closes its
/// trace and settings. Clears an earlier interruption.
void CatchInterrupts();
/// True once Ctrl-C or SIGTERM arrived after CatchInterrupts.
bool Interrupted();
} // namespace br::app
