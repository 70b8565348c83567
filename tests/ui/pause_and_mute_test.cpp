/*
 * Covers what stops, silences or guides the player: the pause menu, the mute button, the click
 * behaviour of buttons and the tutorial hints. The pause tests record two separate events in one
 * list, so the order between them is checked along with the stopped clock and the volume. Mute is
 * a stored preference that outlives a world, and resuming must respect it. The tutorial tests
 * build their own world without the fixture, one raising the collision event by hand and the other
 * moving a hero through real trigger zones.
 */
#include "ScreensFixture.h"

#include "app/catalogue/GameServices.h"
#include "audio/SoundManager.h"
#include "flow/LevelEvents.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "ui/ButtonAction.h"
#include "ui/ButtonUtility.h"
#include "ui/MuteButtonController.h"
#include "ui/PauseMenuController.h"
#include "ui/TutorialController.h"
#include "units/UnitCollisionSignaller.h"
#include "units/UnitCore.h"

namespace br::game {
namespace {

// The samples are 64 zeros, as the tests compare only the name that the audio device reports for a
// play.
AudioClipAsset MakeClip(const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples.assign(64, 0.0f);
    return AudioClipAsset(clip);
}

struct PauseTest : test::ScreensFixture {
    PauseMenuController* pause = nullptr;
    GameObject *menu = nullptr, *button = nullptr;
    // Both listeners set up in BuildPause() write here, in the order in which they are called.
    std::vector<std::string> events;

    void BuildPause() {
        World::BuildScope scope(*world);
        GameObject& canvas = MakeCanvas("Canvas");
        menu = &MakeStretched("PauseMenu", canvas);
        menu->SetActive(false);
        button = &MakeStretched("PauseButton", canvas);
        pause = world->CreateObject("PauseMenuController").AddComponent<PauseMenuController>();
        pause->pauseMenu = menu;
        pause->pauseButton = button;
        // The two events carry opposite flags: here true means resumed, while in PausedChanged
        // true means paused.
        pause->PauseEvent.Subscribe([this](bool resumed) { events.push_back(resumed ? "event:resume" : "event:pause"); });
        world->service<LevelEvents>()->PausedChanged.Subscribe(
            [this](bool paused) { events.push_back(paused ? "trace:paused" : "trace:running"); });
    }
};

TEST_F(PauseTest, PauseStopsGameTimeAndSilencesResumeRestoresBoth) {
    BuildPause();
    Frames(1);
    pause->OnPressPause();
    EXPECT_TRUE(pause->paused);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_EQ(world->time().timeScale, 0.0f);
    EXPECT_EQ(audio().globalVolume(), 0.0f);
    // With a time scale of 0 nothing is added per frame, so the later comparison can be exact.
    const double before = world->time().time;
    Frames(10);
    EXPECT_EQ(world->time().time, before);

    pause->OnPressResume();
    EXPECT_FALSE(pause->paused);
    EXPECT_TRUE(button->activeSelf());
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_EQ(world->time().timeScale, 1.0f);
    EXPECT_EQ(audio().globalVolume(), 1.0f);
    // In both directions PauseEvent is heard before PausedChanged.
    EXPECT_EQ(events, (std::vector<std::string>{"event:pause", "trace:paused", "event:resume", "trace:running"}));
}

TEST_F(PauseTest, ResumingKeepsAMutedGameSilent) {
    // Stored before the menu is built, so the whole test runs as a muted game.
    Prefs::Of(*world).SetInt(MuteButtonController::muteKey, 1);
    BuildPause();
    pause->OnPressPause();
    EXPECT_EQ(audio().globalVolume(), 0.0f);
    pause->OnPressResume();
    // Resume has to look at the stored choice; simply setting the volume back to 1 would unmute
    // the game.
    EXPECT_EQ(audio().globalVolume(), 0.0f);
}

TEST_F(PauseTest, TheBackKeyPausesAndResumes) {
    BuildPause();
    // The first run ends at 0.2 s, between the two presses, and the second at 0.4 s, after both.
    pointer.Back(0.1).Back(0.3);
    RunFor(0.2);
    EXPECT_TRUE(pause->paused);
    EXPECT_TRUE(menu->activeSelf());
    RunFor(0.2); // game time stands still; the key is read all the same
    EXPECT_FALSE(pause->paused);
    EXPECT_EQ(world->time().timeScale, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"event:pause", "trace:paused", "event:resume", "trace:running"}));
}

