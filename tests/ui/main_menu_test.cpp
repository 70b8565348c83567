/*
 * Checks the home scene's menu against stored progress: the level images, the difficulty tab, the
 * warrior, the Play and Random buttons and the rocking act sprite. EnterHome() stores the progress
 * first, then loads the home scene and builds the menu, because the menu takes its look from what
 * is stored by then. The button tests click, let the curtains close, and read the resulting scene
 * from the list of loads. Each entry makes a new world, so pointers taken from an earlier one must
 * not be used afterwards.
 */
#include "ScreensFixture.h"

#include "flow/DifficultyManager.h"
#include "flow/ProgressData.h"
#include "platform/core/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "ui/ButtonAction.h"
#include "ui/ButtonUtility.h"
#include "ui/MainMenuController.h"
#include "ui/TransitionController.h"

#include <set>

namespace br::game {
namespace {

struct MainMenuTest : test::ScreensFixture {
    Sprite done, current, locked;
    MainMenuController* menu = nullptr;
    std::vector<Image*> images;
    Image *easy = nullptr, *medium = nullptr, *hard = nullptr;
    Button *play = nullptr, *random = nullptr;
    GameObject *progress = nullptr, *warrior = nullptr, *act = nullptr;
    TransitionController* curtains = nullptr;

    /// The home scene's menu as a scene would hold it, with curtains and bound buttons.
    void BuildHome() {
        World& w = *world;
        World::BuildScope scope(w);
        GameObject& canvas = MakeCanvas("Canvas");
        progress = &MakeStretched("Progress", canvas);
        // BuildHome() runs once for each home entry, and the images of the previous world must not
        // stay in front of the new ones.
        images.clear();
        // Ten images stand for levels 3 to 12, so level n belongs to index n - 3.
        for (int i = 0; i < 10; ++i) {
            GameObject& g = MakeStretched(("Level" + std::to_string(i + 1)).c_str(), *progress);
            images.push_back(g.AddComponent<Image>());
        }
        easy = MakeStretched("EasyTab", canvas).AddComponent<Image>();
        medium = MakeStretched("MediumTab", canvas).AddComponent<Image>();
        hard = MakeStretched("HardTab", canvas).AddComponent<Image>();
        act = &MakeStretched("Act", canvas);
        warrior = &w.CreateObject("Warrior");
        GameObject& menuObject = w.CreateObject("MainMenu");
        menu = menuObject.AddComponent<MainMenuController>();
        auto button = [&](const char* name, UiAction action) {
            GameObject& g = MakeStretched(name, canvas);
            auto* b = g.AddComponent<Button>();
            // Makes the first press switch the button off, which is why a second Click() returns
            // false in the tests.
            g.AddComponent<ButtonUtility>()->disableOnClick = true;
            auto* bind = g.AddComponent<ButtonAction>();
            bind->action = action;
            // The action is aimed at the menu's object, as the button itself does not carry the
            // controller.
            bind->target = &menuObject;
            return b;
        };
        play = button("Play", UiAction::Play);
        random = button("Random", UiAction::Random);
        menu->actSprite = act;
        for (Image* i : images) menu->progressImages.push_back(i);
        menu->easyTab = easy;
        menu->mediumTab = medium;
        menu->hardTab = hard;
        menu->levelDoneSprite = &done;
        menu->currentLevelSprite = &current;
        menu->levelLockedSprite = &locked;
        menu->progressObject = progress;
        menu->playButton = play;
        menu->randomButton = random;
        menu->warrior = warrior;

        GameObject& curtainCanvas = MakeCanvas("Curtains");
        // The two curtains meet in the middle: this one spans 0 to 0.5 of the width, the other 0.5
        // to 1.
        GameObject& l = MakeStretched("Left", curtainCanvas, {0, 0}, {0.5f, 1});
        GameObject& r = MakeStretched("Right", curtainCanvas, {0.5f, 0}, {1, 1});
        curtains = curtainCanvas.AddComponent<TransitionController>();
        curtains->left = &l;
        curtains->right = &r;
    }
    // The store outlives the world, so it is emptied first; otherwise a finished game or an old
    // level would leak into the next case.
    void EnterHome(int currentLevel, Difficulty d, bool finished = false) {
        store.DeleteAll();
        MakeWorld();
        ProgressData::SetCurrentLevel(*world, currentLevel, d);
        if (finished) ProgressData::SetGameFinished(*world);
        // Scene 13 is the home scene, and this load is the first entry the tests find in
        // sceneLoads.
        world->LoadScene(13);
        BuildHome();
        Frames(1);
    }
    bool Shown(Component* c) const { return c->gameObject().activeSelf(); }
};

TEST_F(MainMenuTest, ProgressImagesMarkDoneCurrentAndLockedLevels) {
    EnterHome(5, Difficulty::Easy);
    // Fatal on purpose, since the checks below index the vector up to 9.
    ASSERT_EQ(images.size(), 10u);
    EXPECT_EQ(images[0]->sprite.get(), &done);
    EXPECT_EQ(images[1]->sprite.get(), &done);
    // Level 5 gives index 5 - 3 = 2; the images before it are done and those after it are locked.
    EXPECT_EQ(images[2]->sprite.get(), &current);
    for (std::size_t i = 3; i < 10; ++i) EXPECT_EQ(images[i]->sprite.get(), &locked) << i;
    EXPECT_FALSE(world->service<Application>()->cursorVisible);

    EnterHome(12, Difficulty::Hard);
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(images[i]->sprite.get(), &done) << i;
    EXPECT_EQ(images[9]->sprite.get(), &current);
}

TEST_F(MainMenuTest, OneTabShowsTheStoredDifficultyAndTheWarriorComesWithProgress) {
    struct Case {
        int level;
        Difficulty d;
        // A pointer to the member rather than to the image, because EnterHome() replaces the
        // images before each case is checked.
        Image* MainMenuTest::*tab;
        bool warrior;
    };
    // On Easy the warrior is still missing at level 4 and there at level 5. On Medium and Hard it
    // is there even at levels 4 and 3, since the player has then been through an easier round.
    const Case cases[] = {
        {3, Difficulty::Easy, &MainMenuTest::easy, false},   {4, Difficulty::Easy, &MainMenuTest::easy, false},
        {5, Difficulty::Easy, &MainMenuTest::easy, true},    {4, Difficulty::Medium, &MainMenuTest::medium, true},
        {3, Difficulty::Hard, &MainMenuTest::hard, true},
    };
    for (const Case& c : cases) {
        EnterHome(c.level, c.d);
        for (Image* tab : {easy, medium, hard})
            EXPECT_EQ(Shown(tab), tab == this->*c.tab) << "level " << c.level << " difficulty " << static_cast<int>(c.d);
        EXPECT_EQ(warrior->activeSelf(), c.warrior) << "level " << c.level << " difficulty " << static_cast<int>(c.d);
    }
    // Nothing stored yet: the Easy tab.
    store.DeleteAll();
    MakeWorld();
    world->LoadScene(13);
    BuildHome();
    Frames(1);
    EXPECT_TRUE(Shown(easy));
    EXPECT_FALSE(Shown(medium));
    // A stored value outside 0..2 matches no tab, so none shows.
    for (const int stored : {-1, 3}) {
        EnterHome(4, static_cast<Difficulty>(stored));
        for (Image* tab : {easy, medium, hard}) EXPECT_FALSE(Shown(tab)) << "stored " << stored;
    }
}

TEST_F(MainMenuTest, PlayClosesTheCurtainsAndLoadsTheStoredLevelAtItsDifficulty) {
    EnterHome(8, Difficulty::Medium);
    EXPECT_TRUE(Shown(play));
    EXPECT_FALSE(Shown(random));
    DifficultyManager::SetDifficulty(*world, Difficulty::Easy); // something else changed it meanwhile
    ProgressData::SetCurrentLevel(*world, 8, Difficulty::Medium);
    ASSERT_TRUE(play->Click());
    EXPECT_FALSE(play->Click()); // the first press switched the button off
    EXPECT_EQ(DifficultyManager::GetDifficulty(*world), Difficulty::Medium);
    EXPECT_TRUE(curtains->closing());
    // The curtains take half a second, and one more frame lets the load happen.
    RunFor(0.5 + 1.0 / 60.0);
    // One entry for the home scene and one for the level: the refused second press added no load.
    EXPECT_EQ(sceneLoads, (std::vector<int>{13, 8}));
    // The fallback is 0, so reading 1 proves that the value was written on the way out.
    EXPECT_EQ(Prefs::Of(*world).GetInt(TransitionController::forceClosedKey, 0), 1);
}

TEST_F(MainMenuTest, OnceFinishedOnlyRandomPlayIsOfferedAndItLeavesProgressAlone) {
    std::set<int> levels, difficulties;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        EnterHome(12, Difficulty::Hard, true);
        EXPECT_FALSE(Shown(play));
        EXPECT_FALSE(progress->activeSelf());
        EXPECT_TRUE(Shown(random));
        // Has to follow EnterHome(), since each new world brings its own generator.
        world->random().Seed(seed);
        ASSERT_TRUE(random->Click());
        EXPECT_FALSE(random->Click());
        RunFor(0.5 + 1.0 / 60.0);
        // The home scene and the random level; fatal because the last entry is read next.
        ASSERT_EQ(sceneLoads.size(), 2u);
        levels.insert(sceneLoads.back());
        difficulties.insert(static_cast<int>(DifficultyManager::GetDifficulty(*world)));
        EXPECT_EQ(ProgressData::GetCurrentLevel(*world).index, 12);
        // The list belongs to the fixture and is emptied so that the next round counts from zero
        // again.
        sceneLoads.clear();
    }
    // The set is sorted, so its ends are the lowest and highest level drawn. Sixty draws must
    // reach both ends of 3 to 12 and at least eight of the ten levels.
    EXPECT_EQ(*levels.begin(), 3);
    EXPECT_EQ(*levels.rbegin(), 12);
    EXPECT_GE(levels.size(), 8u);
    EXPECT_EQ(difficulties, (std::set<int>{0, 1, 2}));
}

TEST_F(MainMenuTest, TheActSpriteRocksThreeDegreesEitherWay) {
    EnterHome(3, Difficulty::Easy);
    auto roll = [&] { return act->transform().localEulerAngles().z; };
    // Angles are read as 0 to 360, so a roll of -3 arrives as 357 and is brought back by
    // subtracting 360.
    auto signedRoll = [&] { float z = roll(); return z > 180.0f ? z - 360.0f : z; };
    EXPECT_NEAR(signedRoll(), -3.0f, 0.05f);
    // A full swing takes six seconds: -3 at the start, 0 after 1.5 s, 3 after 3 s and -3 again
    // after 6 s.
    RunFor(1.5);
    EXPECT_NEAR(signedRoll(), 0.0f, 0.1f);
    RunFor(1.5);
    EXPECT_NEAR(signedRoll(), 3.0f, 0.05f);
    RunFor(3.0);
    EXPECT_NEAR(signedRoll(), -3.0f, 0.05f);
}

} // namespace
} // namespace br::game
