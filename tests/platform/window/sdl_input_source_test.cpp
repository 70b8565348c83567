/*
 * Feeds hand-made SDL events to an input source and checks the single pointer that it reports.
 * Mouse, touch and steering keys all end up in the same PointerPoll, which carries a position, a
 * held flag and counts of the edges since the last poll. HandleEvent gathers state between polls
 * and Poll hands it over and clears the counts, so where a test polls decides which events are
 * counted together. Every test starts from a fresh source with the screen size already set.
 */
#include "platform/window/internal/SdlInputSource.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace br {
namespace {

// Motion and button data are different members of the SDL_Event union, so the type decides which
// one is filled. The button argument has no effect on a motion event.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}
// SDL gives touch positions as fractions of the window from its top left, so x and y run from 0 to
// 1 and are not pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    return e;
}
SDL_Event Focus(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

class SdlInputSourceTest : public ::testing::Test {
protected:
    // The window measures 640x360 units over 1280x720 pixels, so mouse coordinates double on the
    // way in.
    SdlInputSourceTest() { source.SetScreen({640, 360}, {1280, 720}); } // a high-density screen
    PointerPoll Poll() {
        PointerPoll p;
        source.Poll(0.0, p);
        // A fresh PointerPoll goes in each time, so nothing carries over from an earlier poll
        // except through the source.
        return p;
    }
    SdlInputSource source;
};

TEST_F(SdlInputSourceTest, LeftButtonIsTheFingerInDrawablePixelsFromTheBottomLeft) {
    source.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    source.HandleEvent(Mouse(SDL_MOUSEMOTION, 110, 60));
    PointerPoll p = Poll();
    EXPECT_TRUE(p.held);
    EXPECT_EQ(p.pressesSincePoll, 1);
    // The last motion wins: (110, 60) doubles to (220, 120), and y is then measured from the
    // bottom, 720 - 120 = 600.
    EXPECT_EQ(p.position, glm::vec2(220, 720 - 120));
    source.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_RIGHT));
    source.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 120, 60));
    p = Poll();
    EXPECT_FALSE(p.held);
    EXPECT_EQ(p.pressesSincePoll, 0) << "the right button is not the finger";
    EXPECT_EQ(p.releasesSincePoll, 1);
    EXPECT_EQ(p.position, glm::vec2(240, 600));
}

TEST_F(SdlInputSourceTest, ATapBetweenTwoPollsKeepsBothEdges) {
    source.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    source.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 10, 10));
    const PointerPoll p = Poll();
    EXPECT_FALSE(p.held);
    EXPECT_EQ(p.pressesSincePoll, 1);
    EXPECT_EQ(p.releasesSincePoll, 1);
    EXPECT_EQ(Poll().pressesSincePoll, 0) << "edges are forgotten once reported";
}

TEST_F(SdlInputSourceTest, TheFirstFingerIsThePrimaryPointerAndSyntheticMouseEventsAreIgnored) {
    source.HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f));
    source.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    source.HandleEvent(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger
    source.HandleEvent(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f));
    source.HandleEvent(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    PointerPoll p = Poll();
    EXPECT_TRUE(p.held);
    EXPECT_EQ(p.pressesSincePoll, 1);
    // Half of 1280x720, from finger 7. Following finger 8 would have given (1024, 144) instead.
    EXPECT_EQ(p.position, glm::vec2(640, 360));
    source.HandleEvent(Finger(SDL_FINGERUP, 8, 0.8f, 0.8f));
    EXPECT_TRUE(Poll().held) << "lifting the second finger changes nothing";
    source.HandleEvent(Finger(SDL_FINGERUP, 7, 0.5f, 0.0f));
    p = Poll();
    EXPECT_FALSE(p.held);
    EXPECT_EQ(p.releasesSincePoll, 1);
    // The lifting event moves the pointer too: a touch y of 0 is the top edge, which is 720 from
    // the bottom.
    EXPECT_EQ(p.position, glm::vec2(640, 720));
}

TEST_F(SdlInputSourceTest, SteeringKeysEmulateAJoystickDragFromTheRestPoint) {
    const glm::vec2 rest = source.keyboard.rest * glm::vec2(1280, 720);
    // The reach is a fraction of the screen's width, and the same pixel length serves vertical
    // drags as well.
    const float reach = source.keyboard.reach * 1280;
    source.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
    PointerPoll p = Poll();
    EXPECT_TRUE(p.held);
    EXPECT_EQ(p.pressesSincePoll, 1);
    EXPECT_EQ(p.position, rest + glm::vec2(0, reach));
    source.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
    p = Poll();
    EXPECT_EQ(p.pressesSincePoll, 0) << "one drag while any key is down";
    // Up and right together are scaled to unit length, about 0.7071 on each axis, so a diagonal
    // drag is no longer than a straight one.
    EXPECT_NEAR(p.position.x - rest.x, reach * 0.7071f, 0.01f);
    EXPECT_NEAR(p.position.y - rest.y, reach * 0.7071f, 0.01f);
    source.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT)); // left and right cancel
    EXPECT_EQ(Poll().position, rest + glm::vec2(0, reach));
    for (SDL_Scancode k : {SDL_SCANCODE_W, SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT}) source.HandleEvent(Key(SDL_KEYUP, k));
    p = Poll();
    EXPECT_FALSE(p.held);
    EXPECT_EQ(p.releasesSincePoll, 1);

    // A real press takes over; the keys come back when it ends.
    source.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_S));
    source.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 300, 100));
    p = Poll();
    EXPECT_EQ(p.position, glm::vec2(600, 520));
    // Both edges of the handover are counted: S presses, the mouse ends that drag with a release,
    // then the mouse presses. That makes two presses and one release.
    EXPECT_EQ(p.pressesSincePoll, 2);
    EXPECT_EQ(p.releasesSincePoll, 1);
    source.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 300, 100));
    p = Poll();
    EXPECT_TRUE(p.held);
    // S was never released, so its drag resumes, one reach below the rest point.
    EXPECT_EQ(p.position, rest - glm::vec2(0, reach));
}

TEST_F(SdlInputSourceTest, EscapeAndThePhonesBackButtonAreTheBackKeyOncePerPress) {
    source.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    SDL_Event repeat = Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    repeat.key.repeat = 1;
    source.HandleEvent(repeat); // held down: not another press
    source.HandleEvent(Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE));
    source.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK));
    PointerPoll p = Poll();
    // One for the first Escape press and one for AC_BACK; the repeat and the key-up add nothing.
    EXPECT_EQ(p.backPressesSincePoll, 2);
    EXPECT_FALSE(p.held) << "the back key does not steer";
    EXPECT_EQ(Poll().backPressesSincePoll, 0) << "counted once";
}

TEST_F(SdlInputSourceTest, LosingFocusReleasesThePointerAndIsReported) {
    source.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_A));
    source.HandleEvent(Focus(SDL_WINDOWEVENT_FOCUS_LOST));
    PointerPoll p = Poll();
    EXPECT_FALSE(p.focused);
    EXPECT_FALSE(p.held);
    // No key-up was sent for A; losing the focus alone ends the drag, and it still counts as a
    // release.
    EXPECT_EQ(p.releasesSincePoll, 1);
    source.HandleEvent(Focus(SDL_WINDOWEVENT_FOCUS_GAINED));
    p = Poll();
    EXPECT_TRUE(p.focused);
    EXPECT_FALSE(p.held) << "the key's release was lost with the focus: it does not stay pressed";
}

} // namespace
} // namespace br