// Presses a button twice in its first frame: the second press comes while the level leaves.
struct PressTwice : Behaviour {
    BR_COMPONENT(PressTwice)
public:
    ButtonAction* target = nullptr;
    bool done = false;
    void OnUpdate() override {
        if (done || !target) return;
        // Set before the presses, so later frames do not press again.
        done = true;
        target->Run();
        target->Run(); // a second press while the level leaves does nothing more
    }
};

TEST_F(PauseTest, HomeLeavesAPausedLevelForTheHomeSceneOnce) {
    // The contents are built by the load itself, so this must be registered before LoadScene(3).
    sceneContents[3] = [this](World& w) {
        BuildPause();
        w.CreateObject("GameManager").AddComponent<GameManager>();
    };
    world->LoadScene(3);
    Frames(2);
    pause->OnPressPause();
    ButtonAction* home = nullptr;
    {
        World::BuildScope scope(*world);
        GameObject& b = world->CreateObject("HomeButton");
        b.AddComponent<Button>();
        home = b.AddComponent<ButtonAction>();
        home->action = UiAction::Home;
    }
    Frames(1);
    // Both presses come inside one frame, as a finger's do: outside a frame a scene load happens
    // at once and the button would be gone before the second press.
    home->gameObject().AddComponent<PressTwice>()->target = home;
    // These frames pass while the game is still paused, so leaving the level must not depend on
    // game time.
    Frames(3);
    // Two presses give a single load of the home scene after the level.
    EXPECT_EQ(sceneLoads, (std::vector<int>{3, 13}));
    EXPECT_EQ(world->time().timeScale, 1.0f) << "game time runs again in the home scene";
    EXPECT_EQ(audio().globalVolume(), 1.0f);
}

TEST_F(PauseTest, LosingFocusPausesARunningGameAndRegainingItDoesNotResume) {
    BuildPause();
    // The first run stops at 0.15 s and sees only the loss of focus. The second stops at 0.35 s
    // and takes in both the return and the second loss.
    pointer.SetFocus(0.1, false).SetFocus(0.2, true).SetFocus(0.3, false);
    RunFor(0.15);
    EXPECT_TRUE(pause->paused);
    EXPECT_TRUE(menu->activeSelf());
    RunFor(0.2); // focus back, then lost again while paused
    EXPECT_TRUE(pause->paused);
    // The loss at 0.3 s finds the game already paused and must not announce it again.
    EXPECT_EQ(std::count(events.begin(), events.end(), "event:pause"), 1);
}

struct MuteTest : test::ScreensFixture {
    Sprite on, off;
    MuteButtonController* mute = nullptr;
    Image* image = nullptr;
    // The tests read the sprite and the volume right after this returns, without a frame. The
    // controller therefore does its set-up when the build scope closes, not in AddComponent(),
    // where the sprites and the image would still be unset.
    void BuildMute() {
        World::BuildScope scope(*world);
        GameObject& canvas = MakeCanvas("Canvas");
        GameObject& g = MakeStretched("Mute", canvas);
        image = g.AddComponent<Image>();
        g.AddComponent<Button>();
        g.AddComponent<ButtonAction>()->action = UiAction::Mute;
        mute = g.AddComponent<MuteButtonController>();
        mute->audioOn = &on;
        mute->audioOff = &off;
        mute->buttonImage = image;
    }
};

