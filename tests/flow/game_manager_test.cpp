/*
 * Plays GameManager through starting, ending and leaving a level, and checks the order of its
 * events, the progress it stores and the frame settings it applies. The fixture logs events into
 * one list, some with a count taken at that moment, so the list shows what had already happened
 * when an event was raised. Except in the last test, a manager is created in a loaded scene, as
 * its results depend on the scene's build index and the stored difficulty. The last test checks
 * the ProgressData arithmetic behind the reported level numbers without any manager.
 */
#include "FlowFixture.h"

#include "flow/DifficultyManager.h"
#include "flow/ProgressData.h"
#include "platform/core/Application.h"
#include "platform/store/Prefs.h"

namespace br::game {
namespace {

struct GameManagerTest : test::FlowFixture {
    GameManager* gm = nullptr;
    std::vector<std::string> raised;

    // Subscribes after AddComponent, so anything raised during creation would not be logged. Each
    // call points gm at the new manager, and handlers stay only on managers made here.
    void EnterScene(int buildIndex) {
        world->LoadScene(buildIndex);
        gm = world->CreateObject("GameManager").AddComponent<GameManager>();
        gm->LevelStartedEvent.Subscribe([this] { raised.push_back("started"); });
        gm->LevelEndedEvent.Subscribe([this] { raised.push_back("ended"); });
        gm->LevelSuccessEvent.Subscribe([this] { raised.push_back("success"); });
        gm->LevelFailedEvent.Subscribe([this] { raised.push_back("failed:" + std::to_string(calls.size())); });
        // Carries the number of scene loads so far; if the event came after the load, the number
        // would be one higher.
        gm->LevelAboutToChangeEvent.Subscribe([this] { raised.push_back("about-to-change:" + std::to_string(sceneLoads.size())); });
    }
};

// One row of the progress table: the scene that is won, the difficulty it is played at, and what
// the stored progress has to read afterwards.
struct ProgressCase {
    int scene;
    Difficulty playedAt;
    bool finishedBefore;
    int expectLevel;
    Difficulty expectDifficulty;
    bool expectTutorialDone;
    bool expectFinished;
};

TEST_F(GameManagerTest, SuccessStoresTheNextLevelByTheProgressTable) {
    // Winning normally moves on one scene, 7 to 8. Winning 12, the last level, starts again at 3
    // one difficulty higher, and at Hard it stays on 12 and marks the game finished. Only winning
    // scene 2 sets the tutorial flag.
    const ProgressCase cases[] = {
        {2, Difficulty::Easy, false, 3, Difficulty::Easy, true, false},
        {2, Difficulty::Medium, false, 3, Difficulty::Medium, true, false},
        {7, Difficulty::Medium, false, 8, Difficulty::Medium, false, false},
        {12, Difficulty::Easy, false, 3, Difficulty::Medium, false, false},
        {12, Difficulty::Medium, false, 3, Difficulty::Hard, false, false},
        {12, Difficulty::Hard, false, 12, Difficulty::Hard, false, true},
    };
    for (const ProgressCase& c : cases) {
        // Wiped for each row, since a tutorial or finished flag left by an earlier one would spoil
        // the expected false.
        store.DeleteAll();
        NewWorld();
        calls.clear();
        ProgressData::SetCurrentLevel(*world, c.scene, c.playedAt);
        EnterScene(c.scene);
        gm->EndGame(true);
        const auto level = ProgressData::GetCurrentLevel(*world);
        EXPECT_EQ(level.index, c.expectLevel) << "scene " << c.scene;
        EXPECT_EQ(level.difficulty, c.expectDifficulty) << "scene " << c.scene;
        EXPECT_EQ(ProgressData::GetTutorialState(*world), c.expectTutorialDone) << "scene " << c.scene;
        EXPECT_EQ(ProgressData::IsGameFinished(*world), c.expectFinished) << "scene " << c.scene;
    }
}

// Counts what reaches the store as separate transactions.
class TransactionCounter final : public SettingsStore {
public:
    // Reads pass straight through uncounted; only calls that change the store raise the count.
    int GetInt(const std::string& key, int defaultValue) override { return inner.GetInt(key, defaultValue); }
    void SetInt(const std::string& key, int value) override { ++transactions, inner.SetInt(key, value); }
    // A batch counts as one however many values it holds, which is what sets it apart from several
    // SetInt calls.
    void SetInts(std::span<const IntWrite> writes) override { ++transactions, inner.SetInts(writes); }
    bool HasKey(const std::string& key) override { return inner.HasKey(key); }
    void DeleteKey(const std::string& key) override { ++transactions, inner.DeleteKey(key); }
    void DeleteAll() override { ++transactions, inner.DeleteAll(); }
    bool persistent() const override { return false; }

