/*
 * Checks how a recorded pointer timeline, one JSON object per line, is read and played. The reader
 * turns the lines into timed events in a ScriptedInputSource, and Input takes them from there as
 * the world steps, so the first test judges the result by what Input shows in each frame. The
 * second test feeds in bad lines and expects an exact message and an empty source.
 */
#include "app/InputTimeline.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"

#include <gtest/gtest.h>

#include <sstream>

namespace br::app {
namespace {

TEST(InputTimeline, PlaysEveryKindOfEventThroughThePointer) {
    // The blank line in the middle is deliberate: it must be skipped. The drag continues the press
    // before it, so it gives only an end time and an end point.
    std::istringstream file(R"({"time": 0.1, "event": "press", "x": 500, "y": 400}
{"time": 0.2, "event": "drag", "until": 0.4, "x": 500, "y": 800}

{"time": 0.5, "event": "release"}
{"time": 0.6, "event": "keydown", "key": "w"}
{"time": 0.7, "event": "keyup", "key": "W"}
{"time": 0.8, "event": "tap", "x": 10, "y": 20}
{"time": 0.9, "event": "move", "x": 30, "y": 40}
{"time": 1.0, "event": "focus", "focused": false}
)");
    World world;
    ScriptedInputSource source{{1080.0f, 1920.0f}};
    std::string error;
    ASSERT_TRUE(ReadInputTimeline(file, "walk.jsonl", source, error)) << error;
    Input& input = world.AddService<Input>(world, source);
    std::vector<std::string> seen;
    // Frames of 0.1 s fall on the event times. Frame 3, at 0.3 s, is halfway through the drag from
    // y 400 to y 800 and so expects 600.
    for (int frame = 1; frame <= 10; ++frame) {
        world.Step(0.1f);
        const glm::vec2 p = input.pointerPosition();
        // Builds a short code for the frame: "v" for going down, "=" for held, "^" for going up,
        // then the position cut to whole pixels. The frame of a press reads "v=" because the
        // pointer is down and held at once.
        seen.push_back(std::string(input.pointerDown() ? "v" : "") + (input.pointerHeld() ? "=" : "") +
                       (input.pointerUp() ? "^" : "") + std::to_string(static_cast<int>(p.x)) + "," +
                       std::to_string(static_cast<int>(p.y)) + (input.focused() ? "" : " unfocused"));
    }
    const std::vector<std::string> want = {
        "v=500,400", "=500,400", "=500,600", "=500,800", "^500,800",
        "v=540,792", // W: the keys' drag, straight up from the rest point
        "^540,792", "v=10,20",
        "^30,40", // the tap's release (0.85) and the move come in the same frame
        "30,40 unfocused"};
    EXPECT_EQ(seen, want);
}

TEST(InputTimeline, AnyBadLineStopsTheLoadNamingFileLineAndReason) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{\"time\": 1, \"event\": \"press\", \"x\": 1, \"y\": 2}\n{\"time\": 1, \"event\": \"jump\"}",
         "t.jsonl:2: unknown event \"jump\" (press, move, drag, release, tap, keydown, keyup, focus)"},
        {"{\"time\": 1, \"event\": \"press\", \"x\": 1}", "t.jsonl:1: missing \"y\""},
        {"{\"time\": \"soon\", \"event\": \"release\"}", "t.jsonl:1: \"time\" must be a number, got \"soon\""},
        {"{\"time\": -1, \"event\": \"release\"}", "t.jsonl:1: \"time\" must not be negative"},
        {"{\"time\": 2, \"event\": \"drag\", \"x\": 1, \"y\": 2, \"until\": 1}", "t.jsonl:1: \"until\" must not come before \"time\""},
        {"{\"time\": 2, \"event\": \"keydown\", \"key\": \"Q\"}", "t.jsonl:1: \"key\" must be one of W A S D Up Down Left Right"},
        {"\n\n{\"time\": 2, \"event\": ", "t.jsonl:3: not valid JSON"},
        {"[1, 2]", "t.jsonl:1: expected an object, got [1,2]"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        ScriptedInputSource source;
        std::string error;
        EXPECT_FALSE(ReadInputTimeline(in, "t.jsonl", source, error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(source.pendingCount(), 0u) << "nothing of a bad file is played: " << c.text;
    }
    ScriptedInputSource source;
    std::string error;
    // Loading by path adds one more way to fail, a file that cannot be opened. That message
    // carries no line number.
    EXPECT_FALSE(LoadInputTimeline("/nonexistent/input.jsonl", source, error));
    EXPECT_EQ(error, "/nonexistent/input.jsonl: cannot open the input timeline");
}

} // namespace
} // namespace br::app