TEST_F(MuteTest, TheStoredChoiceIsAppliedOnCreationAndEachPressFlipsAndStoresIt) {
    BuildMute();
    EXPECT_FALSE(MuteButtonController::IsMute(*world));
    // The fallback of -1 differs from both valid values, so 0 can only come from a write.
    EXPECT_EQ(Prefs::Of(*world).GetInt(MuteButtonController::muteKey, -1), 0); // written back on creation
    EXPECT_EQ(image->sprite.get(), &on);
    Frames(1);

    ASSERT_TRUE(image->GetComponent<Button>()->Click());
    EXPECT_TRUE(MuteButtonController::IsMute(*world));
    EXPECT_EQ(Prefs::Of(*world).GetInt(MuteButtonController::muteKey, -1), 1);
    EXPECT_EQ(audio().globalVolume(), 0.0f);
    EXPECT_EQ(image->sprite.get(), &off);

    // The next scene (or the next run) starts muted.
    MakeWorld();
    // The world is new but the store is not, so the 1 written by the click above is found here.
    BuildMute();
    EXPECT_EQ(audio().globalVolume(), 0.0f);
    EXPECT_EQ(image->sprite.get(), &off);
    mute->OnPressMute();
    EXPECT_FALSE(MuteButtonController::IsMute(*world));
    EXPECT_EQ(audio().globalVolume(), 1.0f);
    EXPECT_EQ(image->sprite.get(), &on);
}

TEST_F(MuteTest, OnlyAStoredOneCountsAsMuted) {
    // Muted means equal to 1, not merely different from 0, so 2 and -1 both count as sound on.
    for (const auto& [value, muted] : {std::pair{1, true}, std::pair{0, false}, std::pair{2, false}, std::pair{-1, false}}) {
        Prefs::Of(*world).SetInt(MuteButtonController::muteKey, value);
        EXPECT_EQ(MuteButtonController::IsMute(*world), muted) << value;
    }
}

struct ButtonUtilityTest : test::ScreensFixture {};

TEST_F(ButtonUtilityTest, PressesPlayTheClickSoundAndOneShotButtonsTakeOnlyOne) {
    AudioClipAsset click = MakeClip("ButtonClick");
    world->CreateObject("SoundManager").AddComponent<SoundManager>();
    GameObject& canvas = MakeCanvas("Canvas");
    // A null clip makes a button that clicks without a sound.
    auto make = [&](const char* name, bool once, AudioClipAsset* clip) {
        GameObject& g = MakeStretched(name, canvas);
        auto* b = g.AddComponent<Button>();
        auto* u = g.AddComponent<ButtonUtility>();
        u->disableOnClick = once;
        u->triggerSound = clip;
        return b;
    };
    Button* again = make("Again", false, &click);
    Button* once = make("Once", true, &click);
    Button* silent = make("Silent", false, nullptr);
    Frames(1);
    // Drops whatever was played during the first frame, so the count below covers the clicks
    // alone.
    audioDevice->ClearPlays();

    EXPECT_TRUE(again->Click());
    EXPECT_TRUE(again->Click());
    EXPECT_TRUE(once->Click());
    EXPECT_FALSE(once->Click());
    EXPECT_TRUE(silent->Click());
    // Two from the repeating button and one from the one-shot button; its refused second click and
    // the button without a clip add nothing.
    ASSERT_EQ(audioDevice->plays().size(), 3u);
    for (const SoundPlayed& p : audioDevice->plays()) {
        EXPECT_EQ(p.clip, "ButtonClick");
        EXPECT_EQ(p.volumeScale, 1.0f);
    }
}

