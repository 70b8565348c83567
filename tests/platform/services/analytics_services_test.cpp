/*
 * Checks the path of an analytics call from a service to disk. A service turns the call into an
 * AnalyticsCall and hands it to the outbox, which appends it to a file as one JSON line and raises
 * it to subscribers of Recorded. Some tests drive three services through a world; others feed the
 * outbox directly and put FIFOs, torn lines, full disks or a size cap in its way. The rule running
 * through them is that listeners hear of a call even when the file cannot be written, and that the
 * file holds complete lines once the outbox has dealt with a failed write.
 */
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/LocalAppEvents.h"
#include "platform/services/LocalGameAnalytics.h"
#include "platform/services/LocalPublisherAnalytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace br {
namespace {

namespace fs = std::filesystem;

// A folder path of the test's own, made from the process id and the test's name. It is not created
// here, so tests that must place something in it first create it themselves. Two of these alive in
// one test would share the same path, and the first to go would delete the other's files.
class TempDir {
public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() / ("br-services-" + std::to_string(::getpid()) + "-" + info->name());
        // Clears what a killed run with the same process id may have left, which would otherwise
        // be read as earlier outbox lines.
        fs::remove_all(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// An unopened file gives an empty string, so tests that search the text also look for something
// that must be there.
std::string FileText(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The three services as the game reaches them: through their interfaces, found in the world.
struct Services {
    // The services share one outbox, so their lines land in one file in call order. The
    // subscription captures this, so a Services must stay where it was built: a copy or a move
    // would leave the callback pointing at the old object.
    explicit Services(const fs::path& dataDir, AnalyticsSettings settings = {})
        : outbox(std::make_shared<AnalyticsOutbox>(dataDir)) {
        world.AddService<LocalPublisherAnalytics>(outbox);
        world.AddService<LocalGameAnalytics>(outbox, settings);
        // This service is also registered as a system, because its initialisation finishes only
        // after a number of frames and it needs the world's steps to count them.
        world.AddSystem(FramePhase::Input, world.AddService<LocalAppEvents>(outbox, settings));
        outbox->Recorded.Subscribe([this](const AnalyticsCall& c) { trace.push_back(c); });
        // Added by concrete type but looked up by interface, the way the game finds them; a failed
        // lookup leaves a null pointer that the first test asserts on.
        publisher = world.service<PublisherAnalyticsService>();
        gameAnalytics = world.service<GameAnalyticsService>();
        appEvents = world.service<AppEventsService>();
    }
    World world;
    std::shared_ptr<AnalyticsOutbox> outbox;
    std::vector<AnalyticsCall> trace;
    PublisherAnalyticsService* publisher = nullptr;
    GameAnalyticsService* gameAnalytics = nullptr;
    AppEventsService* appEvents = nullptr;
};

TEST(AnalyticsServices, EachCallIsOneDurableLineAndOneTraceEvent) {
    TempDir dir;
    Services s(dir.path());
    ASSERT_TRUE(s.publisher && s.gameAnalytics && s.appEvents);
    // Checked before anything is sent, so an unwritable folder shows up with its reason and not as
    // a list of missing lines.
    ASSERT_TRUE(s.outbox->durable()) << s.outbox->error();

    // A level started and failed, reported as the game reports it.
    s.publisher->TrackLevelStarted(103, {});
    s.gameAnalytics->AddProgressionEvent(ProgressionStatus::Start, "103");
    s.appEvents->LogAppEvent("level_started", std::nullopt,
                             EventParameters()
                                 .Set(AppEventsService::kParamLevel, "103")
                                 .Set(AppEventsService::kParamDescription, "level started"));
    s.publisher->TrackLevelFailed(103, {});
    s.gameAnalytics->AddProgressionEvent(ProgressionStatus::Fail, "103");
    s.appEvents->LogAppEvent("level_failed", std::nullopt,
                             EventParameters()
                                 .Set(AppEventsService::kParamLevel, "103")
                                 .Set(AppEventsService::kParamDescription, "level failed")
                                 .Set(AppEventsService::kParamSuccess, 0));
    s.publisher->TrackCustomEvent("session", 5, EventParameters().Set("duration", 12.5).Set("state", "Menu"));
    s.gameAnalytics->AddDesignEvent("Session:Level_5:State_Menu", 12.5f);

    // Compared as exact text, so field order and value types are part of the format: an absent
    // value is written as null, the level is a number for the publisher and a string for
    // appevents, and empty parameters still appear as {}.
    const std::string expected[] = {
        R"({"service":"publisher","call":"levelStarted","args":{"level":103,"parameters":{}}})",
        R"({"service":"gameanalytics","call":"progressionEvent","args":{"status":"start","progression":"103"}})",
        R"({"service":"appevents","call":"logAppEvent","args":{"name":"level_started","valueToSum":null,"parameters":{"level":"103","description":"level started"}}})",
        R"({"service":"publisher","call":"levelFailed","args":{"level":103,"parameters":{}}})",
        R"({"service":"gameanalytics","call":"progressionEvent","args":{"status":"fail","progression":"103"}})",
        R"({"service":"appevents","call":"logAppEvent","args":{"name":"level_failed","valueToSum":null,"parameters":{"level":"103","description":"level failed","success":0}}})",
        R"({"service":"publisher","call":"customEvent","args":{"name":"session","level":5,"parameters":{"duration":12.5,"state":"Menu"}}})",
        R"({"service":"gameanalytics","call":"designEvent","args":{"name":"Session:Level_5:State_Menu","value":12.5}})",
    };
    std::istringstream file(FileText(dir.path() / AnalyticsOutbox::kFileName));
    std::string line;
    std::size_t n = 0;
    while (std::getline(file, line)) {
        // Stops before a surplus line could index past the end of the expected array.
        ASSERT_LT(n, std::size(expected));
        EXPECT_EQ(line, expected[n]) << "line " << n;
        ++n;
    }
    // The loop alone would pass on a short or empty file; this catches lines that are missing.
    EXPECT_EQ(n, std::size(expected));

    ASSERT_EQ(s.trace.size(), std::size(expected));
    // Index 2 is the third call made, so the trace must keep the order of the calls as the file
    // does.
    EXPECT_EQ(s.trace[2].service, "appevents");
    EXPECT_EQ(s.trace[2].call, "logAppEvent");
    EXPECT_EQ(s.trace[2].args["parameters"]["level"], "103");
}

TEST(AnalyticsServices, AccountSecretsNeverReachTheOutboxOrTheTrace) {
    TempDir dir;
    AnalyticsSettings settings;
    settings.gameAnalyticsGameKey = "game-key-1234";
    settings.gameAnalyticsSecretKey = "s3cr3t-value";
    settings.appEventsAppId = "app-987";
    settings.appEventsClientToken = "t0ken-value";
    Services s(dir.path(), settings);
    s.gameAnalytics->Initialize();
    s.appEvents->Init({});

    const std::string text = FileText(dir.path() / AnalyticsOutbox::kFileName);
    // The game key and the app id are identifiers and are expected in the file. For the secret
    // key, only the fact that it is set may be recorded. These positive checks also show that the
    // file was really written, without which the searches below would pass on empty text.
    EXPECT_NE(text.find("game-key-1234"), std::string::npos);
    EXPECT_NE(text.find("\"secretKeySet\":true"), std::string::npos);
    EXPECT_NE(text.find("app-987"), std::string::npos);
    for (const char* secret : {"s3cr3t-value", "t0ken-value"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
        // Listeners get the call as an object and not from the file, so the arguments are searched
        // separately.
        for (const AnalyticsCall& c : s.trace) EXPECT_EQ(c.args.dump().find(secret), std::string::npos) << secret;
    }
}

TEST(AnalyticsOutbox, AppendsAcrossRunsAndEndsALineTornByACrash) {
    TempDir dir;
    {
        // The inner scope closes the first outbox before the fragment is appended, as if that run
        // had ended.
        AnalyticsOutbox first(dir.path());
        first.Record({"publisher", "levelStarted", {{"level", 1}}});
    }
    {
        std::ofstream crash(dir.path() / AnalyticsOutbox::kFileName, std::ios::app);
        // The fragment has no line end. Without one being added first, the next record would be
        // glued to it and both would be unreadable.
        crash << R"({"service":"publisher","call":"lev)"; // killed mid-write
    }
    AnalyticsOutbox second(dir.path());
    second.Record({"publisher", "levelCompleted", {{"level", 1}}});

    std::size_t torn = 0;
    // The reader skips the fragment and counts it, so the two whole lines on either side of it
    // survive.
    const auto lines = AnalyticsOutbox::ReadLines(second.path(), &torn);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(torn, 1u);
    EXPECT_EQ(lines[0]["call"], "levelStarted");
    EXPECT_EQ(lines[1]["call"], "levelCompleted");
}

TEST(AnalyticsOutbox, AnUnusableDataFolderStillRaisesCallsAndSaysWhy) {
    TempDir dir;
    fs::create_directories(dir.path());
    std::ofstream(dir.path() / "file") << "x";
    AnalyticsOutbox outbox(dir.path() / "file"); // a file where a folder should be
    int raised = 0;
    outbox.Recorded.Subscribe([&](const AnalyticsCall&) { ++raised; });
    outbox.Record({"publisher", "levelStarted", {{"level", 1}}});
    EXPECT_FALSE(outbox.durable());
    EXPECT_NE(outbox.error().find("cannot open"), std::string::npos) << outbox.error();
    // The listener hears the call although nothing could be stored.
    EXPECT_EQ(raised, 1);
}

TEST(AnalyticsOutbox, AFifoOrAFolderInTheOutboxsPlaceIsRefusedWithoutWaiting) {
    // Opening a FIFO for writing used to wait for a reader for ever.
    for (const bool fifo : {true, false}) {
        // Declared inside the loop so that the FIFO of the first pass is deleted before the second
        // pass makes a folder at the same path.
        TempDir dir;
        fs::create_directories(dir.path());
        const fs::path at = dir.path() / AnalyticsOutbox::kFileName;
        if (fifo) ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
        else fs::create_directory(at);
        AnalyticsOutbox outbox(dir.path());
        EXPECT_FALSE(outbox.durable());
        // Only a reason is required here, since the FIFO and the folder may fail in different
        // ways.
        EXPECT_FALSE(outbox.error().empty());
        int raised = 0;
        outbox.Recorded.Subscribe([&](const AnalyticsCall&) { ++raised; });
        outbox.Record({"publisher", "levelStarted", {{"level", 1}}});
        EXPECT_EQ(raised, 1);
    }
    // A FIFO with a reader waiting would open; it is still not an outbox.
    TempDir dir;
    fs::create_directories(dir.path());
    const fs::path at = dir.path() / AnalyticsOutbox::kFileName;
    ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
    // Without O_NONBLOCK this open would itself wait for a writer. With the reader held open, a
    // writer's open succeeds at once, so the refusal has to come from looking at the file's type
    // and not from a failed open.
    const int reader = ::open(at.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    AnalyticsOutbox outbox(dir.path());
    EXPECT_FALSE(outbox.durable());
    EXPECT_NE(outbox.error().find("not a regular file"), std::string::npos) << outbox.error();
    ::close(reader);
}

TEST(AppEvents, InitialisationCompletesOnALaterFrame) {
    TempDir dir;
    AnalyticsSettings settings;
    // With two frames asked for, the first step must leave the service uninitialised and the
    // second must complete it.
    settings.appEventsInitFrames = 2;
    Services s(dir.path(), settings);
    int completions = 0;
    bool initialisedInCallback = false;
    EXPECT_FALSE(s.appEvents->IsInitialized());
    s.appEvents->Init([&] {
        ++completions;
        // Read inside the callback to show that the state is already updated when the callback
        // runs.
        initialisedInCallback = s.appEvents->IsInitialized();
    });
    EXPECT_EQ(completions, 0) << "never from inside Init";
    s.world.Step(1.0f / 60);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(s.appEvents->IsInitialized());
    s.world.Step(1.0f / 60);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(initialisedInCallback);
    for (int i = 0; i < 5; ++i) s.world.Step(1.0f / 60);
    EXPECT_EQ(completions, 1) << "a completion is reported once";
    // Two entries in all: the Init call itself, then its completion. The five extra steps add
    // nothing.
    ASSERT_EQ(s.trace.size(), 2u);
    EXPECT_EQ(s.trace[1].call, "initCompleted");
    EXPECT_EQ(s.trace[1].args["initialized"], true);
}

TEST(AppEvents, AFailingInitialisationStillCompletesButLeavesTheServiceUninitialised) {
    TempDir dir;
    AnalyticsSettings settings;
    settings.appEventsFailInit = true;
    settings.appEventsInitFrames = 1;
    Services s(dir.path(), settings);
    int completions = 0;
    s.appEvents->Init([&] { ++completions; });
    s.appEvents->Init([&] { ++completions; }); // joins the pending one
    s.world.Step(1.0f / 60);
    // One completion answers both callers. The callback means that the attempt is over, not that
    // it worked, so callers have to ask IsInitialized.
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(s.appEvents->IsInitialized());
    EXPECT_EQ(s.trace.back().args["initialized"], false);
}

TEST(AppEvents, ActivationAndTrackingAreRecorded) {
    TempDir dir;
    Services s(dir.path());
    // Init is not called in this test; the calls are recorded all the same.
    s.appEvents->SetAdvertiserTrackingEnabled(true);
    s.appEvents->ActivateApp();
    s.appEvents->LogAppEvent("purchase", 2.5f, {});
    ASSERT_EQ(s.trace.size(), 3u);
    EXPECT_EQ(s.trace[0].call, "setAdvertiserTrackingEnabled");
    EXPECT_EQ(s.trace[0].args["enabled"], true);
    EXPECT_EQ(s.trace[1].call, "activateApp");
    // 2.5 has an exact binary form, so widening it from float to double keeps the comparison
    // exact.
    EXPECT_EQ(s.trace[2].args["valueToSum"], 2.5);
}

// A full disk for the rest of the scope: writes past `bytes` fail with EFBIG instead of raising
// SIGXFSZ. The limit is the process's; ctest runs each test in a process of its own.
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops, because the default action of SIGXFSZ ends the
    // process at the first write past the limit.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        Set(bytes);
    }
    ~FileSizeLimit() { Lift(); }
    // Undoes the constructor in reverse: the limit goes back first, so no write can meet the low
    // limit with the old signal handling in force.
    void Lift() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldSignal_);
    }

private:
    void Set(rlim_t bytes) {
        rlimit limit = saved_;
        // Only the soft limit is lowered. An unprivileged process may raise that again up to the
        // hard limit, but could not restore a lowered hard limit.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    rlimit saved_{};
    void (*oldSignal_)(int) = SIG_DFL;
};

// The number tells the lines apart, so a test can see which were kept, which were lost and in what
// order.
AnalyticsCall Level(int n) { return {"publisher", "levelStarted", {{"level", n}}}; }

// Returns the levels in file order; pass null for torn when the number of fragments does not
// matter.
std::vector<int> LevelsIn(const fs::path& file, std::size_t* torn) {
    std::vector<int> out;
    for (const auto& line : AnalyticsOutbox::ReadLines(file, torn)) out.push_back(line["args"]["level"]);
    return out;
}

TEST(AnalyticsOutbox, AFullDiskLeavesNoFragmentSaysSoOnceAndWritesTheLinesWhenRoomReturns) {
    struct Case {
        const char* name;
        rlim_t roomAfterFirstLine; // bytes the disk still takes after the first line
    };
    // With no room the second line fails at its first byte. With 10 bytes of room its start does
    // get written, and the outbox has to take those bytes back.
    const Case cases[] = {{"full from the start", 0}, {"full part way through a line", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        AnalyticsOutbox outbox(dir.path());
        std::vector<std::string> reports;
        outbox.Failed.Subscribe([&](const std::string& why) { reports.push_back(why); });
        outbox.Record(Level(1));
        // The size after one complete line, used both to place the limit and as the size the file
        // must return to.
        const auto whole = fs::file_size(outbox.path());
        {
            FileSizeLimit full(whole + c.roomAfterFirstLine);
            for (int n = 2; n <= 4; ++n) outbox.Record(Level(n));
            EXPECT_EQ(fs::file_size(outbox.path()), whole) << "cut back to the last complete line";
            EXPECT_EQ(outbox.pending(), 3u);
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_NE(reports[0].find(outbox.path().string()), std::string::npos) << reports[0];
        }
        // The limit was lifted at the end of the scope. This record first writes the waiting lines
        // and then its own, which gives 1 to 5 in order.
        outbox.Record(Level(5));
        std::size_t torn = 0;
        EXPECT_EQ(LevelsIn(outbox.path(), &torn), (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(torn, 0u);
        EXPECT_EQ(outbox.pending(), 0u);
        EXPECT_TRUE(outbox.error().empty()) << outbox.error();
        EXPECT_EQ(reports.size(), 1u);
    }
}

TEST(AnalyticsOutbox, KeepsABoundedBacklogWhileTheDiskIsFull) {
    TempDir dir;
    AnalyticsOutbox outbox(dir.path());
    const int extra = 5;
    {
        FileSizeLimit full(0);
        // No byte fits, so each line joins the backlog. Five more than it can hold are recorded,
        // which pushes out levels 0 to 4.
        for (int n = 0; n < static_cast<int>(AnalyticsOutbox::kMaxPendingLines) + extra; ++n) outbox.Record(Level(n));
        EXPECT_EQ(outbox.pending(), AnalyticsOutbox::kMaxPendingLines);
        EXPECT_EQ(outbox.dropped(), static_cast<std::size_t>(extra));
    }
    outbox.Record(Level(-1)); // joins the backlog, the oldest waiting line making way for it
    const auto levels = LevelsIn(outbox.path(), nullptr);
    ASSERT_EQ(levels.size(), AnalyticsOutbox::kMaxPendingLines);
    // After the loop the oldest waiting level was 5. Recording -1 dropped that one too, so the
    // file starts at 6, which is extra + 1.
    EXPECT_EQ(levels.front(), extra + 1) << "the oldest were dropped first";
    EXPECT_EQ(levels.back(), -1);
}

TEST(AnalyticsOutbox, StaysUnderItsCapByDroppingTheOldestCompleteLines) {
    TempDir dir;
    // A line for a one-digit level takes 65 bytes with its line end and one for a three-digit
    // level 67, so eight or nine fit.
    const std::size_t cap = 600; // about ten lines
    std::vector<int> seen;
    {
        AnalyticsOutbox outbox(dir.path(), cap);
        for (int n = 0; n < 200; ++n) {
            outbox.Record(Level(n));
            // Checked after each record, so the file may not outgrow the cap even for the length
            // of one call.
            ASSERT_LE(fs::file_size(outbox.path()), cap) << "after level " << n;
        }
        EXPECT_EQ(outbox.dropped(), 0u) << "dropping old lines is the cap, not a loss of new ones";
    }
    // A later run goes on from what is there.
    AnalyticsOutbox again(dir.path(), cap);
    again.Record(Level(200));
    std::size_t torn = 0;
    seen = LevelsIn(again.path(), &torn);
    EXPECT_EQ(torn, 0u);
    // Making room must not empty the file: several older lines have to remain beside the newest.
    ASSERT_GE(seen.size(), 4u);
    // Each level follows the one before, so lines may go from the front only and never from the
    // middle.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - 1] + 1) << "newest lines, in order";
    EXPECT_EQ(seen.back(), 200);
    // No side file with this ending may be left next to the outbox once a record is done.
    EXPECT_FALSE(fs::exists(again.path().string() + ".new"));
}

TEST(EventParameters, KeepTheOrderTheyWereSetInAndReplaceByName) {
    EventParameters p;
    // Setting b again replaces its value where it stands, so b stays ahead of a, and its type
    // changes from integer to double.
    p.Set("b", 1).Set("a", "x").Set("b", 2.0);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p.entries()[0].first, "b");
    // std::get throws if the entry still holds the integer, so this checks the type as well as the
    // value.
    EXPECT_EQ(std::get<double>(*p.Find("b")), 2.0);
    EXPECT_EQ(ParametersToJson(p).dump(), R"({"b":2.0,"a":"x"})");
}

} // namespace
} // namespace br
