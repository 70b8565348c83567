/*
 * Drives the launch sequence and the reporting calls of Analytics against a fake world, then reads
 * the results from the scene loads, the settings store, the console lines and the recorded service
 * calls. A test enters scene 0, lets simulated time run past the label's hold and fade, and looks
 * at which scene came next. Tests of the reports first finish that launch and clear the recorded
 * calls, so index 0 belongs to the first report under test. Settings and stored progress have to
 * be in place before the entry scene is entered, because the launch acts on them.
 */
#include "FlowFixture.h"

#include "flow/ProgressData.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace br::game {
namespace {

struct AnalyticsTest : test::FlowFixture {
    // Both pointers refer to components that the world owns, so they mean nothing once NewWorld or
    // TearDown has dropped that world.
    Analytics* analytics = nullptr;
    Image* label = nullptr;

    // Loads scene 0 first, which puts one entry in sceneLoads, and then builds the objects into
    // it. The label is assigned after AddComponent has returned, so Analytics has it from the
    // first stepped frame on, not while it is being added.
    void EnterEntryScene() {
        world->LoadScene(0);
        GameObject& go = world->CreateObject("Analytics");
        GameObject& labelObject = world->CreateObject("LoadingText");
        label = labelObject.AddComponent<Image>();
        analytics = go.AddComponent<Analytics>();
        analytics->loadingText = label;
    }
};

TEST_F(AnalyticsTest, AFirstLaunchGoesToTheTutorialAfterTheLabelSequence) {
    EnterEntryScene();
    RunFor(1.0);
    EXPECT_TRUE(sceneLoads.size() == 1u); // only the entry scene so far
    // The label is still fully opaque after one second: the hold comes before the fade.
    EXPECT_FLOAT_EQ(label->alpha(), 1.0f);
    RunFor(1.2);
    ASSERT_EQ(sceneLoads.back(), "2");
    // The default of -1 makes a missing key fail. With a default of 0 the difficulty check below
    // would pass even if nothing had been written.
    EXPECT_EQ(store.GetInt("gk_lastLevelPlayedIndex", -1), 2);
    EXPECT_EQ(store.GetInt("gk_difficulty", -1), 0);
    const auto& lines = console->lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "(Analytics) Begin game."), lines.end());
    // The analytics object survived the load.
    EXPECT_EQ(Analytics::instance(*world), analytics);
    const auto names = CallNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "appevents.activateApp"), names.end()) << ::testing::PrintToString(names);
}

TEST_F(AnalyticsTest, TheWholeLabelFadesCaptionsIncluded) {
    EnterEntryScene();
    GameObject& caption = world->CreateObject("Caption");
    caption.transform().SetParent(&label->gameObject().transform());
    Text* text = caption.AddComponent<Text>();
    text->SetAlpha(0.8f); // a caption authored half-see-through fades from its own alpha
    RunFor(1.0);
    EXPECT_FLOAT_EQ(text->alpha(), 0.8f);
    for (int step = 0; step < 2; ++step) { // halfway into the fade, then near its end
        // The times add up to 1.75 s and then 1.95 s after entry, both inside the fade, which
        // starts after 1 s and is over by 2.2 s.
        RunFor(step == 0 ? 0.75 : 0.2);
        EXPECT_LT(label->alpha(), step == 0 ? 0.9f : 0.3f);
        // The caption keeps its proportion to the label: with the label at 0.5 the text has to be
        // at 0.4, not at 0.5.
        EXPECT_NEAR(text->alpha(), 0.8f * label->alpha(), 1e-4f);
    }
}

TEST_F(AnalyticsTest, ALaterLaunchGoesHome) {
    // Written before the entry scene exists, since the stored flag decides between the tutorial
    // (2) and home (13).
    ProgressData::SetTutorialState(*world, true);
    EnterEntryScene();
    RunFor(2.5);
    EXPECT_EQ(sceneLoads.back(), "13");
}

TEST_F(AnalyticsTest, AFailedAppEventsStartStopsTheLaunch) {
    settings.appEventsFailInit = true;
    // SetUp has already built a world with the default settings, and services take theirs when
    // they are made, so the changed flag needs a new world. The outbox is shared, so the
    // subscription made in SetUp goes on filling calls.
    NewWorld();
    EnterEntryScene();
    // Well past the 2.2 s in which a normal launch has moved on, so a single scene load means it
    // stopped and was not merely slow.
    RunFor(4.0);
    EXPECT_EQ(sceneLoads.size(), 1u);
    const auto& lines = console->lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("(Analytics) ") == 0 && l.find("fail") != std::string::npos;
    }));
}

