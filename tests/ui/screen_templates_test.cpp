// The shipped screen templates, loaded from the content folder and put together the way a level
// scene and the home scene hold them.
#include "ScreensFixture.h"

#include "app/catalogue/Catalogue.h"
#include "audio/SoundManager.h"
#include "course/CameraManager.h"
#include "flow/DifficultyManager.h"
#include "flow/ProgressData.h"
#include "platform/content/ContentLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UiLayout.h"
#include "ui/CanvasManager.h"
#include "ui/MainMenuController.h"
#include "ui/MuteButtonController.h"
#include "ui/PauseMenuController.h"
#include "ui/TransitionController.h"

namespace br::game {
namespace {

// Loads the shipped templates and plays through them as a user would: scenes are assembled from
// templates, buttons are tapped at their place on the screen, and the effects are read from the
// managers, the recorded sounds and the list of scene loads. LevelScene and the home test store
// builders in sceneContents, which run when that scene index is loaded, so they must be stored
// before the load that needs them. Curtains, mute and progress carry over between scenes through
// stored values, which the longer tests follow across a load.
const char* const kMine[] = {"templates/ui/", "templates/course/", "templates/audio/"};

struct ScreenTemplatesTest : test::ScreensFixture {
    static std::unique_ptr<ContentLibrary> library;

    // The component types are registered ahead of the load, because the templates being read are
    // made of them.
    static void SetUpTestSuite() {
        app::RegisterEverything();
        RegisterUiTypes();
        RegisterAudioTypes();
        RegisterCourseTypes();
        library = ContentLibrary::Load(BR_CONTENT_DIR);
    }
    static void TearDownTestSuite() { library.reset(); }

