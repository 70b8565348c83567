#pragma once
// A played-back player for headless runs and pictures: a JSON Lines file, one input event per
// line, fed to the scripted pointer, which goes through the same Input service, interface routing
// and joystick as the window's mouse. Times are seconds of real time since the run started.
//
//   {"time": 0.5, "event": "press", "x": 540, "y": 500}      pixels, origin bottom-left
//   {"time": 0.6, "event": "drag", "until": 3.5, "x": 540, "y": 900}
//   {"time": 3.6, "event": "move", "x": 300, "y": 900}
//   {"time": 3.6, "event": "release"}
//   {"time": 4.0, "event": "tap", "x": 100, "y": 1800, "duration": 0.05}
//   {"time": 5.0, "event": "keydown", "key": "W"}           W A S D, Up Down Left Right
//   {"time": 8.0, "event": "keyup", "key": "W"}
//   {"time": 9.0, "event": "focus", "focused": false}
//
// Blank lines are skipped. Any other problem stops the load with "FILE:LINE: reason" and nothing
// of the file is played.
#include <filesystem>
#include <istream>
#include <string>

namespace br {
class ScriptedInputSource;
}

namespace br::app {

/// Reads a whole timeline into `target`. False with `error` set when any line is wrong.
bool LoadInputTimeline(const std::filesystem::path& file, ScriptedInputSource& target, std::string& error);
/// The same from a stream; `name` is what errors call it.
bool ReadInputTimeline(std::istream& in, const std::string& name, ScriptedInputSource& target, std::string& error);

} // namespace br::app
