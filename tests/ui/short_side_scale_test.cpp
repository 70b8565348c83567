// An element on the joystick's pixel canvas keeps its share of the screen's short side: the size
// it was authored at on the reference phone, scaled on other screens and again when the window
// is resized, within its limits.
#include "ScreensFixture.h"

#include "ui/ShortSideScale.h"

namespace br::game {
namespace {

struct ShortSideScaleTest : test::ScreensFixture {
    ShortSideScale* Make() {
        World::BuildScope scope(*world);
        GameObject& g = world->CreateObject("Ring");
        g.AddComponent<RectTransform>();
        auto* s = g.AddComponent<ShortSideScale>();
        s->referenceShortSide = 540.0f;
        s->minScale = 0.5f;
        s->maxScale = 2.0f;
        return s;
    }
};

TEST_F(ShortSideScaleTest, TheScaleFollowsTheShortSideWithinItsLimits) {
    const ShortSideScale* s = Make();
    struct Case {
        glm::vec2 screen;
        float scale;
    };
    const Case cases[] = {
        {{540, 960}, 1.0f},     // the reference phone
        {{960, 540}, 1.0f},     // the same phone turned: the height is the short side
        {{640, 360}, 2.0f / 3}, // a small window: by its height, not its width
        {{1280, 720}, 4.0f / 3},
        {{100, 200}, 0.5f},     // below the smallest scale
        {{4000, 3000}, 2.0f},   // above the largest
        {{0, 0}, 1.0f},         // nothing to measure yet
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(s->ScaleFor(c.screen), c.scale) << c.screen.x << "x" << c.screen.y;
}

TEST_F(ShortSideScaleTest, TheElementIsScaledOnCreationAndAgainWhenTheWindowIsResized) {
    pointer.SetScreenSize({1280.0f, 720.0f});
    world->Step(test::kFrame); // the input reads the screen's size as it polls
    ShortSideScale* s = Make();
    const Transform& t = s->transform();
    EXPECT_FLOAT_EQ(t.localScale.x, 4.0f / 3);
    EXPECT_FLOAT_EQ(t.localScale.y, 4.0f / 3);
    EXPECT_FLOAT_EQ(t.localScale.z, 1.0f) << "a flat element keeps its depth";
    pointer.SetScreenSize({640.0f, 360.0f});
    world->Step(test::kFrame);
    EXPECT_FLOAT_EQ(t.localScale.x, 2.0f / 3);
    EXPECT_FLOAT_EQ(t.localScale.y, 2.0f / 3);
}

} // namespace
} // namespace br::game