    // Takes the world as a parameter because the scene builders are handed the one being filled.
    GameObject& Place(World& w, const char* name) {
        GameObject* t = library->FindTemplate(name);
        EXPECT_NE(t, nullptr) << name;
        return w.Instantiate(*t);
    }
    // Only stores the recipe for scene b; nothing is created until LoadScene(b) runs it. The
    // lambda keeps a pointer to the fixture, which outlives the load.
    void LevelScene(int b) {
        sceneContents[static_cast<std::size_t>(b)] = [this](World& w) {
            w.CreateObject("GameManager").AddComponent<GameManager>();
            Place(w, "course/CameraManager");
            Place(w, "audio/SoundManager");
            Place(w, "ui/LevelPanels");
            Place(w, "ui/PauseMenu");
            Place(w, "ui/Curtains");
        };
    }
    /// The screen centre of an element, for tapping it.
    glm::vec2 Centre(const GameObject& element) {
        return ScreenQuadOf(element, world->service<UISystem>()->view()).center();
    }
    // The tap is stamped just after the current unscaled time, since scaled time stands still in a
    // pause and the resume button must be tappable then. The frames that follow let the press, the
    // release and the button's reaction happen before the caller checks anything.
    void Tap(const GameObject& element) {
        const double t = world->time().unscaledTime + 0.001;
        pointer.Tap(t, Centre(element), 1.0 / 60.0);
        Frames(3);
    }
};
std::unique_ptr<ContentLibrary> ScreenTemplatesTest::library;

TEST_F(ScreenTemplatesTest, LoadWithoutErrors) {
    // The library reads the whole content folder, so errors are narrowed to files whose path
    // starts with one of the prefixes; rfind from position 0 matches at the start alone. Joining
    // them into one string makes a failure print them all.
    std::string mine;
    for (const ContentError& e : library->errors())
        for (const char* prefix : kMine)
            if (e.file.rfind(prefix, 0) == 0) mine += e.ToString() + "\n";
    EXPECT_EQ(mine, "");
    for (const char* name : {"ui/LevelPanels", "ui/Curtains", "ui/PauseMenu", "ui/MuteButton", "ui/HomeMenu",
                             "course/CameraManager", "audio/SoundManager"})
        EXPECT_NE(library->FindTemplate(name), nullptr) << name;
}

TEST_F(ScreenTemplatesTest, OnASmallerScreenTheLayoutScalesAndOpenCurtainsLeaveIt) {
    pointer.SetScreenSize({540.0f, 960.0f});
    MakeWorld();
    GameObject& root = Place(*world, "ui/Curtains");
    // 540 of 1080 reference units gives 0.5, so the curtain's 540 units below cover 270 px, half
    // of this screen.
    EXPECT_FLOAT_EQ(root.GetComponent<Canvas>()->scaleFactor, 0.5f);
    auto* curtains = root.GetComponent<TransitionController>();
    EXPECT_FLOAT_EQ(curtains->offset, 540.0f); // canvas units: half the reference width

    curtains->Close(nullptr);
    // Closing takes 0.5 s, so the curtains have met in the middle by now: left from 0 to 270 px,
    // right from 270 to 540.
    RunFor(0.6);
    const UiView view = world->service<UISystem>()->view();
    const ScreenQuad left = ScreenQuadOf(*curtains->left, view);
    const ScreenQuad right = ScreenQuadOf(*curtains->right, view);
    EXPECT_NEAR(left.corners[0].x, 0.0f, 0.01f);
    EXPECT_NEAR(left.corners[1].x, 270.0f, 0.01f);
    // The right curtain's edges are found by min and max, so the check does not depend on which
    // corner comes first.
    EXPECT_NEAR(std::min(right.corners[0].x, right.corners[1].x), 270.0f, 0.01f);
    EXPECT_NEAR(std::max(right.corners[0].x, right.corners[1].x), 540.0f, 0.01f);

    curtains->Open();
    // Opening takes 0.75 s. After it the left curtain's right edge must be at or beyond the
    // screen's left edge, and the object switched off.
    RunFor(0.8);
    const ScreenQuad gone = ScreenQuadOf(*curtains->left, view);
    EXPECT_LE(std::max(gone.corners[1].x, gone.corners[2].x), 0.01f);
    EXPECT_FALSE(curtains->left->activeSelf());
}

TEST_F(ScreenTemplatesTest, ALevelBuiltFromThemFadesInStartsAndShowsItsNumber) {
    LevelScene(9);
    world->LoadScene(9);
    Frames(2);
    auto* gm = GameManager::instance(*world);
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->isLevelActive);
    CanvasManager* panels = CanvasManager::instance(*world);
    ASSERT_NE(panels, nullptr);
    // The number shown is the scene index less 2: scene 9 is level 7, just as scene 6 is the
    // fourth level in the home menu test.
    EXPECT_EQ(panels->levelText->text, "LEVEL 7");
    EXPECT_TRUE(panels->IsPanelShown(CanvasManager::PanelType::Game));
    EXPECT_EQ(CameraManager::instance(*world)->gameCam->priority, 50);
    EXPECT_EQ(audioDevice->musicClip()->name, "AmbientTrack");
    // Gives the opening fade time to finish, so the fader is fully clear and the game panel fully
    // opaque.
    RunFor(1.0);
    EXPECT_FLOAT_EQ(panels->screenFader->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(panels->gameCanvasGroup->alpha(), 1.0f);

    // The pause button on screen pauses; resume brings the game back.
    PauseMenuController* pause = PauseMenuController::instance(*world);
    Tap(*pause->pauseButton);
    ASSERT_TRUE(pause->paused);
    EXPECT_EQ(world->time().timeScale, 0.0f);
    EXPECT_EQ(audio().globalVolume(), 0.0f);
    Transform* resume = pause->pauseMenu->transform().Find("ResumeButton");
    ASSERT_NE(resume, nullptr);
    Tap(resume->gameObject());
    EXPECT_FALSE(pause->paused);
    EXPECT_EQ(world->time().timeScale, 1.0f);
    EXPECT_EQ(audio().globalVolume(), 1.0f);

    // Winning shows the success panel; its continue button goes home behind the curtains.
    gm->EndGame(true);
    bool won = false;
    // Searches all the recorded sounds, because the button taps and the level itself may have
    // played others before this one.
    for (const SoundPlayed& p : audioDevice->plays()) won |= p.clip == "Win";
    EXPECT_TRUE(won);
    RunFor(1.0);
    Transform* cont = panels->successCanvasGroup->transform().Find("ContinueButton");
    ASSERT_NE(cont, nullptr);
    Tap(cont->gameObject());
    // Long enough for the curtains to close in 0.5 s; the home scene is loaded from the end of
    // that move, not from the tap.
    RunFor(0.6);
    EXPECT_EQ(sceneLoads, (std::vector<int>{9, 13})); // 13: the home scene
    // The (empty) home scene has no curtains to read it: the next curtains will start closed.
    EXPECT_EQ(Prefs::Of(*world).GetInt(TransitionController::forceClosedKey, 0), 1);
}

TEST_F(ScreenTemplatesTest, TheHomeMenuShowsProgressAndPlayLoadsTheStoredLevel) {
    // Stored before the home scene is loaded, as the menu takes its level and difficulty from
    // here.
    ProgressData::SetCurrentLevel(*world, 6, Difficulty::Medium);
    sceneContents[13] = [this](World& w) {
        Place(w, "audio/SoundManager");
        Place(w, "ui/HomeMenu");
        Place(w, "ui/Curtains");
    };
    LevelScene(6);
    world->LoadScene(13);
    Frames(1);
    auto* menu = world->FindObjectOfType<MainMenuController>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->progressImages.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        // Scene 6 is the fourth of the ten levels, so images 0 to 2 are done, 3 is current and 4
        // to 9 are locked.
        const std::string expected = i < 3 ? "level_done" : i == 3 ? "level_current" : "level_locked";
        ASSERT_TRUE(menu->progressImages[i]->sprite) << i;
        EXPECT_EQ(menu->progressImages[i]->sprite->name(), expected) << i;
    }
    EXPECT_TRUE(menu->mediumTab->gameObject().activeSelf());
    EXPECT_FALSE(menu->easyTab->gameObject().activeSelf());
    EXPECT_FALSE(menu->hardTab->gameObject().activeSelf());
    EXPECT_FALSE(menu->randomButton->gameObject().activeSelf());

