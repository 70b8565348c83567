#include "CoreTestSupport.h"

#include <gtest/gtest.h>

namespace br {
namespace {

using test::kDt;

// A behaviour whose routines write what they reach into `log`.
struct Runner : Behaviour {
    BR_COMPONENT(Runner)
public:
    std::vector<std::string> log;
    RoutineHandle waitRoutine;
    RoutineHandle childRoutine;
    bool flag = false;

    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("frame" + std::to_string(i));
            co_await NextFrame{};
        }
        log.push_back("done");
    }
    Routine Seconds(float s) {
        co_await WaitSeconds{s};
        log.push_back("seconds@" + std::to_string(world().time().frameCount));
    }
    Routine Realtime(float s) {
        co_await WaitSecondsRealtime{s};
        log.push_back("realtime@" + std::to_string(world().time().frameCount));
    }
    Routine Until() {
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("until");
    }
    Routine Forever() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame{};
        }
    }
    Routine StopsItself() {
        co_await NextFrame{}; // by now the caller holds the handle
        log.push_back("before");
        waitRoutine.Stop();
        log.push_back("after-stop"); // runs on to its next wait
        co_await NextFrame{};
        log.push_back("never");
    }
    Routine Parent() {
        childRoutine = StartRoutine(Forever());
        co_await WaitSeconds{0.05f};
        childRoutine.Stop();
        log.push_back("parent-done");
    }
};

struct RoutineTest : ::testing::Test {
    World w;
    Runner* r = w.CreateObject("runner").AddComponent<Runner>();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) w.Step(kDt);
    }
};

TEST_F(RoutineTest, RunsToItsFirstWaitInsideStartThenOnceAFrame) {
    RoutineHandle h = r->StartRoutine(r->Frames(2));
    EXPECT_EQ(r->log, (std::vector<std::string>{"frame0"}));
    EXPECT_TRUE(h.running());
    Frames(1);
    EXPECT_EQ(r->log.back(), "frame1");
    Frames(1);
    EXPECT_EQ(r->log.back(), "done");
    EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, WaitSecondsFollowsGameTimeAndPausesWithTheTimeScale) {
    r->StartRoutine(r->Seconds(0.1f));
    r->StartRoutine(r->Realtime(0.1f));
    Frames(3); // 0.05 s
    w.SetTimeScale(0.0f);
    Frames(10); // game time frozen; real time goes on
    EXPECT_EQ(r->log, (std::vector<std::string>{"realtime@6"}));
    w.SetTimeScale(1.0f);
    Frames(3);
    EXPECT_EQ(r->log.back(), "seconds@16");
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame) {
    r->StartRoutine(r->Until());
    Frames(5);
    EXPECT_TRUE(r->log.empty());
    r->flag = true;
    Frames(1);
    EXPECT_EQ(r->log, (std::vector<std::string>{"until"}));
}

TEST_F(RoutineTest, HandlesStopRoutinesAndARoutineCanStopItself) {
    RoutineHandle forever = r->StartRoutine(r->Forever());
    Frames(2);
    forever.Stop();
    Frames(2);
    EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "tick"), 3);
    EXPECT_FALSE(forever.running());

    r->log.clear();
    r->waitRoutine = r->StartRoutine(r->StopsItself());
    Frames(3);
    EXPECT_EQ(r->log, (std::vector<std::string>{"before", "after-stop"}));
    EXPECT_FALSE(r->waitRoutine.running());
}

TEST_F(RoutineTest, ARoutineStartsAndStopsAnother) {
    RoutineHandle parent = r->StartRoutine(r->Parent());
    EXPECT_TRUE(r->childRoutine.running());
    Frames(10);
    EXPECT_FALSE(parent.running());
    EXPECT_FALSE(r->childRoutine.running());
    EXPECT_EQ(r->log.back(), "parent-done");
}

TEST_F(RoutineTest, DeactivationAndDestructionOfTheOwnerEndItsRoutines) {
    RoutineHandle a = r->StartRoutine(r->Forever());
    r->gameObject().SetActive(false);
    EXPECT_FALSE(a.running());
    // An inactive object cannot start routines.
    EXPECT_FALSE(r->StartRoutine(r->Forever()).running());
    r->gameObject().SetActive(true);
    RoutineHandle b = r->StartRoutine(r->Forever());
    w.Destroy(r->gameObject());
    EXPECT_TRUE(b.running()); // until the end of the frame
    Frames(1);
    EXPECT_FALSE(b.running());
}

TEST_F(RoutineTest, AStaleHandleNeverStopsALaterRoutineInTheSameSlot) {
    RoutineHandle first = r->StartRoutine(r->Frames(0)); // finishes at once
    EXPECT_FALSE(first.running());
    RoutineHandle second = r->StartRoutine(r->Forever());
    first.Stop();
    EXPECT_TRUE(second.running());
}

} // namespace
} // namespace br
