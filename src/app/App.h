#pragma once
namespace br::app {
/// The whole command line: parses the options, runs the chosen mode, returns the exit code.
int Main(int argc, char** argv);
}
