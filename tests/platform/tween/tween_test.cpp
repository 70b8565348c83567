/*
 * Checks what a single tween writes, and when, for each kind of setting: ease, start value, delay,
 * time source, jump, rotation and loops. A test creates a tween through the manager, chains its
 * settings before the next frame, then steps the world and compares the target with hand-worked
 * values. The start value is normally read when the tween begins to move, while From writes to the
 * target at once. Frame lengths that are exact in binary allow strict comparisons; the tests with
 * 0.1 s times use a tolerance.
 */
#include "TweenTestSupport.h"

#include "platform/math/MathUtil.h"

namespace br::test {
namespace {

using TweenBasics = TweenWorld;

// Starts a linear rise in its first frame step, the way behaviours start tweens.
class Riser : public Behaviour {
    BR_COMPONENT(Riser)
public:
    // Must be set before the object's first frame, because OnUpdate uses it without a check.
    TweenManager* tweens = nullptr;
    Tween follow;
    bool started = false;

protected:
    void OnUpdate() override {
        // Runs once; without this guard each frame would start another rise on the same object.
        if (started) return;
        started = true;
        // The callback runs while the manager is updating tweens, so the follow-up it creates is a
        // tween started by a tween.
        tweens->LocalMoveY(gameObject(), 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([this] {
            follow = tweens->LocalMoveX(gameObject(), 1.0f, 1.0f).SetEase(Ease::Linear);
        });
    }
};

TEST_F(TweenBasics, CurtainOpensWithEaseInCubicAndSwitchesOffWhenTheRightOneArrives) {
    const float offset = 540.0f;
    GameObject& left = Make("left");
    GameObject& right = Make("right");
    int arrivals = 0;
    tweens.LocalMove(left, {-offset, 0, 0}, 0.75f).SetEase(Ease::InCubic);
    tweens.LocalMove(right, {offset, 0, 0}, 0.75f).SetEase(Ease::InCubic).OnComplete([&] {
        ++arrivals;
        left.SetActive(false);
        right.SetActive(false);
    });

    Run(0.375f);
    // Half the time, an eighth of the way: in-cubic at 0.5 is 0.125.
    EXPECT_FLOAT_EQ(left.transform().localPosition.x, -offset * 0.125f);
    EXPECT_FLOAT_EQ(right.transform().localPosition.x, offset * 0.125f);
    EXPECT_EQ(arrivals, 0);

    // One frame before the end, to show that the callback does not come early.
    Run(0.3125f); // 0.6875 s
    EXPECT_EQ(arrivals, 0);
    EXPECT_TRUE(right.activeSelf());

    Run(0.0625f); // 0.75 s
    EXPECT_EQ(arrivals, 1);
    // Compared exactly: the last frame must write the end value itself and not something close to
    // it. The callback of the right curtain switches both objects off in that same frame, so the
    // left one must have arrived as well.
    EXPECT_EQ(left.transform().localPosition, glm::vec3(-offset, 0, 0));
    EXPECT_EQ(right.transform().localPosition, glm::vec3(offset, 0, 0));
    EXPECT_FALSE(left.activeSelf());
    EXPECT_FALSE(right.activeSelf());

    // A further second shows that completion is reported once and that finished tweens are
    // released without a Kill.
    Run(1.0f);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(tweens.stats().liveTweens, 0u);
}

TEST_F(TweenBasics, ATweenStartedInAFrameStepMovesInThatFrameAndOneStartedByATweenInTheNext) {
    GameObject& g = Make("g");
    g.AddComponent<Riser>()->tweens = &tweens;
    world.Step(kStep);
    // The component updates before the tweens do, so a tween it starts already advances by a full
    // frame: 1/16 of a unit at one unit per second.
    EXPECT_FLOAT_EQ(g.transform().localPosition.y, kStep);
    // The remaining 15 frames finish the rise. The follow-up is created during the last of them
    // and has to wait for the next step.
    Run(1.0f - kStep);
    EXPECT_FLOAT_EQ(g.transform().localPosition.y, 1.0f);
    EXPECT_FLOAT_EQ(g.transform().localPosition.x, 0.0f); // the follow-up was made inside the tweens phase
    world.Step(kStep);
    EXPECT_FLOAT_EQ(g.transform().localPosition.x, kStep);
}

TEST_F(TweenBasics, CloseStartsFromWhereverTheCurtainIsWhenTheTweenStarts) {
    GameObject& left = Make("left", {-100, 0, 0});
    Tween close = tweens.LocalMove(left, glm::vec3(0.0f), 0.5f).SetEase(Ease::OutCubic);
    left.transform().localPosition = {-200, 0, 0}; // moved after creation, before the first frame
    Run(0.25f);
    // Out-cubic at half time is 0.875, so x is -25. Had the start been read at creation, when x
    // was -100, it would be -12.5.
    EXPECT_FLOAT_EQ(left.transform().localPosition.x, -200.0f * (1.0f - 0.875f));
    Run(0.25f);
    EXPECT_EQ(left.transform().localPosition, glm::vec3(0.0f));
    EXPECT_FALSE(close.IsActive());
}

TEST_F(TweenBasics, ATweenThatNamesNoEaseUsesEaseOutQuad) {
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    GameObject& g = Make("g");
    tweens.LocalMoveY(g, 4.0f, 1.0f);
    Run(0.5f);
    // Out-quad is 0.75 at half time, so y is 3; a linear tween would give 2.
    EXPECT_FLOAT_EQ(g.transform().localPosition.y, 4.0f * 0.75f);
}

// Several tweens share one transform, so each may change just its own component. The parent stands
// at x = 10 to tell world targets from local ones.
TEST_F(TweenBasics, TargetsWriteOnlyWhatTheyName) {
    GameObject& parent = Make("parent", {10, 0, 0});
    GameObject& g = world.CreateObject("child", &parent.transform());
    g.transform().localPosition = {1, 2, 3};
    g.transform().localScale = {2, 2, 2};

    // This tween and the next both write the local position in the same frames. If either wrote
    // the whole vector from its own start value, the other's component would be lost.
    tweens.LocalMoveY(g, 0.55f, 0.5f).SetEase(Ease::Linear);
    tweens.MoveX(g, 20.0f, 0.5f).SetEase(Ease::Linear); // world x: local x becomes 10
    tweens.ScaleY(g, 1.0f, 0.5f).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_FLOAT_EQ(g.transform().localPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(g.transform().localPosition.y, 0.55f);
    EXPECT_FLOAT_EQ(g.transform().localPosition.z, 3.0f);
    EXPECT_EQ(g.transform().localScale, glm::vec3(2, 1, 2));

    tweens.Move(g, {0, 0, 0}, 0.5f);
    tweens.Scale(g, 0.0f, 0.5f);
    Run(0.5f);
    EXPECT_EQ(g.transform().position(), glm::vec3(0.0f));
    // The world origin lies 10 to the left of the parent, hence the local x of -10.
    EXPECT_EQ(g.transform().localPosition, glm::vec3(-10, 0, 0));
    EXPECT_EQ(g.transform().localScale, glm::vec3(0.0f));

    // The scale was just brought to 0, so this grows from nothing: at half time in-cubic gives an
    // eighth, 0.5 for x and 0.2 for z.
    tweens.Scale(g, glm::vec3(4, 2, 1.6f), 0.5f).SetEase(Ease::InCubic);
    Run(0.25f);
    EXPECT_NEAR(g.transform().localScale.x, 4.0f * 0.125f, 1e-5f);
    EXPECT_NEAR(g.transform().localScale.z, 1.6f * 0.125f, 1e-5f);
}

TEST_F(TweenBasics, FromValuesAreSetAtOnceAndFromSwapsStartAndEnd) {
    GameObject& flag = Make("flag");
    // From with a value replaces the start and applies it immediately, so the flag is never drawn
    // at its full height first. The x scale is not part of this tween and stays at 1.
    Tween bounce = tweens.ScaleY(flag, 1.0f, 0.75f).SetEase(Ease::OutBounce).From(0.35f);
    EXPECT_FLOAT_EQ(flag.transform().localScale.y, 0.35f); // before any frame
    EXPECT_FLOAT_EQ(flag.transform().localScale.x, 1.0f);
    Run(0.75f);
    EXPECT_FLOAT_EQ(flag.transform().localScale.y, 1.0f);
    EXPECT_FALSE(bounce.IsActive());

    GameObject& g = Make("g", {0, 5, 0});
    // Without a value, From swaps the two ends: the object jumps to the given 1 and travels back
    // to 5, where it stood.
    tweens.LocalMove(g, {0, 1, 0}, 1.0f).SetEase(Ease::Linear).From();
    EXPECT_EQ(g.transform().localPosition, glm::vec3(0, 1, 0));
    Run(0.5f);
    EXPECT_FLOAT_EQ(g.transform().localPosition.y, 3.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(g.transform().localPosition.y, 5.0f);

    // A relative "from" starts at current + offset and comes back.
    tweens.LocalMoveY(g, -2.0f, 1.0f).SetRelative().From().SetEase(Ease::Linear);
    // 5 - 2 = 3 is the start, and the height before the call becomes the end.
    EXPECT_FLOAT_EQ(g.transform().localPosition.y, 3.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(g.transform().localPosition.y, 5.0f);
}

TEST_F(TweenBasics, RelativeTweensOffsetFromTheStartValue) {
    GameObject& g = Make("g", {1, 2, 3});
    tweens.LocalMove(g, {0, 1, 0}, 4.0f).SetRelative();
    Run(2.0f);
    // Half of the 4 s with the default ease covers 0.75 of the one unit offset; the components
    // with offset 0 keep their start values.
    EXPECT_FLOAT_EQ(g.transform().localPosition.y, 2.0f + 0.75f);
    Run(2.0f);
    EXPECT_EQ(g.transform().localPosition, glm::vec3(1, 3, 3));
}

TEST_F(TweenBasics, DelayHoldsTheStartUntilItHasPassed) {
    GameObject& g = Make("g");
    tweens.LocalMoveX(g, 1.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f);
    // Changed after creation and during the delay. The tween reads its start when the delay is
    // over, so it runs from -1 to 1 and passes 0 at half time.
    g.transform().localPosition.x = -1.0f;
    Run(0.25f);
    EXPECT_FLOAT_EQ(g.transform().localPosition.x, -1.0f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(g.transform().localPosition.x, 0.0f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(g.transform().localPosition.x, 1.0f);
    // The frame that ends the delay carries its leftover into the tween.
    tweens.LocalMoveX(g, 3.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.1f);
    // 0.1 s of this single step belong to the delay and the other 0.25 s to the move from 1 to 3,
    // which gives 1.5.
    world.Step(0.35f);
    EXPECT_NEAR(g.transform().localPosition.x, 1.0f + 0.25f * 2.0f, 1e-5f);
}

TEST_F(TweenBasics, GameTimeTweensStopWhilePausedAndRealTimeOnesRunOn) {
    Picture& scaled = MakePicture("scaled");
    Picture& real = MakePicture("real");
    tweens.Float(scaled, &Picture::alpha, 0.0f, 1.0f).SetEase(Ease::Linear);
    // SetUpdate(true) makes the tween follow real time, so the world's time scale does not affect
    // it.
    tweens.Float(real, &Picture::alpha, 0.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    world.SetTimeScale(0.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(scaled.alpha, 1.0f);
    EXPECT_FLOAT_EQ(real.alpha, 0.5f);
    world.SetTimeScale(0.5f);
    // At half speed, half a second of frames is 0.25 s of game time: the scaled fade starts to
    // move and reaches 0.75, while the other one finishes.
    Run(0.5f);
    EXPECT_FLOAT_EQ(scaled.alpha, 0.75f);
    EXPECT_FLOAT_EQ(real.alpha, 0.0f);
}

TEST_F(TweenBasics, FloatAndColourTweensGoThroughGetterAndSetter) {
    Picture& p = MakePicture("p");
    int reads = 0;
    // The getter counts its calls to show that the value is not read back from the target every
    // frame.
    tweens.Float(p, [&reads](Picture& x) { ++reads; return x.color.a; },
                 [](Picture& x, float a) { x.color.a = a; }, 0.0f, 1.0f)
        .SetEase(Ease::Linear);
    tweens.Color(p, &Picture::color, glm::vec4(1, 0, 0, 1), 1.0f).SetEase(Ease::Linear).SetDelay(1.0f);
    Run(0.5f);
    EXPECT_EQ(reads, 1); // the start value is read once, when the tween starts
    EXPECT_FLOAT_EQ(p.color.a, 0.5f);
    Run(1.0f);
    // The colour tween begins after its 1 s delay, when the first tween has already brought the
    // opacity to 0. It therefore runs from (1, 1, 1, 0) to (1, 0, 0, 1), and this is its midpoint.
    EXPECT_EQ(p.color, glm::vec4(1.0f, 0.5f, 0.5f, 0.5f));
    Run(0.5f);
    EXPECT_EQ(p.color, glm::vec4(1, 0, 0, 1));

    // Accessor member functions, the way interface elements expose their opacity.
    tweens.Float(p, &Picture::opacity, &Picture::SetOpacity, 0.0f, 1.0f).SetEase(Ease::Linear).From(0.5f);
    EXPECT_FLOAT_EQ(p.alpha, 0.5f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(p.alpha, 0.25f);
}

TEST_F(TweenBasics, WhenTwoTweensDriveOneValueTheLaterCreatedDecides) {
    // A panel asked to fade out and then in, in the same frame, ends fully shown.
    Picture& panel = MakePicture("panel");
    panel.alpha = 0.5f;
    // Both tweens run to their end in the same frame. The second one writes last, so its end value
    // is the one that stays.
    tweens.Float(panel, &Picture::alpha, 0.0f, 0.75f);
    tweens.Float(panel, &Picture::alpha, 1.0f, 0.75f);
    Run(0.75f);
    EXPECT_FLOAT_EQ(panel.alpha, 1.0f);
}

TEST_F(TweenBasics, JumpHopsEvenlyAndLandsOnItsEnd) {
    // The healing item's refusal hop: to its own position, power 3, 2 jumps, 1 s.
    GameObject& item = Make("item", {2, 0.5f, -1});
    const glm::vec3 home = item.transform().position();
    // The target is the item's own position, so only the height changes. Each of the two hops
    // takes half a second, with peaks at 0.25 and 0.75 s. The hops follow plain time; the default
    // ease, which applies as none is named, does not shift the peaks.
    Tween hop = tweens.Jump(item, home, 3.0f, 2, 1.0f);
    Run(0.25f);
    EXPECT_NEAR(item.transform().position().y, 0.5f + 3.0f, 1e-5f);
    EXPECT_TRUE(hop.IsPlaying());
    Run(0.25f);
    EXPECT_NEAR(item.transform().position().y, 0.5f, 1e-5f);
    // A quarter of the way into the second hop the arc 4u(1 - u) is at 0.75 of its height.
    Run(0.125f);
    EXPECT_NEAR(item.transform().position().y, 0.5f + 3.0f * 0.75f, 1e-5f);
    Run(0.375f);
    EXPECT_EQ(item.transform().position(), home);
    EXPECT_FALSE(hop.IsActive());

    // Along the way the ground position follows the ease.
    GameObject& g = Make("g");
    // Linear, so that half the time is half the ground distance; with the default ease x would
    // already be 3.
    tweens.Jump(g, {4, 0, 0}, 1.0f, 1, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(g.transform().position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(g.transform().position().y, 1.0f, 1e-5f);
}

// Checks which path a rotation takes, which its end orientation alone cannot show. Most samples
// are therefore taken midway, where the short way and the followed angles differ.
TEST_F(TweenBasics, RotationsTakeTheShortWayUnlessToldOtherwise) {
    GameObject& door = Make("door");
    door.transform().SetLocalEulerAngles({0, 90, 0});
    tweens.LocalRotate(door, glm::vec3(0.0f), 1.0f).SetEase(Ease::OutBounce);
    Run(1.0f);
    EXPECT_NEAR(math::Angle(door.transform().localRotation, glm::quat(1, 0, 0, 0)), 0.0f, 1e-3f);

    // From 350 to 10 degrees the short way passes through 0, not 180.
    GameObject& g = Make("g");
    g.transform().SetEulerAngles({0, 350, 0});
    tweens.Rotate(g, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(math::Angle(g.transform().rotation(), glm::quat(1, 0, 0, 0)), 0.0f, 1e-2f);

    // Beyond 360 the Euler angles are followed: two full turns, a quarter of the way is 180.
    GameObject& spinner = Make("spinner");
    // 720 degrees is the same orientation as the start, so a blend between the two rotations would
    // not turn at all. Following the angles gives 90 degrees after an eighth of the time.
    tweens.LocalRotate(spinner, {0, 720, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Run(0.125f);
    EXPECT_NEAR(math::Angle(spinner.transform().localRotation, math::Euler({0, 90, 0})), 0.0f, 1e-2f);
    Run(0.125f);
    EXPECT_NEAR(math::Angle(spinner.transform().localRotation, math::Euler({0, 180, 0})), 0.0f, 1e-2f);

    // Relative rotations add their angles.
    GameObject& r = Make("r");
    r.transform().SetLocalEulerAngles({0, 30, 0});
    // The turn runs from 30 to 390 degrees, two names for one orientation, yet it must pass
    // through 210 at half time.
    tweens.LocalRotate(r, {0, 360, 0}, 1.0f).SetRelative().SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(math::Angle(r.transform().localRotation, math::Euler({0, 210, 0})), 0.0f, 1e-2f);
}

TEST_F(TweenBasics, YoyoForeverRocksBetweenItsEnds) {
    // The menu's rocking sprite: -3 to +3 degrees about the depth axis, 3 s in-out cubic, for ever.
    GameObject& sprite = Make("actSprite");
    Tween rock = tweens.LocalRotate(sprite, {0, 0, 3}, 3.0f)
                     .From(glm::vec3(0, 0, -3))
                     .SetEase(Ease::InOutCubic)
                     .SetLoops(kInfiniteLoops, LoopType::Yoyo);
    auto roll = [&] { return math::ToEuler(sprite.transform().localRotation).z; };
    // The From value is visible before any frame has run.
    EXPECT_NEAR(roll(), -3.0f, 1e-3f);
    // Sample times are absolute and cover both directions. At 0.75 s a quarter of a loop has
    // passed, where the ease is 0.0625 and the roll is -3 + 0.375 = -2.625; at 3.75 s the same
    // quarter counts back from +3.
    const struct {
        float at;
        float roll;
    } samples[] = {{0.75f, -3.0f + 6.0f * 0.0625f}, {1.5f, 0.0f}, {3.0f, 3.0f}, {3.75f, 3.0f - 6.0f * 0.0625f},
                   {6.0f, -3.0f}, {6.75f, -3.0f + 6.0f * 0.0625f}, {60.0f, -3.0f}};
    float now = 0.0f;
    for (const auto& s : samples) {
        // Runs just the time between two samples, because tween and world time carry on from one
        // to the next.
        Run(s.at - now);
        now = s.at;
        EXPECT_NEAR(roll(), s.roll, 1e-3f) << "at " << s.at;
    }
    EXPECT_TRUE(rock.IsPlaying());
    // 60 s hold twenty loops of 3 s. The twentieth is a backward one, which is why the last sample
    // is back at -3.
    EXPECT_EQ(rock.CompletedLoops(), 20);
}

TEST_F(TweenBasics, FiniteLoopsRestartOrAccumulateAndCompleteOnce) {
    struct Case {
        LoopType type;
        float afterOneAndAHalf; // value after 1.5 loops of a 0 -> 1 linear tween
        float atEnd;            // after three loops
    };
    // Restart and yoyo both end on 1, since the third of three yoyo loops goes forward.
    // Incremental adds each loop's distance to the last end: 1 + 0.5 after one and a half loops, 3
    // after three.
    const Case cases[] = {{LoopType::Restart, 0.5f, 1.0f}, {LoopType::Yoyo, 0.5f, 1.0f}, {LoopType::Incremental, 1.5f, 3.0f}};
    for (const Case& c : cases) {
        Picture& p = MakePicture("p");
        // Pictures start fully opaque, so the start value is set by hand before the first frame
        // reads it.
        p.alpha = 0.0f;
        int completions = 0;
        tweens.Float(p, &Picture::alpha, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3, c.type).OnComplete([&] {
            ++completions;
        });
        Run(0.75f);
        EXPECT_FLOAT_EQ(p.alpha, 0.75f) << static_cast<int>(c.type);
        Run(0.75f);
        EXPECT_FLOAT_EQ(p.alpha, c.type == LoopType::Yoyo ? 0.5f : c.afterOneAndAHalf) << static_cast<int>(c.type);
        // Reaches exactly three loops. OnComplete belongs to the whole run and not to a loop, so
        // it fires once here, and the extra second afterwards must not repeat it.
        Run(1.5f);
        EXPECT_FLOAT_EQ(p.alpha, c.atEnd) << static_cast<int>(c.type);
        EXPECT_EQ(completions, 1);
        Run(1.0f);
        EXPECT_EQ(completions, 1);
        EXPECT_FLOAT_EQ(p.alpha, c.atEnd);
    }
}

TEST_F(TweenBasics, ALargeFrameCrossesSeveralLoopsAtOnce) {
    Picture& p = MakePicture("p");
    p.alpha = 0.0f;
    Tween t = tweens.Float(p, &Picture::alpha, 1.0f, 0.1f).SetEase(Ease::Linear).SetLoops(5, LoopType::Yoyo);
    // One frame spans three full loops of 0.1 s and half of the fourth. The leftover has to be
    // carried over the loop ends, not dropped at the first one.
    world.Step(0.35f);
    EXPECT_NEAR(p.alpha, 0.5f, 1e-4f); // fourth loop, backwards, half way
    EXPECT_EQ(t.CompletedLoops(), 3);
    // Much longer than what remains, so the value stops at the end of the fifth loop, a forward
    // one, and the tween is released.
    world.Step(1.0f);
    EXPECT_FLOAT_EQ(p.alpha, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

} // namespace
} // namespace br::test
