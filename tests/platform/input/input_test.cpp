/*
 * Plays timed presses, drags, keys and focus changes from a scripted source through the input
 * service, and checks what a game would read frame by frame. A test first queues its events with
 * absolute times, then calls Next() to step the world by 0.1 s and sample the result. Events that
 * fall between two frames show up at the later one, so the expected tables are indexed by frame.
 */
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace br {
namespace {

constexpr float kDt = 0.1f; // coarse frames keep the timelines readable

// The pointer state read after one step; down and up are edges of that frame, while held is the
// state it ends in.
struct Frame {
    bool down, held, up;
    glm::vec2 position;
};

// Members are built in declaration order, so the world and the source must stay above input, which
// is made from both.
struct InputFixture : ::testing::Test {
    World world;
    ScriptedInputSource source{{1080.0f, 1920.0f}};
    Input& input = world.AddService<Input>(world, source);

    // Steps before reading, so the first call reports time 0.1 and the n-th call n * 0.1.
    Frame Next() {
        world.Step(kDt);
        return {input.pointerDown(), input.pointerHeld(), input.pointerUp(), input.pointerPosition()};
    }
};

// Positions get a small tolerance because drags are interpolated; the trace names the failing
// frame, which the shared assertions could not show.
void ExpectFrame(const Frame& got, const Frame& want, int index) {
    SCOPED_TRACE("frame " + std::to_string(index));
    EXPECT_EQ(got.down, want.down);
    EXPECT_EQ(got.held, want.held);
    EXPECT_EQ(got.up, want.up);
    EXPECT_NEAR(got.position.x, want.position.x, 1e-3f);
    EXPECT_NEAR(got.position.y, want.position.y, 1e-3f);
}

TEST_F(InputFixture, PlaysAPressDragAndReleaseAsEdgesAndPositions) {
    // Frame times are 0.1, 0.2, ... : down at 0.2, drag 0.3 -> 0.5, release at 0.6.
    source.Press(0.2, {100, 100}).DragTo(0.3, 0.5, {300, 100}).Release(0.6);
    // The drag covers 200 pixels between 0.3 and 0.5, so the frame at 0.4 is halfway, at x = 200.
    // The position outlives the release.
    const std::vector<Frame> want = {
        {false, false, false, {0, 0}},   {true, true, false, {100, 100}}, {false, true, false, {100, 100}},
        {false, true, false, {200, 100}}, {false, true, false, {300, 100}}, {false, false, true, {300, 100}},
        {false, false, false, {300, 100}},
    };
    for (std::size_t i = 0; i < want.size(); ++i) ExpectFrame(Next(), want[i], static_cast<int>(i));
    EXPECT_EQ(source.pendingCount(), 0u);
    EXPECT_EQ(input.screenSize(), glm::vec2(1080.0f, 1920.0f));
}

TEST_F(InputFixture, ATapShorterThanAFrameStillShowsBothEdges) {
    // Down at 0.12 and up 0.03 later both fall between the frames at 0.1 and 0.2, so the second
    // Next() must report them together.
    source.Tap(0.12, {540, 20}, 0.03);
    Next();
    const Frame f = Next();
    EXPECT_TRUE(f.down);
    EXPECT_TRUE(f.up);
    EXPECT_FALSE(f.held);
    EXPECT_EQ(f.position, glm::vec2(540, 20));
    const Frame after = Next();
    EXPECT_FALSE(after.down || after.up || after.held);
}

TEST_F(InputFixture, AnEventWrittenForAPastTimeHappensAtTheNextFrame) {
    Next();
    Next();
    // The bot writes its moves at the time it last saw.
    source.Press(source.lastPollTime(), {10, 10});
    EXPECT_TRUE(Next().down);
}

TEST_F(InputFixture, APressDuringADragCutsItShortWhereItHadGot) {
    // The drag would run until 0.5, but the release and second press at 0.3 interrupt it. At 0.2
    // it has done 0.1 of its 0.4 seconds, hence x = 100.
    source.Press(0.1, {0, 0}).DragTo(0.1, 0.5, {400, 0}).Release(0.3).Press(0.3, {900, 900});
    Next();                       // 0.1: down at 0
    EXPECT_NEAR(Next().position.x, 100.0f, 1e-3f); // 0.2: a quarter of the way
    const Frame f = Next();       // 0.3: lifted and put down elsewhere in the same frame
    // Held is true beside the up edge because the second press is still down when the frame ends.
    EXPECT_TRUE(f.up && f.down && f.held);
    EXPECT_EQ(f.position, glm::vec2(900, 900));
    EXPECT_EQ(Next().position, glm::vec2(900, 900)); // the cut drag does not resume
}

// Records the focus callbacks in order, so a repeated notification would show as an extra entry.
class FocusWatcher : public Behaviour {
    BR_COMPONENT(FocusWatcher)
public:
    std::vector<bool> changes;
    void OnFocusChanged(bool focused) override { changes.push_back(focused); }
};

TEST_F(InputFixture, TellsBehavioursOnceForEachChangeOfFocus) {
    auto* watcher = world.CreateObject("watcher").AddComponent<FocusWatcher>();
    // The second false arrives at the 0.3 frame and changes nothing, so it must not be reported.
    source.SetFocus(0.2, false).SetFocus(0.25, false).SetFocus(0.4, true);
    for (int i = 0; i < 5; ++i) Next();
    EXPECT_EQ(watcher->changes, (std::vector<bool>{false, true}));
    EXPECT_TRUE(input.focused());
}

} // namespace
} // namespace br

