// The developer overlay and the developer menu in headless runs of the shipped content, played
// with a scripted pointer as `bannerroad --headless --input` plays them.
#include "app/GameSession.h"

#include "flow/ProgressData.h"
#include "platform/debug/HeadlessDebugGui.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace br::app {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr glm::vec2 kScreen{1080.0f, 1920.0f}; // the headless pointer's screen

struct DeveloperToolsSession : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("bannerroad-devtools-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The data folder and the trace lie in the test's own folder. A second session started with
    // these options therefore finds the settings the first one left, which the test of the wipe
    // relies on.
    Options Headless(int scene) {
        Options o;
        o.headless = true;
        o.contentDir = BR_CONTENT_DIR;
        o.dataDir = dir / "data";
        o.eventsFile = dir / "trace.jsonl";
        o.scene = scene;
        return o;
    }
    /// A timeline of `taps` taps at (x, y) pixels from `start`, `gap` seconds apart.
    std::filesystem::path Taps(int taps, double start, double gap, glm::vec2 at = {0.9f * kScreen.x, 0.1f * kScreen.y}) {
        // Each call replaces the timeline written before. The default spot is (972, 192) on the
        // 1080 x 1920 screen, near the lower right corner, because pointer y counts up from the
        // bottom.
        const auto file = dir / "taps.jsonl";
        std::ofstream out(file);
        for (int i = 0; i < taps; ++i)
            out << R"({"time": )" << start + i * gap << R"(, "event": "tap", "x": )" << at.x << R"(, "y": )" << at.y << "}\n";
        return file;
    }
    static void Start(GameSession& s, const Options& o) {
        std::ostringstream err;
        testing::internal::CaptureStdout();
        const bool started = s.Start(o, err);
        // The capture has to end before the assertion, which returns from here on failure and
        // would leave stdout captured.
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(started) << err.str();
    }
    // `seconds` is a point on the session's clock, not a duration, so a time already reached steps
    // nothing. The small margin keeps rounding in the summed frame times from adding one more
    // frame.
    static void RunUntil(GameSession& s, double seconds) {
        while (s.world().time().unscaledTime < seconds - 1e-6) s.world().Step(kFrame);
    }
    // Reads the trace back from disk. The tests call it after the block that holds the session has
    // closed, when the session no longer writes to the file.
    std::vector<nlohmann::json> TraceOf(const char* type) {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto e = nlohmann::json::parse(line);
            if (e["type"] == type) out.push_back(e);
        }
        return out;
    }
    /// Where a button of the overlay's last frame is, in pointer pixels.
    static glm::vec2 CentreOf(const GuiWidget& w) {
        // The overlay measures y down from the top and the pointer measures it up from the bottom.
        // A button at y 100 with height 40 has its centre at 120 from the top, which is pointer y
        // 1800.
        return {w.rect.x + w.rect.width / 2, kScreen.y - (w.rect.y + w.rect.height / 2)};
    }
};

TEST_F(DeveloperToolsSession, TenCornerTapsOnTheHomeSceneOpenTheSelectorAndATapOnGoToStageLoadsIt) {
    {
        Options o = Headless(13);
        // The ten taps fall between 0.5 s and 2.75 s, so the run to 3.5 s below has played them
        // all.
        o.inputFile = Taps(10, 0.5, 0.25);
        GameSession session;
        Start(session, o);
        RunUntil(session, 3.5);
        auto* gui = session.world().service<HeadlessDebugGui>();
        ASSERT_NE(gui, nullptr);
        ASSERT_NE(gui->Find("Go To: 2"), nullptr) << "the selector is shown, at its lowest stage";
        ASSERT_NE(gui->Find("Go To Stage"), nullptr);
        // Up to the first level, then to it, with the pointer.
        session.pointer().Tap(3.6, CentreOf(*gui->Find("+")));
        // The tap only takes effect while the world steps past 3.6 s. The label is then looked up
        // again, since "Go To: 2" has become "Go To: 3".
        RunUntil(session, 4.0);
        ASSERT_NE(gui->Find("Go To: 3"), nullptr);
        session.pointer().Tap(4.1, CentreOf(*gui->Find("Go To Stage")));
        RunUntil(session, 6.0);
        EXPECT_EQ(session.world().activeSceneIndex(), 3);
        EXPECT_EQ(gui->Find("Go To Stage"), nullptr) << "the overlay closed";
    }
    const auto selected = TraceOf("StageSelected");
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0]["index"], 3);
    EXPECT_EQ(selected[0]["from"], "Overlay");
}