    // Mute from the home menu, then play.
    auto* mute = world->FindObjectOfType<MuteButtonController>();
    ASSERT_NE(mute, nullptr);
    Tap(mute->gameObject());
    EXPECT_TRUE(MuteButtonController::IsMute(*world));
    EXPECT_EQ(mute->buttonImage->sprite->name(), "mute");
    EXPECT_EQ(audio().globalVolume(), 0.0f);

    // Drops the sounds recorded so far, so that the first one found below belongs to the play
    // button and not to the mute button.
    audioDevice->ClearPlays();
    Tap(menu->playButton->gameObject());
    // Checked while the curtains are still closing: the button is already disabled, so a second
    // tap cannot start another load.
    EXPECT_FALSE(menu->playButton->interactable);
    ASSERT_FALSE(audioDevice->plays().empty());
    EXPECT_EQ(audioDevice->plays().front().clip, "ButtonClick");
    RunFor(0.6);
    EXPECT_EQ(sceneLoads, (std::vector<int>{13, 6}));
    // The level's curtains start closed because the menu closed them, and open by themselves.
    TransitionController* curtains = TransitionController::instance(*world);
    ASSERT_NE(curtains, nullptr);
    EXPECT_FALSE(curtains->startOpen);
    EXPECT_TRUE(curtains->left->activeSelf());
    // Covers the 0.05 s wait and the 0.75 s opening, after which the curtain is switched off.
    RunFor(1.0);
    EXPECT_FALSE(curtains->left->activeSelf());
    EXPECT_EQ(audio().globalVolume(), 0.0f); // still muted in the level
}

} // namespace
} // namespace br::game