// Both zones report through the same event, so the controller tells them apart by its own flag:
// the first report counts as the first zone and the next as the second. Each report switches its
// zone off and moves the hints on.
TEST(TutorialController, HintsFollowTheTwoZonesInOrder) {
    World world;
    AddStandardServices(world);
    app::AddGameServices(world);
    RegisterUiTypes();
    GameObject& canvas = world.CreateObject("Hints");
    auto* tut1 = world.CreateObject("Tut1", &canvas.transform()).AddComponent<Image>();
    auto* tut2 = world.CreateObject("Tut2", &canvas.transform()).AddComponent<Image>();
    // The second hint is made clear here, while the first is left for the controller to clear
    // before it fades in.
    tut2->SetAlpha(0.0f);
    GameObject& zone1 = world.CreateObject("FirstZone");
    GameObject& zone2 = world.CreateObject("SecondZone");
    zone2.SetActive(false);
    TutorialController* tutorial = nullptr;
    UnitCollisionSignaller* relay = nullptr;
    {
        World::BuildScope scope(world);
        GameObject& owner = world.CreateObject("Tutorial");
        relay = owner.AddComponent<UnitCollisionSignaller>();
        tutorial = owner.AddComponent<TutorialController>();
        tutorial->tut1 = tut1;
        tutorial->tut2 = tut2;
        tutorial->firstCollider = &zone1;
        tutorial->secondCollider = &zone2;
    }
    // Turns seconds into steps at sixty a second. The added half rounds to the nearest count, so a
    // product that falls just under a whole number does not lose a step: 0.5 s gives 30.5, cut to
    // 30.
    auto run = [&](double s) { for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) world.Step(test::kFrame); };
    // No step has run yet, so the controller cleared this hint as it was created.
    EXPECT_FLOAT_EQ(tut1->alpha(), 0.0f);
    run(0.5);
    EXPECT_FLOAT_EQ(tut1->alpha(), 1.0f);

    UnitCore* hero = world.CreateObject("Hero").AddComponent<UnitCore>();
    relay->UnitCollisionEvent.Raise(*hero); // the relay reports a hero in the first zone
    // With the flag down, the same event from the same hero will now stand for the second zone.
    EXPECT_FALSE(tutorial->first);
    EXPECT_FALSE(zone1.activeSelf());
    EXPECT_TRUE(zone2.activeSelf());
    // One half second covers both fades, so the first hint goes out while the second comes in.
    run(0.5);
    EXPECT_FLOAT_EQ(tut1->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(tut2->alpha(), 1.0f);

    relay->UnitCollisionEvent.Raise(*hero);
    EXPECT_FALSE(zone2.activeSelf());
    run(0.5);
    EXPECT_FLOAT_EQ(tut2->alpha(), 0.0f);
}


// As the tutorial scene builds it: the zones are child triggers of the controller's object, which
// is one still body with them, so the relay beside the controller hears a hero walking into each.
TEST(TutorialController, AHeroWalkingIntoAChildZoneReachesTheControllersRelay) {
    constexpr int kHeroLayer = 6;
    World world;
    AddStandardServices(world);
    app::AddGameServices(world);
    RegisterUiTypes();
    TutorialController* tutorial = nullptr;
    GameObject *zone1 = nullptr, *zone2 = nullptr;
    {
        World::BuildScope scope(world);
        GameObject& owner = world.CreateObject("Tutorial");
        owner.AddComponent<Rigidbody>()->isKinematic = true;
        // The mask holds one bit per layer; layer 6 gives 1 << 6 = 64, and the hero is put on that
        // layer below.
        owner.AddComponent<UnitCollisionSignaller>()->collisionMask = LayerMask{1u << kHeroLayer};
        tutorial = owner.AddComponent<TutorialController>();
        auto zone = [&](const char* name, float x) {
            GameObject& z = world.CreateObject(name, &owner.transform());
            z.transform().SetPosition({x, 0, 0});
            auto* box = z.AddComponent<BoxCollider>();
            box->isTrigger = true;
            // The boxes span x 4 to 6 and 9 to 11, so a hero of radius 0.5 standing at 5 or 10
            // touches just one of them.
            box->size = glm::vec3(2.0f);
            return &z;
        };
        zone1 = zone("FirstZone", 5.0f);
        zone2 = zone("SecondZone", 10.0f);
        zone2->SetActive(false);
        // No hint images are set in this test, so the zones have to advance without them.
        tutorial->firstCollider = zone1;
        tutorial->secondCollider = zone2;
    }
    GameObject& hero = world.CreateObject("Hero");
    hero.SetLayer(kHeroLayer);
    hero.AddComponent<SphereCollider>()->radius = 0.5f;
    hero.AddComponent<UnitCore>();
    auto walkTo = [&](float x) {
        hero.transform().SetPosition({x, 0, 0});
        // One step is enough for physics to notice the overlap and for the relay to pass it on.
        world.Step(test::kFrame);
    };
    // Starts outside both zones, which shows that the flag changes through entering one and not by
    // itself.
    walkTo(0.0f);
    EXPECT_TRUE(tutorial->first);
    walkTo(5.0f);
    EXPECT_FALSE(tutorial->first);
    EXPECT_FALSE(zone1->activeSelf());
    EXPECT_TRUE(zone2->activeSelf());
    // This zone became active only when the first was entered, so the walk also shows that a
    // trigger switched on late is heard.
    walkTo(10.0f);
    EXPECT_FALSE(zone2->activeSelf());
}

} // namespace
} // namespace br::game
