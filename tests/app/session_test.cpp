// Headless runs of the real content, as `bannerroad --headless` makes them.
#include "app/GameSession.h"

#include "arenas/ArenaController.h"
#include "enemies/EnemyBrain.h"
#include "flow/GameManager.h"
#include "heroes/PartyView.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/input/Input.h"
#include "platform/services/HapticsService.h"
#include "platform/services/HeadlessHaptics.h"
#include "ui/PauseMenuController.h"
#include "platform/store/Prefs.h"
#include "platform/store/SettingsStore.h"
#include "pooling/PoolingManager.h"
#include "units/UnitCore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

namespace br::app {
namespace {

// Each test plays the real content through a GameSession in a temporary folder of its own,
// stepping the world by hand at 60 frames a second. A test seeds the settings store or an input
// file if it needs one, starts the session with the options from Headless, then judges the run by
// its printed text, by the world's state or by the JSON lines in the trace. Several tests end the
// session in an inner scope before they read the trace or reopen the settings, so that nothing is
// still being written.
struct SessionTest : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        // The process id and the test's name keep test processes running side by side out of each
        // other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("bannerroad-session-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted run can leave a folder behind, and a process id can come round again. Old
        // settings in it would turn a first run into a later one.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The data folder starts out without settings, so the session sees a fresh player unless the
    // test writes to the store first.
    Options Headless() {
        Options o;
        o.headless = true;
        o.contentDir = BR_CONTENT_DIR;
        o.dataDir = dir / "data";
        o.eventsFile = dir / "trace.jsonl";
        return o;
    }
    // The limit is a point on the world's clock, not a duration: Run to 4.0 after Play to 0.5 adds
    // 3.5 seconds. A time already reached adds no step, and the last step may overshoot by up to a
    // frame.
    static void Run(GameSession& s, double seconds) {
        while (s.world().time().time < seconds) s.world().Step(1.0f / 60.0f);
    }
    /// Starts the session and runs it for `seconds` of game time; returns what it printed.
    static std::string Play(GameSession& s, const Options& o, double seconds) {
        std::ostringstream err;
        // The capture ends before the expectation below, so a failed start still gives stdout
        // back. A start that fails takes no steps, and the test carries on after the failure is
        // noted.
        testing::internal::CaptureStdout();
        const bool started = s.Start(o, err);
        if (started) Run(s, seconds);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(started) << err.str();
        return out;
    }
    std::vector<nlohmann::json> Trace() {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "trace.jsonl");
        // A line that is not whole JSON makes parse throw, which fails the test. A missing trace
        // file gives an empty list instead.
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
};

TEST_F(SessionTest, AFirstRunGoesFromTheEntrySceneToTheTutorial) {
    {
        GameSession session;
        const std::string out = Play(session, Headless(), 3.0);
        EXPECT_NE(out.find("(Analytics) Begin game."), std::string::npos) << out;
        // Index 2 is the tutorial in the build list, where Entry is 0, Level1 is 3 and Home is 13.
        EXPECT_EQ(session.world().activeSceneIndex(), 2);
        // The fallback of -1 tells a key that was not saved apart from a saved 0, which matters
        // for the difficulty on the next line.
        EXPECT_EQ(Prefs::Of(session.world()).GetInt("gk_lastLevelPlayedIndex", -1), 2);
        EXPECT_EQ(Prefs::Of(session.world()).GetInt("gk_difficulty", -1), 0);
    }
    std::vector<std::string> scenes;
    for (auto& e : Trace())
        if (e["type"] == "SceneLoaded") scenes.push_back(e["name"]);
    // Comparing the whole list also fails on a scene loaded twice or an extra stop on the way.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Entry", "Tutorial"}));
}

TEST_F(SessionTest, TheTutorialStartsByItselfAndIsReported) {
    GameSession session;
    const std::string out = Play(session, Headless(), 5.0);
    EXPECT_NE(out.find("(Analytics) LevelStarted: 0"), std::string::npos) << out;
}

TEST_F(SessionTest, ALaterRunGoesToTheHomeScene) {
    {
        // The inner scope closes this store before the session opens the same folder.
        auto store = OpenSettingsStore(dir / "data");
        store->SetInt("gk_tutorialState", 1);
    }
    GameSession session;
    Play(session, Headless(), 3.0);
    EXPECT_EQ(session.world().activeSceneIndex(), 13);
}

TEST_F(SessionTest, ALevelStartedWithoutTheEntrySceneOnlyReachesTheConsole) {
    {
        auto store = OpenSettingsStore(dir / "data");
        store->SetInt("gk_difficulty", 1);
    }
    Options o = Headless();
    // Starting at index 5, which is Level3, skips the entry scene, and the expected text then says
    // that analytics was not initialized. The number in it, 103, goes with level 3 at difficulty
    // 1; the tutorial at difficulty 0 reports 0.
    o.scene = 5;
    GameSession session;
    const std::string out = Play(session, o, 2.0);
    EXPECT_NE(out.find("(Analytics - Not Initialized) LevelStarted: 103"), std::string::npos) << out;
}

TEST_F(SessionTest, TheTraceCarriesSoundAnalyticsAndHapticLines) {
    {
        GameSession session;
        Play(session, Headless(), 3.0);
        // Nothing in a three-second run is sure to cause a pulse or a pause, so the test triggers
        // both by hand, with one frame stepped between pause and resume.
        session.world().service<HapticsService>()->Impact(HapticStrength::Heavy);
        auto* pause = game::PauseMenuController::instance(session.world());
        ASSERT_NE(pause, nullptr);
        pause->OnPressPause();
        session.world().Step(1.0f / 60.0f);
        pause->OnPressResume();
    }
    std::map<std::string, nlohmann::json> first;
    // Emplace leaves an existing key alone, so the map holds the earliest line of each type. That
    // is why the Pause line below reads true although a resume followed it.
    for (auto& e : Trace()) first.emplace(e["type"].get<std::string>(), e);
    ASSERT_TRUE(first.count("Sound") && first.count("Analytics") && first.count("Haptic") && first.count("LevelStarted"));
    EXPECT_EQ(first["Sound"]["clip"], "MeadowAmbient") << "the tutorial plays its place's music";
    EXPECT_EQ(first["Analytics"]["service"], "gameanalytics");
    EXPECT_EQ(first["Analytics"]["call"], "initialize");
    EXPECT_EQ(first["Haptic"]["strength"], "heavy");
    EXPECT_EQ(first["LevelStarted"]["index"], 0);
    ASSERT_TRUE(first.count("Pause"));
    EXPECT_EQ(first["Pause"]["paused"], true);
    ASSERT_TRUE(first.count("Panel"));
    EXPECT_EQ(first["Panel"]["name"], "Game");
    EXPECT_EQ(first["Panel"]["shown"], true);
}

TEST_F(SessionTest, ALevelLoadedAgainIsTracedOnceLikeTheFirstTime) {
    {
        Options o = Headless();
        o.scene = 5;
        GameSession session;
        Play(session, o, 1.0);
        auto* gm = game::GameManager::instance(session.world());
        ASSERT_NE(gm, nullptr);
        gm->RestartScene();
        // The clock limit is 2.0, so this is not two further seconds after the restart.
        Run(session, 2.0);
    }
    std::map<std::string, std::vector<nlohmann::json>> byType;
    // A type missing from the trace gets an empty list here, so the size checks below fail
    // cleanly. The exact count of two would also show a listener attached a second time on reload,
    // as extra lines.
    for (auto& e : Trace()) byType[e["type"].get<std::string>()].push_back(e);
    ASSERT_EQ(byType["SceneLoaded"].size(), 2u);
    ASSERT_EQ(byType["LevelStarted"].size(), 2u);
    for (auto& e : byType["LevelStarted"]) EXPECT_EQ(e["index"], 3);
    ASSERT_EQ(byType["Panel"].size(), 2u);
    for (auto& e : byType["Panel"]) EXPECT_EQ(e["name"], "Game");
    // The second start must come in a later frame than the second load, not in the same one.
    EXPECT_GT(byType["LevelStarted"][1]["frame"], byType["SceneLoaded"][1]["frame"]);
}

TEST_F(SessionTest, AnInputTimelinePlaysThePlayerThroughThePointer) {
    Options o = Headless();
    o.scene = 3;
    o.inputFile = dir / "input.jsonl";
    // The temporary stream closes at the end of this statement, so the whole timeline is on disk
    // before the session reads it.
    std::ofstream(*o.inputFile) << R"({"time": 0.2, "event": "press", "x": 500, "y": 400}
{"time": 0.3, "event": "drag", "until": 0.6, "x": 500, "y": 700}
)";
    GameSession session;
    Play(session, o, 0.45);
    const Input* input = session.world().service<Input>();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->pointerHeld());
    // The drag goes from 400 to 700 between 0.3 and 0.6 seconds, so at 0.45 it stands at 550. One
    // frame moves it about 16.7 pixels, so a tolerance of 6 also catches input that is a frame
    // early or late.
    EXPECT_NEAR(input->pointerPosition().y, 550.0f, 6.0f) << "halfway up the drag";
}

