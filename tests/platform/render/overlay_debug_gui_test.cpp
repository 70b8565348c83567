#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/OverlayDebugGui.h"
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

namespace br {
namespace {

TEST(OverlayDebugGui, DrawsItsWidgetsOnTopAndPressesAButtonReleasedOverIt) {
    World world;
    ScriptedInputSource pointer({320, 180});
    auto& input = world.AddService<Input>(world, pointer);
    RenderSystem render(world, [] { return glm::ivec2(320, 180); }, nullptr);
    auto& gui = world.AddService<OverlayDebugGui>(world, &input);
    int clicks = 0;
    gui.Draw.Subscribe([&](DebugGui& g) {
        g.BeginArea({10, 10, 200, 100});
        g.Label("Developer menu");
        if (g.Button("Close")) ++clicks;
        g.EndArea();
    });
    world.Step(1.0f / 60.0f);
    world.Step(1.0f / 60.0f); // the renderer ran before the overlay laid out its first frame

    const auto& widgets = gui.lastFrame();
    ASSERT_EQ(widgets.size(), 3u);
    const GuiRect close = widgets[2].rect;
    // Area and button backgrounds, and a quad per glyph, in overlay order.
    const auto& ui = render.lastFrame().ui;
    ASSERT_GE(ui.size(), 4u * (2 + 13 + 5));
    EXPECT_EQ(ui[0].position, glm::vec2(10, 180 - 110)) << "the area's bottom-left, flipped from the top-left";

    // A press that starts outside and ends on the button is not a click; one inside is.
    const glm::vec2 onButton{close.x + close.width / 2, 180 - (close.y + close.height / 2)};
    const double t = world.time().unscaledTime;
    pointer.Press(t + 0.01, {300, 170}).MoveTo(t + 0.03, onButton).Release(t + 0.05);
    pointer.Tap(t + 0.1, onButton);
    for (int i = 0; i < 12; ++i) world.Step(1.0f / 60.0f);
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace br