TEST_F(AnalyticsTest, LevelReportsGoToAllThreeServicesInOrder) {
    EnterEntryScene();
    RunFor(2.5);
    // Drops what the launch itself sent, such as activateApp, so the indices below count from the
    // first report.
    calls.clear();
    Analytics::LevelStarted(*world, 103);
    Analytics::LevelFailed(*world, 103);
    // Two reports to three services each: 0 to 2 are the start, 3 to 5 the failure, both in the
    // order publisher, gameanalytics, appevents.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].service, "publisher");
    EXPECT_EQ(calls[1].service, "gameanalytics");
    EXPECT_EQ(calls[2].service, "appevents");
    EXPECT_EQ(calls[3].service, "publisher");
    EXPECT_EQ(calls[5].service, "appevents");
    EXPECT_NE(calls[2].args.dump().find("level_started"), std::string::npos);
    // The quotes are part of the search, so the level has to be sent as the string "103"; a bare
    // number would not match.
    EXPECT_NE(calls[2].args.dump().find("\"103\""), std::string::npos);
    EXPECT_NE(calls[5].args.dump().find("level_failed"), std::string::npos);
    EXPECT_NE(calls[4].args.dump().find("\"103\""), std::string::npos);
    EXPECT_EQ(console->lines().back(), "(Analytics) LevelFailed: 103");
}

TEST_F(AnalyticsTest, EachLevelOutcomeGoesOutUnderItsOwnNameStatusAndSuccess) {
    struct Case {
        // The three reports share one signature, so a table row can hold the function to call.
        void (*report)(const World&, int);
        const char* publisherCall;
        const char* progressionStatus;
        const char* appEvent;
        int success; ///< the app event's success flag; -1 when it has none
        const char* line;
    };
    const Case cases[] = {
        {&Analytics::LevelStarted, "levelStarted", "start", "level_started", -1, "(Analytics) LevelStarted: 4"},
        {&Analytics::LevelPassed, "levelCompleted", "complete", "level_passed", 1, "(Analytics) LevelPassed: 4"},
        {&Analytics::LevelFailed, "levelFailed", "fail", "level_failed", 0, "(Analytics) LevelFailed: 4"},
    };
    EnterEntryScene();
    RunFor(2.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared for each row, so that calls 0 to 2 are always those of the current report.
        calls.clear();
        c.report(*world, 4);
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].call, c.publisherCall);
        // The publisher gets the level as a number, whereas the progression event below carries it
        // as the text "4".
        EXPECT_EQ(calls[0].args["level"], 4);
        EXPECT_EQ(calls[1].call, "progressionEvent");
        EXPECT_EQ(calls[1].args["status"], c.progressionStatus);
        EXPECT_EQ(calls[1].args["progression"], "4");
        EXPECT_EQ(calls[2].args["name"], c.appEvent);
        const auto& parameters = calls[2].args["parameters"];
        if (c.success < 0) EXPECT_FALSE(parameters.contains("success")) << parameters.dump();
        else EXPECT_EQ(parameters["success"], c.success) << parameters.dump();
        EXPECT_EQ(console->lines().back(), c.line);
    }
}

TEST_F(AnalyticsTest, ASessionIsNamedLevelFirstThenState) {
    EnterEntryScene();
    RunFor(2.5);
    calls.clear();
    Analytics::LogSession(*world, 5, "Won", 12.5f);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].call, "customEvent");
    EXPECT_EQ(calls[0].args["name"], "session");
    EXPECT_EQ(calls[0].args["level"], 5);
    EXPECT_EQ(calls[1].call, "designEvent");
    // The level comes before the state in this name; swapping them would send the event under a
    // different one.
    EXPECT_EQ(calls[1].args["name"], "Session:Level_5:State_Won");
    // 12.5 is exact in binary, so it survives the trip through JSON and prints as 12.5 in the
    // console line.
    EXPECT_FLOAT_EQ(calls[1].args["value"].get<float>(), 12.5f);
    EXPECT_EQ(calls[2].args["name"], "session");
    EXPECT_EQ(calls[2].args["parameters"]["level"], "5");
    EXPECT_EQ(calls[2].args["parameters"]["state"], "Won");
    EXPECT_EQ(console->lines().back(), "(Analytics) Level: 5 - State: Won - Duration:12.5");
}

TEST_F(AnalyticsTest, ResumingActivatesTheAppAgainAndPausingSendsNothing) {
    EnterEntryScene();
    RunFor(2.5);
    calls.clear();
    world->BroadcastFocus(false);
    EXPECT_TRUE(calls.empty());
    world->BroadcastFocus(true);
    // Exactly one call: regaining focus concerns the app events service alone, and the other two
    // send nothing.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].call, "activateApp");
}

TEST_F(AnalyticsTest, ASecondAnalyticsObjectDestroysItself) {
    EnterEntryScene();
    auto* second = world->CreateObject("Analytics 2").AddComponent<Analytics>();
    (void)second;
    EXPECT_EQ(Analytics::instance(*world), analytics);
    // Checked before any frame has run, so the duplicate is detected while the component is being
    // added.
    EXPECT_EQ(console->lines().back(), "(Analytics) Duplicate Analytics object. Are you loading EntryScene twice?");
    // The object itself goes later than the message: one frame has to pass before Find stops
    // returning it.
    Frames(1);
    EXPECT_EQ(world->Find("Analytics 2"), nullptr);
}

} // namespace
} // namespace br::game
