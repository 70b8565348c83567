/*
 * Follows tweens from creation to the moment their record returns to the manager, by completion,
 * Kill, a destroyed target or a destroyed link. Test code holds light handles, while the manager
 * keeps the running state and reports it through stats(). A finished tween is released unless
 * SetAutoKill(false) keeps it for Rewind and Restart. Nothing moves until the fixture steps the
 * world, so the checks between two Run calls see the direct effect of a handle call. Several
 * callbacks capture locals by reference, and those locals must live for as long as frames are run.
 */
#include "TweenTestSupport.h"

#include <utility>

namespace br::test {
namespace {

using TweenLifetime = TweenWorld;

// Both fades are a quarter done, at 0.75, when they are killed. The plain Kill leaves that value
// and skips OnComplete, while Kill(true) writes the end value 0 and fires it, hence one completion
// for two tweens.
TEST_F(TweenLifetime, KillStopsWhereItIsAndKillWithCompleteJumpsToTheEnd) {
    Picture& a = MakePicture("a");
    Picture& b = MakePicture("b");
    int completions = 0;
    Tween ta = tweens.Float(a, &Picture::alpha, 0.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Tween tb = tweens.Float(b, &Picture::alpha, 0.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Run(0.25f);
    ta.Kill();
    tb.Kill(true);
    EXPECT_FLOAT_EQ(a.alpha, 0.75f);
    EXPECT_FLOAT_EQ(b.alpha, 0.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(tb.IsActive());
    Run(1.0f);
    EXPECT_FLOAT_EQ(a.alpha, 0.75f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenLifetime, AnOldHandleDoesNotReachTheTweenThatReusedItsSlot) {
    Picture& p = MakePicture("p");
    Tween old = tweens.Float(p, &Picture::alpha, 0.0f, 1.0f);
    old.Kill();
    Tween fresh = tweens.Float(p, &Picture::alpha, 0.0f, 1.0f).SetEase(Ease::Linear);
    // These calls go through the stale handle and must not reach the new tween. Had the ease
    // change leaked through, the fade would stand at 1 - 0.125 = 0.875 after half a second instead
    // of 0.5.
    old.Pause();
    old.Kill();
    old.SetEase(Ease::InCubic);
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    Run(0.5f);
    EXPECT_FLOAT_EQ(p.alpha, 0.5f);
    EXPECT_FALSE(Tween().IsActive());
    Tween().Kill(); // a default handle is simply inert
}

// Takes one tween through its whole set of controls. SetAutoKill(false) is what keeps the handle
// valid after completion, and each new run that reaches the end counts as another completion.
TEST_F(TweenLifetime, ATweenKeptAfterCompletingCanBeRewoundAndRestarted) {
    Picture& p = MakePicture("p");
    int completions = 0;
    Tween t = tweens.Float(p, &Picture::alpha, 0.0f, 1.0f).SetEase(Ease::Linear).SetAutoKill(false).SetDelay(0.5f);
    t.OnComplete([&] { ++completions; });
    // The 0.5 s delay plus the 1 s fade end exactly here.
    Run(1.5f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(completions, 1);

    // Rewind restores the start value and leaves the tween paused, so the two seconds that follow
    // change nothing until Restart.
    t.Rewind();
    EXPECT_FLOAT_EQ(p.alpha, 1.0f);
    EXPECT_FALSE(t.IsPlaying());
    Run(2.0f);
    EXPECT_FLOAT_EQ(p.alpha, 1.0f);

    t.Restart(false);
    Run(0.25f);
    EXPECT_FLOAT_EQ(p.alpha, 0.75f); // no delay this time
    t.Pause();
    Run(1.0f);
    EXPECT_FLOAT_EQ(p.alpha, 0.75f);
    t.Play();
    // 0.25 s were played before the pause, so 0.75 s finish the fade; paused time does not count.
    Run(0.75f);
    EXPECT_FLOAT_EQ(p.alpha, 0.0f);
    EXPECT_EQ(completions, 2);

    t.Restart(); // with its delay
    // This run uses up just the delay, so the value is still at its start when Complete jumps over
    // the whole fade.
    Run(0.5f);
    EXPECT_FLOAT_EQ(p.alpha, 1.0f);
    t.Complete();
    EXPECT_FLOAT_EQ(p.alpha, 0.0f);
    EXPECT_EQ(completions, 3);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenLifetime, CompletingAnEndlessTweenEndsItsCurrentLoop) {
    GameObject& g = Make("g");
    Tween t = tweens.LocalMoveX(g, 1.0f, 1.0f).SetLoops(kInfiniteLoops, LoopType::Yoyo).SetAutoKill(false);
    Run(1.25f);
    // At 1.25 s the second loop is running from 1 back to 0. An endless tween has no last loop, so
    // Complete finishes the one in progress and leaves x at 0.
    t.Complete();
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FLOAT_EQ(g.transform().localPosition.x, 0.0f); // the backward loop's end
    t.Restart();
    Run(30.0f);
    EXPECT_TRUE(t.IsPlaying()); // endless again
}

// Covers three ways a destroyed object ends a tween: as its target, as the target of one piece in
// a sequence, and as a linked object. OnComplete must not run for a tween that ends this way,
// since it may use what was destroyed.
TEST_F(TweenLifetime, ATweenWhoseTargetIsDestroyedStopsWithoutTouchingIt) {
    GameObject& g = Make("g");
    Picture& owner = MakePicture("owner");
    int completions = 0;
    Tween move = tweens.LocalMoveX(g, 1.0f, 1.0f).OnComplete([&] { ++completions; });
    Tween fade = tweens.Float(owner, &Picture::alpha, 0.0f, 1.0f).OnComplete([&] { ++completions; });
    Run(0.25f);
    world.Destroy(g);
    world.Destroy(owner);
    Run(0.0625f); // destruction happens at the end of this frame
    Run(1.0f);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.stats().liveTweens, 0u);

    // A destroyed target in a sequence drops out; the rest of the sequence plays on.
    GameObject& gone = Make("gone");
    GameObject& stays = Make("stays");
    bool done = false;
    Sequence seq = tweens.Sequence()
                       .Append(tweens.LocalMoveX(gone, 1.0f, 0.5f))
                       .Join(tweens.LocalMoveX(stays, 1.0f, 1.0f).SetEase(Ease::Linear));
    seq.OnComplete([&] { done = true; });
    Run(0.25f);
    world.Destroy(gone);
    // The surviving piece lasts 1 s, and 0.25 + 0.75 s reach its end. The sequence still completes
    // although its first piece lost its target halfway.
    Run(0.75f);
    EXPECT_FLOAT_EQ(stays.transform().localPosition.x, 1.0f);
    EXPECT_TRUE(done);

    // A link ends a tween whose callback reaches into another object.
    GameObject& target = Make("target");
    Picture& hud = MakePicture("hud");
    Picture* hudPtr = &hud;
    // The tween moves one object but its callback writes to another through a raw pointer. SetLink
    // ties its life to that second object, so the callback cannot run once the picture is gone.
    Tween linked = tweens.LocalMoveX(target, 1.0f, 0.5f).SetLink(hud).OnComplete([hudPtr] { hudPtr->shown = false; });
    Run(0.125f);
    world.Destroy(hud.gameObject());
    Run(0.0625f);
    // Read after the frame in which the destruction took effect, so any later movement would show
    // as a difference.
    const float x = target.transform().localPosition.x;
    EXPECT_GT(x, 0.0f);
    Run(1.0f);
    EXPECT_FALSE(linked.IsActive());
    EXPECT_FLOAT_EQ(target.transform().localPosition.x, x);
}

// Callbacks here change the manager's tweens while it is updating them. The handles are declared
// before they are assigned because the lambdas refer to them by name; the lambdas first run inside
// Run, when the handles are already filled.
TEST_F(TweenLifetime, CallbacksMayKillRestartAndCreateTweens) {
    Picture& p = MakePicture("p");
    GameObject& g = Make("g");
    // Kills itself from its own update.
    Tween self;
    self = tweens.LocalMoveX(g, 1.0f, 1.0f).OnUpdate([&self] { self.Kill(); });
    // Restarts itself when it completes: it never completes for good.
    int laps = 0;
    Tween lap;
    lap = tweens.Float(p, &Picture::alpha, 0.0f, 0.25f).SetAutoKill(false).OnComplete([&] {
        // Restarts after the first and second completion and lets the third stand, so the count
        // ends at 3.
        if (++laps < 3) lap.Restart();
    });
    // Starts another tween and kills a sequence, its own parent, from inside it.
    Tween chained;
    Sequence seq = tweens.Sequence();
    seq.AppendInterval(0.125f).AppendCallback([&] {
        chained = tweens.LocalMoveY(g, 2.0f, 0.25f).SetEase(Ease::Linear);
        seq.Kill();
    });
    // This callback sits at the same 0.125 s as the one before it, so it would fire in the same
    // frame. Killing the sequence has to stop the rest of that frame's pieces too.
    seq.AppendCallback([&] { ADD_FAILURE() << "ran after its sequence was killed"; });

    Run(0.125f);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_TRUE(chained.IsActive());
    Run(1.0f);
    EXPECT_EQ(laps, 3);
    EXPECT_TRUE(lap.IsComplete());
    EXPECT_FLOAT_EQ(g.transform().localPosition.y, 2.0f);
    // The tween that kills itself still wrote one frame before its update callback ran. With the
    // default out-quad ease that is 1 - 0.9375^2, about 0.121.
    EXPECT_FLOAT_EQ(g.transform().localPosition.x, 0.0f + (1.0f - 0.0f) * EaseValue(kDefaultEase, kStep));
}

// Kills another tween when the callback holding it is destroyed.
struct KillOnRelease {
    Tween* other;
    explicit KillOnRelease(Tween* t) : other(t) {}
    // Clears the source so that a moved-from temporary does nothing when destroyed; otherwise
    // storing the callback would already kill the other tween. Declaring this constructor also
    // removes copying, so one instance at a time holds the pointer.
    KillOnRelease(KillOnRelease&& o) noexcept : other(std::exchange(o.other, nullptr)) {}
    ~KillOnRelease() {
        if (other) other->Kill();
    }
    // Does nothing when called, because the effect under test lies in the destructor.
    void operator()() const {}
};

TEST_F(TweenLifetime, ReleasingACallbackThatKillsAnotherTweenFreesEachSlotOnce) {
    GameObject& g = Make("g");
    Tween second = tweens.LocalMoveX(g, 1.0f, 1.0f);
    Tween first = tweens.LocalMoveY(g, 1.0f, 1.0f).OnComplete(KillOnRelease(&second));
    // Killing the first tween releases its callback, whose destructor kills the second while the
    // first is still being released. Both must end up freed, once each.
    first.Kill();
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(tweens.stats().liveTweens, 0u);
    // Two new tweens must get two different records.
    Picture& a = MakePicture("a");
    Picture& b = MakePicture("b");
    // If a slot had been put on the free list twice, two of these tweens would share a record and
    // one of the values below would miss its end.
    tweens.Float(a, &Picture::alpha, 0.0f, 0.5f);
    tweens.Float(b, &Picture::alpha, 0.0f, 0.5f);
    tweens.Color(a, &Picture::color, glm::vec4(0.0f), 0.5f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(a.alpha, 0.0f);
    EXPECT_FLOAT_EQ(b.alpha, 0.0f);
    EXPECT_EQ(a.color, glm::vec4(0.0f));
}

TEST_F(TweenLifetime, KillTweensOfEndsEveryTweenOfOneTarget) {
    GameObject& a = Make("a");
    GameObject& b = Make("b");
    tweens.LocalMoveX(a, 1.0f, 1.0f);
    tweens.ScaleY(a, 2.0f, 1.0f);
    Tween other = tweens.LocalMoveX(b, 1.0f, 1.0f);
    // The flag completes the tweens as they are killed, so both end values are written although no
    // frame has run. The result is the number of tweens ended.
    EXPECT_EQ(tweens.KillTweensOf(a, true), 2);
    EXPECT_FLOAT_EQ(a.transform().localPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(a.transform().localScale.y, 2.0f);
    EXPECT_TRUE(other.IsActive());
    tweens.KillAll();
    EXPECT_FALSE(other.IsActive());
    EXPECT_EQ(tweens.stats().liveTweens, 0u);
}

// Uses a second world whose manager reserves 4 tweens and 1 sequence, small enough to fill. Three
// rounds use 12 tweens in total without growth, which works only if finished records are reused.
TEST_F(TweenLifetime, TheReservedCapacityIsUsedBeforeThePoolGrows) {
    World w;
    TweenManager& small = w.AddService<TweenManager>(w, 4, 1);
    GameObject& g = w.CreateObject("g");
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) small.LocalMoveX(g, 1.0f, 0.1f);
        small.Sequence();
        w.Step(0.25f); // all complete and go back to the pool
    }
    EXPECT_EQ(small.stats().growths, 0u);
    EXPECT_EQ(small.stats().tweenCapacity, 4u);
    // No frame runs between these five, so the fifth finds the four reserved records taken and
    // forces one growth.
    for (int i = 0; i < 5; ++i) small.LocalMoveX(g, 1.0f, 0.1f);
    EXPECT_EQ(small.stats().growths, 1u);
    EXPECT_EQ(small.stats().liveTweens, 5u);
    small.SetCapacity(1000, 500);
    EXPECT_EQ(small.stats().tweenCapacity, 1000u);
    EXPECT_EQ(small.stats().sequenceCapacity, 500u);

    EXPECT_EQ(tweens.stats().tweenCapacity, kDefaultTweenCapacity);
    EXPECT_EQ(tweens.stats().sequenceCapacity, kDefaultSequenceCapacity);
}

} // namespace
} // namespace br::test
