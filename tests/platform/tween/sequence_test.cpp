/*
 * Checks how sequences lay tweens, gaps and callbacks on one timeline and drive them together.
 * Pieces are created through the manager, handed to a sequence while it is being built, and from
 * then on follow its clock, loops and end. Two tests rebuild effects from the game's interface, a
 * replayed pop and a rising indicator; the others check placement, looping and ownership. Expected
 * values come from times that are whole numbers of frames, so many comparisons can be exact.
 */
#include "TweenTestSupport.h"

#include <string>
#include <vector>

namespace br::test {
namespace {

using Sequences = TweenWorld;

// Expected value of a tween that names no ease, at progress t from 0 to 1. Under the default
// out-quad, Eased(1.25, 1, 0.5) is 1.25 - 0.25 * 0.75 = 1.0625.
float Eased(float from, float to, float t) { return from + (to - from) * EaseValue(kDefaultEase, t); }

// The hit label of the health bar: built once with auto-kill off, rewound, replayed on every hit.
struct PopSequence {
    // Held by reference, so the picture must outlive this object and its sequence.
    Picture& label;
    Sequence pop;

    // Builds a 0.5 s timeline: fade in from 0 to 0.05 s, shrink from 0 to 0.25 s beside it, fade
    // out from 0.25 to 0.5 s. The second Append follows the longer shrink, not the short fade,
    // which leaves the label fully visible in between.
    PopSequence(TweenManager& tweens, Picture& l) : label(l) {
        GameObject& g = label.gameObject();
        pop = tweens.Sequence()
                  .Append(tweens.Float(label, &Picture::alpha, 1.0f, 0.05f).From(0.0f))
                  .Join(tweens.Scale(g, 1.0f, 0.25f).From(1.25f))
                  .Append(tweens.Float(label, &Picture::alpha, 0.0f, 0.25f).From(1.0f));
        // The callback keeps this object's address, so the object must stay where it is while the
        // sequence can still complete.
        pop.SetAutoKill(false).OnComplete([this] { label.shown = false; });
        // Both fades write the same opacity and their From values differ. Rewinding settles it on
        // the first fade's 0 and leaves the sequence paused until a hit restarts it.
        pop.Rewind();
    }
    float scale() const { return label.gameObject().transform().localScale.x; }
};

TEST_F(Sequences, HealthLabelPopFadesInScalesDownFadesOutAndHides) {
    Picture& label = MakePicture("hitMarker");
    label.shown = false;
    PopSequence s(tweens, label);
    EXPECT_FLOAT_EQ(s.pop.Duration(), 0.5f);
    EXPECT_FLOAT_EQ(label.alpha, 0.0f); // rewound: the start of the first fade and of the scale
    EXPECT_FLOAT_EQ(s.scale(), 1.25f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(label.alpha, 0.0f); // a rewound sequence waits
    EXPECT_FALSE(s.pop.IsPlaying());

    // A finer step than the fixture's, because one frame of 1/16 s would jump over the whole 0.05
    // s fade in. 1/64 is also exact in binary.
    const float dt = 1.0f / 64.0f;
    // The second pass must give the same values as the first, which shows that a replay starts
    // from the recorded From values and not from where the last pop ended.
    for (int hit = 0; hit < 2; ++hit) {
        label.shown = true;
        s.pop.Restart();
        EXPECT_FLOAT_EQ(label.alpha, 0.0f) << hit;
        EXPECT_FLOAT_EQ(s.scale(), 1.25f) << hit;
        // Two frames, 0.625 of the way through the fade in: the opacity is 1 - 0.375^2, about
        // 0.859.
        Run(0.03125f, dt);
        EXPECT_FLOAT_EQ(label.alpha, Eased(0, 1, 0.03125f / 0.05f)) << hit;
        EXPECT_FLOAT_EQ(s.scale(), Eased(1.25f, 1, 0.03125f / 0.25f)) << hit;
        Run(0.09375f, dt); // 0.125 s: faded in, still shrinking, the fade out not begun
        EXPECT_FLOAT_EQ(label.alpha, 1.0f) << hit;
        EXPECT_FLOAT_EQ(s.scale(), Eased(1.25f, 1, 0.5f)) << hit;
        Run(0.25f, dt); // 0.375 s: half way out
        EXPECT_FLOAT_EQ(label.alpha, Eased(1, 0, 0.5f)) << hit;
        EXPECT_FLOAT_EQ(s.scale(), 1.0f) << hit;
        EXPECT_TRUE(label.shown) << hit;
        Run(0.125f, dt); // 0.5 s
        EXPECT_FLOAT_EQ(label.alpha, 0.0f) << hit;
        EXPECT_FALSE(label.shown) << hit;
        EXPECT_TRUE(s.pop.IsActive()) << hit;
        EXPECT_TRUE(s.pop.IsComplete()) << hit;
    }

    // A hit during the pop starts it over.
    label.shown = true;
    s.pop.Restart();
    Run(0.375f, dt);
    s.pop.Restart();
    // 0.125 s after the second restart the label looks as it does 0.125 s into a fresh pop.
    // Without the restart the sequence would have reached 0.5 s and hidden it.
    Run(0.125f, dt);
    EXPECT_FLOAT_EQ(label.alpha, 1.0f);
    EXPECT_FLOAT_EQ(s.scale(), Eased(1.25f, 1, 0.5f));

    // On death the pop stops for good.
    s.pop.Kill();
    EXPECT_FALSE(s.pop.IsActive());
    // The handle is dead after Kill, so this does nothing. A live sequence would fade the label
    // out and hide it within the 0.5 s that follow.
    s.pop.Restart();
    Run(0.5f, dt);
    EXPECT_FLOAT_EQ(label.alpha, 1.0f);
    EXPECT_TRUE(label.shown);
    // The three pieces are released along with the sequence that held them.
    EXPECT_EQ(tweens.stats().liveTweens, 0u);
    EXPECT_EQ(tweens.stats().liveSequences, 0u);
}

// A fade sequence and a separate rise run side by side on one object. The rise lasts 4 s and the
// fade 3 s, so the picture is invisible for a second before the rise's callback hides it.
TEST_F(Sequences, UpgradeIndicatorHoldsFadesAndRisesRelativeToWhereItStands) {
    Picture& picture = MakePicture("picture");
    GameObject& g = picture.gameObject();
    g.transform().localPosition = {0, 2, 0};
    int disposals = 0;
    auto doIndicator = [&] {
        picture.shown = true;
        // The first piece goes from 1 to 1 and serves as a one second hold. Its From also restores
        // the opacity at once, which a reused indicator needs because its last fade ended at 0. No
        // handle is kept; the manager plays the sequence by itself.
        tweens.Sequence()
            .Append(tweens.Float(picture, &Picture::alpha, 1.0f, 1.0f).From(1.0f))
            .Append(tweens.Float(picture, &Picture::alpha, 0.0f, 2.0f));
        tweens.LocalMoveY(g, 1.0f, 4.0f).SetRelative().OnComplete([&] {
            picture.shown = false;
            ++disposals;
        });
    };

    doIndicator();
    Run(0.5f);
    EXPECT_FLOAT_EQ(picture.alpha, 1.0f);
    // The fade began at 1 s and lasts 2 s, so it is half done with opacity 0.25. The rise is at 2
    // of 4 s, which gives 2 + 0.75 = 2.75.
    Run(1.5f); // 2 s: half way through the fade and the rise
    EXPECT_FLOAT_EQ(picture.alpha, Eased(1, 0, 0.5f));
    EXPECT_FLOAT_EQ(g.transform().localPosition.y, Eased(2, 3, 0.5f));
    Run(1.0f); // 3 s
    EXPECT_FLOAT_EQ(picture.alpha, 0.0f);
    EXPECT_TRUE(picture.shown);
    Run(1.0f); // 4 s
    EXPECT_FLOAT_EQ(g.transform().localPosition.y, 3.0f);
    EXPECT_FALSE(picture.shown);
    EXPECT_EQ(disposals, 1);

    // A reused indicator rises from where its last rise ended.
    doIndicator();
    EXPECT_FLOAT_EQ(picture.alpha, 1.0f);
    Run(4.0f);
    // The relative offset is added to the height at the new start, 3, and not to the original 2.
    EXPECT_FLOAT_EQ(g.transform().localPosition.y, 4.0f);
    EXPECT_EQ(disposals, 2);
}

TEST_F(Sequences, PlacementPutsTweensAndCallbacksOnTheTimeline) {
    std::vector<std::pair<std::string, double>> log;
    auto note = [&](const char* what) { log.emplace_back(what, world.time().time); };
    GameObject& g = Make("g");
    // The pieces all move the same value, which does not matter because only their completion
    // times are logged. The name is captured by value since the parameter is gone by the time the
    // callback runs.
    auto piece = [&](const char* name, float duration) {
        return tweens.LocalMoveX(g, 1.0f, duration).OnComplete([&note, name] { note(name); });
    };
    Sequence seq = tweens.Sequence();
    // The times noted beside the first pieces are from before the two prepends, which together
    // push them back by 0.75 s. D then runs from 0.5 to 0.75, A from 0.75 to 1.25, B from 1.0 to
    // 1.25 and C from 1.0 to 1.125. Join starts C together with B, the piece added just before it.
    // The callback at 0 is inserted after the prepends and so is not moved.
    seq.AppendCallback([&] { note("start"); })   // 0
        .Append(piece("A", 0.5f))                // 0 - 0.5
        .AppendInterval(0.25f)                   // 0.75
        .AppendCallback([&] { note("interval"); })
        .Insert(0.25f, piece("B", 0.25f))        // 0.25 - 0.5
        .Join(piece("C", 0.125f))                // 0.25 - 0.375
        .Prepend(piece("D", 0.25f))              // everything moves by 0.25
        .PrependInterval(0.5f)                   // and by 0.5 more
        .InsertCallback(0.0f, [&] { note("zero"); });
    seq.OnComplete([&] { note("done"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);

    Run(2.0f);
    // The order of entries with equal times matters too: D ends before "start" fires, A is noted
    // before B, and the sequence's own completion comes last.
    const std::vector<std::pair<std::string, double>> expected = {
        {"zero", kStep}, // a callback at 0 fires in the sequence's first frame
        {"D", 0.75},    {"start", 0.75}, {"C", 1.125}, {"A", 1.25},
        {"B", 1.25},    {"interval", 1.5}, {"done", 1.5},
    };
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(tweens.stats().liveTweens, 0u);
}

TEST_F(Sequences, LoopsRestartOrPlayBackwardsWithTheirChildren) {
    Picture& p = MakePicture("p");
    int marks = 0;
    Sequence restart = tweens.Sequence();
    restart.Append(tweens.Float(p, &Picture::alpha, 1.0f, 1.0f).From(0.0f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++marks; });
    // The mark sits at the end of the timeline and fires once per loop, so there is one after 1.5
    // loops and three at the end.
    restart.SetLoops(3);
    Run(1.5f);
    EXPECT_FLOAT_EQ(p.alpha, 0.5f);
    EXPECT_EQ(marks, 1);
    Run(1.5f);
    EXPECT_FLOAT_EQ(p.alpha, 1.0f);
    EXPECT_EQ(marks, 3);
    EXPECT_FALSE(restart.IsActive());

    GameObject& g = Make("g");
    Sequence yoyo = tweens.Sequence();
    yoyo.Append(tweens.LocalMoveX(g, 1.0f, 1.0f).SetEase(Ease::Linear))
        .Append(tweens.LocalMoveY(g, 1.0f, 1.0f).SetEase(Ease::Linear));
    // One pass takes 2 s. In the backward pass, time 2.5 s stands for 1.5 s on the timeline and
    // 3.5 s for 0.5 s, so the pieces undo their moves in reverse order.
    yoyo.SetLoops(kInfiniteLoops, LoopType::Yoyo);
    Run(2.5f); // back through the second half: y returning, x still at its end
    EXPECT_FLOAT_EQ(g.transform().localPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(g.transform().localPosition.y, 0.5f);
    Run(1.0f); // 3.5 s: y back at its start, x half way back
    EXPECT_FLOAT_EQ(g.transform().localPosition.x, 0.5f);
    EXPECT_FLOAT_EQ(g.transform().localPosition.y, 0.0f);
    Run(1.0f); // 4.5 s: forward again
    EXPECT_FLOAT_EQ(g.transform().localPosition.x, 0.5f);
    EXPECT_TRUE(yoyo.IsPlaying());
}

// Once a tween is appended, its own handle can no longer kill or pause it. The sequence in turn is
// closed to new pieces after its first frame.
TEST_F(Sequences, AStartedSequenceTakesNoMorePiecesAndPiecesAreNotControlledAlone) {
    GameObject& g = Make("g");
    Tween piece = tweens.LocalMoveX(g, 1.0f, 1.0f).SetEase(Ease::Linear);
    Sequence seq = tweens.Sequence().Append(piece);
    piece.Kill(); // the sequence drives it
    piece.Pause();
    EXPECT_TRUE(piece.IsActive());
    Run(0.5f);
    EXPECT_FLOAT_EQ(g.transform().localPosition.x, 0.5f);

    Tween late = tweens.LocalMoveY(g, 1.0f, 1.0f);
    // Refused because the sequence is already running: its duration stays at 1 s, and the tween
    // keeps its independent life and finishes by itself.
    seq.Append(late);
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(g.transform().localPosition.y, 1.0f); // ran on its own instead
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(piece.IsActive()); // went with its sequence
}

} // namespace
} // namespace br::test
