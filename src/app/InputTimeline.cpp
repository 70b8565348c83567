/*
 * Turns a JSON Lines stream into calls on a scripted pointer, in two passes. The first parses and
 * checks each line and keeps its event as a closure; the second runs the closures against the
 * target in file order, once the whole stream has passed. An error text is what marks a line as
 * bad, so whatever rejects a line must also say why. Opening the file is a thin layer over the
 * stream reader.
 */
#include "app/InputTimeline.h"

#include "platform/input/KeyboardStick.h"
#include "platform/input/ScriptedInputSource.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <vector>

namespace br::app {

namespace {

using Json = nlohmann::json;

// One event as read, before anything reaches the pointer: a bad line later in the file must not
// leave half a timeline behind.
using Step = std::function<void(ScriptedInputSource&)>;

// Holds references only, so it must not outlive the line being parsed or the error string it
// writes to.
struct LineReader {
    const Json& line;
    std::string& error;

    // A missing optional key succeeds and leaves `out` untouched, so the caller's initial value is
    // the default. A key that is present must be a number even when optional. The key is looked
    // for first because indexing a const JSON object with an absent key is undefined.
    bool Number(const char* key, double& out, bool required = true) {
        if (!line.contains(key)) {
            if (required) error = std::string("missing \"") + key + "\"";
            return !required;
        }
        if (!line[key].is_number()) {
            error = std::string("\"") + key + "\" must be a number, got " + line[key].dump();
            return false;
        }
        out = line[key].get<double>();
        return true;
    }
    bool Position(glm::vec2& out) {
        double x = 0, y = 0;
        if (!Number("x", x) || !Number("y", y)) return false;
        out = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    }
};

// Sets `step` only once the fields its event uses have been checked. The closures capture by value
// because `line` is gone by the time they run.
bool ParseStep(const Json& line, Step& step, std::string& error) {
    if (!line.is_object()) {
        error = "expected an object, got " + line.dump();
        return false;
    }
    LineReader r{line, error};
    double time = 0;
    if (!r.Number("time", time)) return false;
    if (time < 0) {
        error = "\"time\" must not be negative";
        return false;
    }
    if (!line.contains("event") || !line["event"].is_string()) {
        error = "missing \"event\" (press, move, drag, release, tap, keydown, keyup, focus)";
        return false;
    }
    const std::string event = line["event"].get<std::string>();
    glm::vec2 at{0.0f};
    if (event == "press" || event == "move") {
        if (!r.Position(at)) return false;
        step = event == "press" ? Step([=](ScriptedInputSource& s) { s.Press(time, at); })
                                : Step([=](ScriptedInputSource& s) { s.MoveTo(time, at); });
    } else if (event == "drag") {
        double until = 0;
        if (!r.Position(at) || !r.Number("until", until)) return false;
        // Equal times pass: a drag from 2.0 until 2.0 is accepted, from 2.0 until 1.9 it is not.
        if (until < time) {
            error = "\"until\" must not come before \"time\"";
            return false;
        }
        step = [=](ScriptedInputSource& s) { s.DragTo(time, until, at); };
    } else if (event == "release") {
        step = [=](ScriptedInputSource& s) { s.Release(time); };
    } else if (event == "tap") {
        // Stays 0.05 when the line gives no duration.
        double duration = 0.05;
        if (!r.Position(at) || !r.Number("duration", duration, false)) return false;
        step = [=](ScriptedInputSource& s) { s.Tap(time, at, duration); };
    } else if (event == "keydown" || event == "keyup") {
        const auto key = line.contains("key") && line["key"].is_string()
                             ? KeyboardStick::FromName(line["key"].get<std::string>())
                             : std::nullopt;
        if (!key) {
            error = "\"key\" must be one of W A S D Up Down Left Right";
            return false;
        }
        const bool down = event == "keydown";
        step = [=](ScriptedInputSource& s) { s.Key(time, *key, down); };
    } else if (event == "focus") {
        if (!line.contains("focused") || !line["focused"].is_boolean()) {
            error = "\"focused\" must be true or false";
            return false;
        }
        const bool focused = line["focused"].get<bool>();
        step = [=](ScriptedInputSource& s) { s.SetFocus(time, focused); };
    } else {
        error = "unknown event \"" + event + "\" (press, move, drag, release, tap, keydown, keyup, focus)";
        return false;
    }
    return true;
}

} // namespace

bool ReadInputTimeline(std::istream& in, const std::string& name, ScriptedInputSource& target, std::string& error) {
    std::vector<Step> steps;
    std::string text;
    // The count goes up for blank lines too, so an error on the third line reads "FILE:3:" even if
    // the second is empty.
    for (int number = 1; std::getline(in, text); ++number) {
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        // Without exceptions a syntax error comes back as a discarded value, which is tested
        // below.
        const Json line = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        std::string reason;
        Step step;
        if (line.is_discarded()) reason = "not valid JSON";
        else ParseStep(line, step, reason);
        // ParseStep's return value is not used; an empty `reason` is what lets the line through.
        if (!reason.empty()) {
            error = name + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
        steps.push_back(std::move(step));
    }
    // Nothing before this point touches `target`, so an early return leaves it as it was.
    for (const Step& s : steps) s(target);
    return true;
}

bool LoadInputTimeline(const std::filesystem::path& file, ScriptedInputSource& target, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot open the input timeline";
        return false;
    }
    return ReadInputTimeline(in, file.string(), target, error);
}

} // namespace br::app