    // Public so that the test can clear the data between rows without adding to the count.
    MemorySettingsStore inner;
    int transactions = 0;
};

TEST_F(GameManagerTest, SuccessStoresItsProgressAsOneTransaction) {
    TransactionCounter counter;
    // Takes effect at the next NewWorld; the world from SetUp still uses the fixture's own store.
    settingsStore = &counter;
    // The rows cover the different kinds of write: tutorial done, plain next level, next
    // difficulty and game finished.
    const struct {
        int scene;
        Difficulty d;
    } cases[] = {{2, Difficulty::Easy}, {7, Difficulty::Medium}, {12, Difficulty::Easy}, {12, Difficulty::Hard}};
    for (const auto& c : cases) {
        counter.inner.DeleteAll();
        NewWorld();
        ProgressData::SetCurrentLevel(*world, c.scene, c.d);
        EnterScene(c.scene);
        // Set to zero only here, because SetCurrentLevel and the scene's setup may write too, and
        // only what EndGame writes is being measured.
        counter.transactions = 0;
        gm->EndGame(true);
        EXPECT_EQ(counter.transactions, 1) << "scene " << c.scene << ": a kill between two writes would tear them";
    }
    world.reset(); // before the counter goes
}

TEST_F(GameManagerTest, StartGameActivatesTheLevelAndReportsItsIndex) {
    DifficultyManager::SetDifficulty(*world, Difficulty::Medium);
    EnterScene(5);
    gm->StartGame();
    EXPECT_TRUE(gm->isLevelActive);
    EXPECT_EQ(raised, (std::vector<std::string>{"started"}));
    // No analytics object: only the console hears about it.
    ASSERT_FALSE(console->lines().empty());
    // Scene 5 at Medium is reported as 103: 5 - 2 = 3, plus 100 for one step of difficulty.
    EXPECT_EQ(console->lines().back(), "(Analytics - Not Initialized) LevelStarted: 103");
    EXPECT_TRUE(calls.empty());
}

TEST_F(GameManagerTest, EndEventsComeInOrderAndFailureReportsBeforeItsEvent) {
    EnterScene(4);
    gm->StartGame();
    gm->EndGame(true);
    EXPECT_EQ(raised, (std::vector<std::string>{"started", "ended", "success"}));
    EXPECT_FALSE(gm->isLevelActive);
    EXPECT_TRUE(gm->isLevelSuccessful);

    raised.clear();
    const auto before = console->lines().size();
    // Removes what the win stored, so a level key found at the end could only come from the
    // failure. It also drops the difficulty back to Easy, which is why scene 4 is reported as 2
    // below.
    store.DeleteAll();
    gm->EndGame(false);
    EXPECT_EQ(raised[0], "ended");
    // A prefix test, because the logged entry ends in a count that does not matter here.
    EXPECT_EQ(raised[1].rfind("failed", 0), 0u);
    EXPECT_EQ(console->lines().size(), before + 1); // the report was out before the event
    EXPECT_EQ(console->lines().back(), "(Analytics - Not Initialized) LevelFailed: 2");
    EXPECT_FALSE(store.HasKey(ProgressData::lastLevelIndexKey)); // failure stores nothing
}

TEST_F(GameManagerTest, LeavingRaisesAboutToChangeOnceBeforeTheLoad) {
    EnterScene(6);
    const auto loadsBefore = sceneLoads.size();
    gm->RestartScene();
    // Comparing the whole list checks two things: the event came once, and the load count in it is
    // still the one from before the restart.
    EXPECT_EQ(raised, (std::vector<std::string>{"about-to-change:" + std::to_string(loadsBefore)}));
    EXPECT_EQ(world->activeSceneIndex(), 6);
    // The restart has loaded the scene anew, so leaving for home needs a manager made in it. This
    // one has no handlers, so only the target scene is checked.
    gm = world->CreateObject("GameManager").AddComponent<GameManager>();
    gm->ReturnToHome();
    EXPECT_EQ(world->activeSceneIndex(), 13);
}

TEST_F(GameManagerTest, CreationAppliesTheFrameSettings) {
    EnterScene(3);
    auto* app = world->service<Application>();
    EXPECT_EQ(app->targetFrameRate, 999);
    EXPECT_EQ(app->vSyncCount, 0);
    EXPECT_FALSE(app->cursorVisible);
    EXPECT_EQ(world->service<TweenManager>()->stats().tweenCapacity, 1000u);
    // The sleep setting is looked at after a frame has run, the others directly after creation.
    Frames(1);
    EXPECT_EQ(app->sleepTimeout, Application::kNeverSleep);
}

TEST_F(GameManagerTest, RandomSceneStaysInsideTheLevelsOfTheBuild) {
    EnterScene(3);
    bool seen2 = false, seen13 = false;
    // Twelve scenes are possible, 2 to 13. With even draws, missing one of them 2000 times in a
    // row is practically impossible, so both ends can be expected to turn up.
    for (int i = 0; i < 2000; ++i) {
        const int s = gm->RandomScene();
        ASSERT_GE(s, 2);
        ASSERT_LE(s, 13);
        seen2 |= s == 2;
        seen13 |= s == 13;
    }
    EXPECT_TRUE(seen2 && seen13);
    // Still 1 after all those draws: picking a random scene does not count as playing a stage.
    EXPECT_EQ(GameManager::GetTotalStagePlayed(*world), 1);
}

TEST(ProgressData, AnalyticsIndexFollowsDifficultyAndTheFinishedFlag) {
    // Declared before the world, so it outlives the Prefs service that works on it.
    MemorySettingsStore store;
    World world;
    world.AddService<Prefs>(store);
    struct Case { int scene; Difficulty d; bool finished; int expected; };
    // The number is scene - 2, plus 100 per difficulty step, plus 1000 once the game is finished.
    // Scene 12 at Hard gives 10 + 200 = 210, and scene 5 at Hard after finishing gives 3 + 200 +
    // 1000 = 1203.
    const Case cases[] = {{2, Difficulty::Easy, false, 0},   {3, Difficulty::Easy, false, 1},
                          {5, Difficulty::Medium, false, 103}, {12, Difficulty::Hard, false, 210},
                          {5, Difficulty::Hard, true, 1203}, {3, Difficulty::Easy, true, 1001}};
    for (const Case& c : cases) {
        // Clears the finished flag along with the rest; otherwise it would add 1000 to the rows
        // that follow.
        store.DeleteAll();
        DifficultyManager::SetDifficulty(world, c.d);
        if (c.finished) ProgressData::SetGameFinished(world);
        EXPECT_EQ(ProgressData::GetLevelIndexForAnalytics(world, c.scene), c.expected) << c.scene;
    }
    // An empty store has to read as a new player: the tutorial scene at Easy, with neither flag
    // set.
    store.DeleteAll();
    const auto fresh = ProgressData::GetCurrentLevel(world);
    EXPECT_EQ(fresh.index, 2);
    EXPECT_EQ(fresh.difficulty, Difficulty::Easy);
    EXPECT_FALSE(ProgressData::GetTutorialState(world));
    EXPECT_FALSE(ProgressData::IsGameFinished(world));
    ProgressData::SetCurrentLevel(world, 3, Difficulty::Medium);
    // Read from the store directly, which fixes the key names and the numeric form of the
    // difficulty (Medium is 1) that saved games depend on.
    EXPECT_EQ(store.GetInt("gk_lastLevelPlayedIndex", 0), 3);
    EXPECT_EQ(store.GetInt("gk_difficulty", 0), 1);
}

} // namespace
} // namespace br::game