TEST_F(SessionTest, ADragUpWalksTheLeaderAwayFromTheCameraAlongTheRoad) {
    // Level 1: the camera looks down the road (+z). A press low on the screen, then three seconds
    // of the finger held a fifth of the screen width higher.
    Options o = Headless();
    o.scene = 3;
    o.inputFile = dir / "input.jsonl";
    // The drag covers 716 - 500 = 216 pixels, a fifth of a width of 1080, and is then held from
    // 1.2 to 4.2 seconds.
    std::ofstream(*o.inputFile) << R"({"time": 1.0, "event": "press", "x": 540, "y": 500}
{"time": 1.0, "event": "drag", "until": 1.2, "x": 540, "y": 716}
{"time": 4.2, "event": "release"}
)";
    GameSession session;
    // Stopping at 0.9, before the press at 1.0, gives a start position that the input has not
    // touched.
    Play(session, o, 0.9);
    const auto* party = session.world().service<game::PartyView>();
    ASSERT_NE(party, nullptr);
    ASSERT_NE(party->activeHero.get(), nullptr) << "the party spawned its leader";
    const glm::vec3 start = party->activeHero->transform().position();
    Run(session, 4.5);
    ASSERT_NE(party->activeHero.get(), nullptr);
    const glm::vec3 end = party->activeHero->transform().position();
    EXPECT_GT(end.z - start.z, 5.0f) << "walked forward along the road";
    EXPECT_LT(std::abs(end.x - start.x), 1.0f) << "and stayed on it";
}

