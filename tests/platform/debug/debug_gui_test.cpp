/*
 * Checks the layout and the button presses of a debug GUI that runs without a window. An overlay
 * subscribed to the GUI's draw event lays out its rows again when the world steps, and the tests
 * then look widgets up by text in the last frame. A press is made between two steps, against the
 * frame last laid out, and the overlay's own button call answers it during the next step. That is
 * why each test steps the world once before it looks for or presses anything.
 */
#include "platform/debug/HeadlessDebugGui.h"

#include <gtest/gtest.h>

namespace br {
namespace {

constexpr float W = 1000.0f, H = 2000.0f;

// The developer overlay's selector: an area with fixed-height rows, one of them two buttons.
struct Overlay {
    int selector = 3;
    int closes = 0;
    void Draw(DebugGui& gui) {
        // A width of 0 leaves the width to the layout: 300 for a row on its own, 150 for each of
        // two buttons side by side. The height is 0.1 * 2000 = 200.
        const GuiOptions row{0.0f, 0.1f * H};
        gui.BeginArea({350, 400, 300, 1200});
        gui.Label("Go To: " + std::to_string(selector), GuiStyle::Label(), row);
        gui.BeginHorizontal();
        if (gui.Button("+", GuiStyle::Button(), row)) ++selector;
        if (gui.Button("-", GuiStyle::Button(), row)) --selector;
        gui.EndHorizontal();
        gui.Label("\n", GuiStyle::Label(), row);
        if (gui.Button("Close", GuiStyle::Button(), row)) ++closes;
        gui.EndArea();
    }
};

struct DebugGuiFixture : ::testing::Test {
    World world;
    HeadlessDebugGui& gui = world.AddService<HeadlessDebugGui>(world);
    Overlay overlay;
    DebugGuiFixture() {
        gui.SetScreenSize({W, H});
        gui.Draw.Subscribe([this](DebugGui& g) { overlay.Draw(g); });
    }
};

TEST_F(DebugGuiFixture, LaysOutAreasTopDownAndSharesHorizontalRows) {
    world.Step(0.02f);
    struct Want {
        const char* text;
        GuiRect rect;
    };
    const Want want[] = {
        {"Go To: 3", {350, 400, 300, 200}}, {"+", {350, 600, 150, 200}}, {"-", {500, 600, 150, 200}},
        {"\n", {350, 800, 300, 200}},       {"Close", {350, 1000, 300, 200}},
    };
    for (const Want& w : want) {
        const GuiWidget* got = gui.Find(w.text);
        ASSERT_NE(got, nullptr) << w.text;
        EXPECT_EQ(got->area, 0) << w.text;
        EXPECT_FLOAT_EQ(got->rect.x, w.rect.x) << w.text;
        EXPECT_FLOAT_EQ(got->rect.y, w.rect.y) << w.text;
        EXPECT_FLOAT_EQ(got->rect.width, w.rect.width) << w.text;
        EXPECT_FLOAT_EQ(got->rect.height, w.rect.height) << w.text;
    }
    EXPECT_EQ(gui.lastFrame().front().kind, GuiWidget::Kind::Area);
}

TEST_F(DebugGuiFixture, APressByLabelIsAnsweredOnceByTheNextFrame) {
    world.Step(0.02f);
    ASSERT_TRUE(gui.Press("+"));
    EXPECT_EQ(overlay.selector, 3); // nothing happens until the overlay draws again
    world.Step(0.02f);
    EXPECT_EQ(overlay.selector, 4);
    EXPECT_TRUE(gui.Find("+")->pressed);
    // The label is laid out before the buttons, so the frame that raised the selector still read
    // "Go To: 3". The new number shows from this frame on.
    world.Step(0.02f);
    EXPECT_EQ(overlay.selector, 4);
    EXPECT_EQ(gui.Find("Go To: 4")->kind, GuiWidget::Kind::Label);

    EXPECT_FALSE(gui.Press("Go To Stage")); // not on screen
    EXPECT_FALSE(gui.Press("Go To: 4"));    // a label, not a button
}

TEST_F(DebugGuiFixture, APressForAButtonThatIsNoLongerDrawnGoesNowhere) {
    world.Step(0.02f);
    ASSERT_TRUE(gui.Press("Close"));
    // With no subscriber the next frame has no Close button to answer the press. The press must be
    // dropped there, or the overlay drawn again below would count it.
    gui.Draw.Clear(); // the overlay hides before its next frame
    world.Step(0.02f);
    gui.Draw.Subscribe([this](DebugGui& g) { overlay.Draw(g); });
    world.Step(0.02f);
    EXPECT_EQ(overlay.closes, 0);
}

} // namespace
} // namespace br