TEST_F(DeveloperToolsSession, NineTapsOrTenWithALongPauseLeaveALevelAlone) {
    struct Case {
        const char* what;
        std::vector<double> times;
    };
    std::vector<double> nine, paused;
    // The nine taps run from 0.5 s to 2.5 s, and the late tenth comes at 6.0 s.
    for (int i = 0; i < 9; ++i) nine.push_back(0.5 + 0.25 * i);
    paused = nine;
    paused.push_back(nine.back() + 3.5);
    for (const Case& c : {Case{"nine taps", nine}, Case{"ten, the last after 3.5 s", paused}}) {
        Options o = Headless(3);
        {
            std::ofstream out(dir / "taps.jsonl");
            for (double t : c.times) out << R"({"time": )" << t << R"(, "event": "tap", "x": 1000, "y": 100})" << "\n";
        }
        o.inputFile = dir / "taps.jsonl";
        GameSession session;
        Start(session, o);
        // One second past the last tap, which is 3.5 s for the first case and 7.0 s for the
        // second, gives an overlay time to show up if it were going to.
        RunUntil(session, c.times.back() + 1.0);
        auto* gui = session.world().service<HeadlessDebugGui>();
        ASSERT_NE(gui, nullptr);
        EXPECT_EQ(gui->Find("Go To Stage"), nullptr) << c.what;
        EXPECT_EQ(session.world().activeSceneIndex(), 3) << c.what;
        // The level does carry the overlay: ten quick taps now open it.
        const double now = session.world().time().unscaledTime;
        // Tap times are absolute, so they are counted from the clock's present reading. The last
        // one comes 1.9 s from now, inside the 2.5 s that are run.
        for (int i = 0; i < 10; ++i) session.pointer().Tap(now + 0.1 + 0.2 * i, {1000, 100});
        RunUntil(session, now + 2.5);
        EXPECT_NE(gui->Find("Go To Stage"), nullptr) << c.what;
    }
}

TEST_F(DeveloperToolsSession, TheDeveloperMenuWipesTheStoreSoTheEntrySceneRoutesToTheTutorialAgain) {
    // Each call is a complete run of its own: the session ends when the lambda returns, and only
    // what it stored in the data folder carries over to the next call.
    auto entrySceneLeadsTo = [this] {
        GameSession session;
        Start(session, Headless(0));
        RunUntil(session, 3.0);
        return session.world().activeSceneIndex();
    };
    {
        // Sets up a player who has done the tutorial by writing the store directly. The block
        // closes the store again before a session opens the same folder.
        auto store = OpenSettingsStore(dir / "data");
        store->SetInt(game::ProgressData::tutorialStateKey, 1);
        store->SetInt(game::ProgressData::lastLevelIndexKey, 6);
    }
    ASSERT_EQ(entrySceneLeadsTo(), 13) << "a later run goes home";
    {
        GameSession session;
        Start(session, Headless(1));
        RunUntil(session, 0.7);
        // The wipe button sits 760 canvas units below the centre of the 1080 x 1920 menu.
        session.pointer().Tap(0.8, {kScreen.x / 2, kScreen.y / 2 - 760});
        RunUntil(session, 1.2);
        // Shows the wipe within the running session. The new run after this block shows that it
        // also reached the disk.
        EXPECT_FALSE(game::ProgressData::GetTutorialState(session.world()));
    }
    EXPECT_EQ(entrySceneLeadsTo(), 2) << "after the wipe the next run starts as a first run";
}

TEST_F(DeveloperToolsSession, TheDeveloperMenuStartsTheChosenLevelAtTheChosenDifficulty) {
    {
        GameSession session;
        Start(session, Headless(1));
        RunUntil(session, 0.7);
        const glm::vec2 centre{kScreen.x / 2, kScreen.y / 2};
        // Two levels up, then Hard (490 units below the centre).
        session.pointer().Tap(0.8, centre + glm::vec2(340, 300)).Tap(1.0, centre + glm::vec2(340, 300));
        // Pointer y grows upwards, so the minus puts this tap below the centre, at (540, 470),
        // while the two level taps above land at (880, 1260).
        session.pointer().Tap(1.2, centre + glm::vec2(0, -490));
        RunUntil(session, 2.5);
        EXPECT_EQ(session.world().activeSceneIndex(), 4);
        // Read while the session still lives, since the stored difficulty is reached through its
        // world.
        EXPECT_EQ(game::GetStoredDifficulty(session.world()), game::Difficulty::Hard);
    }
    const auto selected = TraceOf("StageSelected");
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0]["index"], 4);
    EXPECT_EQ(selected[0]["from"], "DeveloperMenu");
}

} // namespace
} // namespace br::app