TEST_F(SessionTest, TheTraceNamesEveryHeroTheLevelStartsWithAndTheWallet) {
    Options o = Headless();
    o.scene = 12; // level 10 on Easy: warrior, ranger, lancer
    GameSession session;
    Play(session, o, 0.5);
    std::vector<std::string> heroes;
    int wallets = 0;
    // The session is still open here, so this test relies on the lines reaching the file while the
    // game runs.
    for (const auto& line : Trace()) {
        if (line["type"] == "HeroSpawned") heroes.push_back(line["heroType"].get<std::string>() + " " + line["tier"].get<std::string>());
        if (line["type"] == "Wallet") {
            ++wallets;
            EXPECT_EQ(line["gold"], 0);
        }
    }
    EXPECT_EQ(heroes, (std::vector<std::string>{"Warrior T1", "Ranger T1", "Lancer T1"}));
    EXPECT_EQ(wallets, 1) << "read once when the level begins";
}

TEST_F(SessionTest, TheTraceFollowsAnArenaFromItsStartThroughItsWaveToItsEnd) {
    {
        Options o = Headless();
        o.scene = 5;
        GameSession session;
        Play(session, o, 0.5);
        World& w = session.world();
        auto* pools = game::PoolingManager::instance(w);
        ASSERT_NE(pools, nullptr);
        const PoolRecipe* circle = nullptr;
        for (const auto& r : pools->poolRecipes)
            if (r->poolablePrefab && r->poolablePrefab->name == "ArenaSpawner") circle = r.get();
        ASSERT_NE(circle, nullptr) << "every level pools the summoning circles";
        game::UnitCore* troll = nullptr;
        game::ArenaController* arena = nullptr;
        {
            World::BuildScope scope(w);
            GameObject& root = w.CreateObject("Ring Arena");
            GameObject& waves = w.CreateObject("Waves", &root.transform());
            // The nesting is arena, Waves, Wave, enemy. One wave holding one troll is what makes
            // the trace say wave 0 with 1 enemy.
            GameObject& enemy = w.CreateObject("Troll Q", &w.CreateObject("Wave", &waves.transform()).transform());
            enemy.AddComponent<game::EnemyBrain>()->enemyType = game::EnemyBrain::EnemyType::Troll;
            troll = enemy.AddComponent<game::UnitCore>();
            arena = root.AddComponent<game::ArenaController>();
            arena->waveParent = &waves;
            // The arena gets the level's own recipe object, not a copy. The cast is needed because
            // the search above sees it as const.
            arena->summoningCircleRecipe = const_cast<PoolRecipe*>(circle);
        }
        arena->StartArena();
        Run(session, 4.0);
        troll->Damage(1.0e4f);
        // The clock already stands at 4.0, so the arena has about 0.1 seconds, some six frames, to
        // end after its last enemy is struck.
        Run(session, 4.1);
    }
    std::vector<nlohmann::json> arenaLines;
    // Finding "Arena" at position 0 is a prefix test, which takes in both ArenaStarted and
    // ArenaEnded.
    for (auto& e : Trace())
        if (e["type"].get<std::string>().rfind("Arena", 0) == 0 || e["type"] == "WaveStarted" || e["type"] == "EnemySpawned")
            arenaLines.push_back(e);
    ASSERT_EQ(arenaLines.size(), 4u);
    // The wave's line comes before the arena's own start line, and the checks by index hold that
    // order fixed.
    EXPECT_EQ(arenaLines[0]["type"], "WaveStarted");
    EXPECT_EQ(arenaLines[0]["arena"], "Ring Arena");
    EXPECT_EQ(arenaLines[0]["wave"], 0);
    EXPECT_EQ(arenaLines[0]["enemies"], 1);
    EXPECT_EQ(arenaLines[1]["type"], "ArenaStarted");
    EXPECT_EQ(arenaLines[1]["arena"], "Ring Arena");
    EXPECT_EQ(arenaLines[2]["type"], "EnemySpawned");
    EXPECT_EQ(arenaLines[2]["enemy"], "Troll Q");
    EXPECT_EQ(arenaLines[2]["enemyType"], "Troll");
    EXPECT_EQ(arenaLines[3]["type"], "ArenaEnded");
    EXPECT_EQ(arenaLines[3]["arena"], "Ring Arena");
}