namespace br {
namespace {

using Key = KeyboardStick::Direction;

TEST_F(InputFixture, DirectionKeysDragFromTheRestPointUntilTheLastKeyLifts) {
    // Rest (0.5, 0.3) of 1080 x 1920 is (540, 576); the reach is 0.2 of the width, 216 pixels.
    const glm::vec2 rest{540, 576};
    // A diagonal keeps the same reach: 216 / sqrt(2) is about 152.7 pixels along both axes instead
    // of 216.
    const float d = 216.0f / std::sqrt(2.0f);
    source.Key(0.1, Key::Up, true)
        .Key(0.2, Key::Right, true)
        .Key(0.3, Key::Left, true) // left and right cancel: centred, still held
        .Key(0.4, Key::Up, false)
        .Key(0.4, Key::Right, false)
        .Key(0.5, Key::Left, false);
    // At 0.3 left and right cancel while Up still holds, giving straight up; at 0.4 Left alone
    // remains. The last frame keeps the final position along with its up edge.
    const Frame want[] = {
        {true, true, false, rest + glm::vec2(0, 216)},
        {false, true, false, rest + glm::vec2(d, d)},
        {false, true, false, rest + glm::vec2(0, 216)},
        {false, true, false, rest + glm::vec2(-216, 0)},
        {false, false, true, rest + glm::vec2(-216, 0)},
    };
    for (int i = 0; i < 5; ++i) ExpectFrame(Next(), want[i], i);
}

TEST_F(InputFixture, AScriptedPressTakesOverFromTheKeysAndHandsThemBack) {
    const glm::vec2 rest{540, 576};
    // Down stays pressed from 0.1 to 0.4, so the finger's press at 0.2 and its release at 0.3 both
    // happen while a key is held. Those frames therefore end one gesture and begin another, with
    // up, down and held all true.
    source.Key(0.1, Key::Down, true).Press(0.2, {100, 100}).Release(0.3).Key(0.4, Key::Down, false);
    const Frame want[] = {
        {true, true, false, rest + glm::vec2(0, -216)},
        {true, true, true, {100, 100}},                  // the keys' gesture ends, the finger's begins
        {true, true, true, rest + glm::vec2(0, -216)},   // and the keys take over again
        {false, false, true, rest + glm::vec2(0, -216)},
    };
    for (int i = 0; i < 4; ++i) ExpectFrame(Next(), want[i], i);
}

} // namespace
} // namespace br
