/*
 * Runs the sound manager in a real world against a headless audio device, whose log of plays shows
 * which clips started, in what order and how loud. SetUp registers the types and services, Build
 * then creates the manager with its clips, and each test calls it directly or ends the game
 * through the game manager. Time moves only through Frames, in steps of a sixtieth of a second, so
 * delays are counted in frames.
 */
#include "app/catalogue/GameServices.h"
#include "audio/AudioTypes.h"
#include "audio/SoundManager.h"
#include "course/CameraManager.h"
#include "course/CourseTypes.h"
#include "flow/Analytics.h"
#include "flow/FlowTypes.h"
#include "flow/GameManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/runtime/StandardServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace br::game {
namespace {

// The samples are just a short constant signal; the tests tell clips apart by name alone.
std::unique_ptr<AudioClipAsset> MakeClip(const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples.assign(441, 0.1f);
    return std::make_unique<AudioClipAsset>(clip);
}

struct SoundManagerTest : ::testing::Test {
    std::unique_ptr<World> world = std::make_unique<World>();
    // The clock reads the world afresh on each call, so it must not be asked for the time once
    // TearDown has released the world.
    HeadlessAudioDevice device{[this] { return world->time().time; }};
    std::unique_ptr<AudioClipAsset> win = MakeClip("Win"), fail = MakeClip("Fail"), ambient = MakeClip("AmbientTrack"),
                                    arena = MakeClip("ArenaTrack"), secret = MakeClip("SecretFound"),
                                    torch = MakeClip("Torch");
    GameManager* gm = nullptr;
    SoundManager* sound = nullptr;

    void SetUp() override {
        RegisterFlowTypes();
        RegisterAudioTypes();
        // A console that keeps its lines: the level reports stay off standard output.
        AddStandardServices(*world, {.audio = &device, .console = ConsoleKind::Memory});
        app::AddGameServices(*world);
    }
    // The world goes first because it uses the device and the clips by plain pointer. Members are
    // destroyed in reverse order, so without this the world, declared first, would outlive them
    // all.
    void TearDown() override {
        world.reset();
    }
    void Build(bool withGameManager) {
        // Created before the sound manager, which hooks up only to a game manager that already
        // exists when it wakes.
        if (withGameManager) gm = world->CreateObject("GameManager").AddComponent<GameManager>();
        // Holds back the manager's waking until its clips are set; otherwise the ambient track
        // would have no clip to start with.
        World::BuildScope scope(*world);
        sound = world->CreateObject("SoundManager").AddComponent<SoundManager>();
        sound->winSound = win.get();
        sound->failSound = fail.get();
        sound->ambientSound = ambient.get();
        sound->arenaSound = arena.get();
        sound->secretFoundSound = secret.get();
        sound->torchSound = torch.get();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(1.0f / 60.0f);
    }
    // Gives each play as clip@volume, the volume cut to four characters: 0.35 prints as 0.350000
    // and becomes 0.35, and 2 becomes 2.00. Plays of the other kind are left out.
    std::vector<std::string> Plays(SoundKind kind) const {
        std::vector<std::string> out;
        for (const SoundPlayed& p : device.plays())
            if (p.kind == kind) out.push_back(p.clip + "@" + std::to_string(p.volumeScale).substr(0, 4));
        return out;
    }
};

TEST_F(SoundManagerTest, TheAmbientTrackStartsOnCreationAndArenaSwitchesRestartIt) {
    Build(true);
    EXPECT_EQ(device.musicClip()->name, "AmbientTrack");
    EXPECT_TRUE(device.musicPlaying());
    sound->SwitchToArenaTrack();
    // The repeated switch must show up as a second ArenaTrack entry in the log; the current clip
    // alone could not reveal the restart.
    sound->SwitchToArenaTrack();
    sound->SwitchToAmbientTrack();
    EXPECT_EQ(device.musicClip()->name, "AmbientTrack");
    std::vector<std::string> music;
    for (const SoundPlayed& p : device.plays())
        if (p.kind == SoundKind::Music) music.push_back(p.clip);
    EXPECT_EQ(music, (std::vector<std::string>{"AmbientTrack", "ArenaTrack", "ArenaTrack", "AmbientTrack"}));
}

TEST_F(SoundManagerTest, OneShotsIgnoreUnsetClipsAndTheSecretPlaysTwo) {
    Build(false);
    sound->PlaySound(nullptr, 1.0f);
    sound->PlaySound(Ref<AudioClipAsset>{}, 1.0f);
    sound->PlaySound(win.get(), 0.35f);
    sound->PlaySecretFound();
    EXPECT_EQ(Plays(SoundKind::OneShot), (std::vector<std::string>{"Win@0.35", "SecretFound@1.00", "Torch@1.00"}));
}

TEST_F(SoundManagerTest, SuccessPlaysTheWinSoundAtOnceAndFailureTheFailSoundAQuarterSecondLater) {
    Build(true);
    Frames(1);
    gm->EndGame(true);
    // No frame has run since the game ended, so the win sound has to start within EndGame itself.
    EXPECT_EQ(Plays(SoundKind::OneShot), (std::vector<std::string>{"Win@2.00"}));

    device.ClearPlays();
    gm->EndGame(false);
    Frames(14); // 0.233 s
    EXPECT_TRUE(Plays(SoundKind::OneShot).empty());
    // The fifteenth frame completes 0.25 s.
    Frames(1);
    ASSERT_EQ(Plays(SoundKind::OneShot), (std::vector<std::string>{"Fail@2.00"}));
}

TEST_F(SoundManagerTest, TheFailSoundWaitsOutAPause) {
    Build(true);
    Frames(1);
    gm->EndGame(false);
    Frames(5);
    world->SetTimeScale(0.0f);
    // A whole second of frames at time scale zero, four times the delay, must not use up any of
    // it.
    Frames(60);
    EXPECT_TRUE(Plays(SoundKind::OneShot).empty());
    world->SetTimeScale(1.0f);
    // With the 5 frames before the pause this makes 16, or 0.267 s of game time: the delay plus
    // one frame of slack.
    Frames(11);
    EXPECT_EQ(Plays(SoundKind::OneShot), (std::vector<std::string>{"Fail@2.00"}));
}

TEST_F(SoundManagerTest, WithoutAGameManagerOnlyTheAmbientTrackPlays) {
    Build(false);
    Frames(2);
    // A level scene's manager that appears later is not hooked up either.
    gm = world->CreateObject("GameManager").AddComponent<GameManager>();
    gm->EndGame(true);
    gm->EndGame(false);
    // Half a second is twice the fail sound's delay, so a late one would have been heard.
    Frames(30);
    EXPECT_TRUE(Plays(SoundKind::OneShot).empty());
    EXPECT_TRUE(device.musicPlaying());
}

TEST_F(SoundManagerTest, FollowsTheMainCameraAfterTheFrameStep) {
    // SetUp leaves these types out, and the camera manager added below belongs to them.
    RegisterCourseTypes();
    GameObject& camObject = world->CreateObject("MainCamera");
    auto* camera = camObject.AddComponent<Camera>();
    world->CreateObject("CameraManager").AddComponent<CameraManager>()->mainCam = camera;
    Build(true);
    // Moved only after Build, so a position copied once at creation would not pass; the manager
    // has to follow during the frame.
    camObject.transform().SetPosition({4.0f, 7.0f, -2.0f});
    Frames(1);
    EXPECT_EQ(sound->cam.get(), &camObject);
    EXPECT_EQ(sound->transform().position(), glm::vec3(4.0f, 7.0f, -2.0f));
}

} // namespace
} // namespace br::game