TEST_F(SessionTest, AnEventsFileNamingTheDataFolderStopsTheRunAndKeepsTheSettings) {
    {
        auto store = OpenSettingsStore(dir / "data");
        store->SetInt("gk_tutorialState", 1);
    }
    Options o = Headless();
    o.eventsFile = dir / "data" / "settings.db";
    {
        GameSession session;
        std::ostringstream err;
        EXPECT_FALSE(session.Start(o, err));
        EXPECT_NE(err.str().find("overwrite the game's own files"), std::string::npos) << err.str();
    }
    // The store is opened afresh after the refused session is gone, so the value comes from disk.
    // Losing the file would give -1.
    EXPECT_EQ(OpenSettingsStore(dir / "data")->GetInt("gk_tutorialState", -1), 1);
}

TEST_F(SessionTest, ATraceThatCannotBeWrittenIsReportedOnceAndTheRunGoesOn) {
    Options o = Headless();
    // On Linux this device opens normally and fails each write for lack of space, so the error
    // arises while writing, not when the file is opened.
    o.eventsFile = "/dev/full";
    GameSession session;
    const std::string out = Play(session, o, 3.0);
    std::size_t reports = 0;
    for (std::size_t at = out.find("cannot write the event trace"); at != std::string::npos;
         at = out.find("cannot write the event trace", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u) << out;
    EXPECT_EQ(session.world().activeSceneIndex(), 2) << "the run reached the tutorial all the same";
}

TEST_F(SessionTest, RecordersAreInstalledOnlyWhereTheTraceReadsThemAndKeepNothing) {
    struct Case {
        const char* name;
        bool trace;
        bool frontEndDevice;
        // Whether a recorder is expected: true when the run is traced or has no front-end device,
        // so false just for the last case.
        bool recorder;
    };
    const Case cases[] = {
        {"headless, traced", true, false, true},
        {"headless, untraced: the recorder is the only device", false, false, true},
        {"windowed, traced", true, true, true},
        {"windowed, untraced", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o = Headless();
        if (!c.trace) o.eventsFile.reset();
        // Declared before the session so that it outlives it, as the session holds a pointer to
        // it.
        HeadlessAudioDevice heard; // stands in for the window's sound card
        SessionDevices devices;
        if (c.frontEndDevice) devices.audio = &heard;
        GameSession session;
        std::ostringstream err;
        testing::internal::CaptureStdout();
        const bool started = session.Start(o, err, devices);
        for (int i = 0; i < 120 && started; ++i) session.world().Step(1.0f / 60.0f);
        auto* haptics = session.world().service<HeadlessHaptics>();
        for (int i = 0; i < 50 && started; ++i) haptics->Impact(HapticStrength::Heavy);
        auto clip = std::make_shared<AudioClip>();
        clip->name = "Hit";
        clip->samples = {0.1f, 0.1f};
        for (int i = 0; i < 30 && started; ++i) session.world().service<AudioService>()->PlayOneShot(clip);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(started) << err.str();
        EXPECT_EQ(session.recorder() != nullptr, c.recorder);
        if (session.recorder()) {
            // The 30 sounds played above went through the recorder, yet its list must stay empty,
            // or it would grow for as long as the game runs.
            EXPECT_TRUE(session.recorder()->plays().empty());
        }
        EXPECT_TRUE(haptics->pulses().empty());
        if (c.frontEndDevice) {
            EXPECT_FALSE(heard.plays().empty()) << "the player still hears the game";
        }
    }
    std::size_t hapticLines = 0, soundLines = 0;
    for (auto& e : Trace()) {
        hapticLines += e["type"] == "Haptic";
        soundLines += e["type"] == "Sound";
    }
    // Both traced cases write to the same path with 50 pulses each. Finding 50 and not 100 shows
    // that a new session starts the file afresh, and the untraced case after it leaves the file
    // alone.
    EXPECT_EQ(hapticLines, 50u) << "the last traced run still traces every pulse";
    // A lower bound, because the game's own sounds are traced beside the 30 played by hand.
    EXPECT_GE(soundLines, 30u);
}

TEST_F(SessionTest, ABadInputTimelineStopsTheRunNamingItsLine) {
    Options o = Headless();
    o.inputFile = dir / "input.jsonl";
    std::ofstream(*o.inputFile) << "{\"time\": 0.2, \"event\": \"release\"}\n{\"time\": 1, \"event\": \"wave\"}\n";
    GameSession session;
    std::ostringstream err;
    EXPECT_FALSE(session.Start(o, err));
    EXPECT_NE(err.str().find("input.jsonl:2: unknown event \"wave\""), std::string::npos) << err.str();
}

TEST_F(SessionTest, BadContentStopsTheRunWithEveryError) {
    const auto content = dir / "content";
    // The test damages a copy, so the shipped content stays whole for the other tests.
    std::filesystem::copy(BR_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    std::ofstream(content / "scenes" / "Entry.json") << R"({"name": "Entry", "objects": [{"name": "x", "components": [{"type": "Nope"}]}]})";
    Options o = Headless();
    o.contentDir = content;
    GameSession session;
    std::ostringstream err;
    EXPECT_FALSE(session.Start(o, err));
    // The expected text is the file followed by the path inside its JSON: first object, first
    // component, its type.
    EXPECT_NE(err.str().find("scenes/Entry.json:/objects/0/components/0/type"), std::string::npos) << err.str();
}

TEST_F(SessionTest, ValidateSaysWhereAndWhy) {
    const auto content = dir / "content";
    std::filesystem::copy(BR_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    std::ofstream(content / "scenes" / "Home.json") << "{\"name\": \"Home\", \"objects\": [}";
    std::ostringstream out;
    EXPECT_FALSE(ValidateContentFolder(content, out));
    EXPECT_NE(out.str().find("scenes/Home.json"), std::string::npos) << out.str();
    std::ostringstream clean;
    // The untouched content must pass the same check, which rules out a validator that refuses
    // everything.
    EXPECT_TRUE(ValidateContentFolder(BR_CONTENT_DIR, clean)) << clean.str();
}

} // namespace
} // namespace br::app
