// The shipped secrets in small levels of their own, played headless through the whole game: the
// party walks up a straight road and turns off through a secret's entrance, steered only by a
// finger on the joystick as a player would. The trace says when a path was entered and left and
// whether for the first time; the world shows the faded props, the lit torches and the tally's
// found pictures.
#include "app/GameSession.h"

#include "course/secrets/SecretPathCamController.h"
#include "course/track/CamPathFollower.h"
#include "course/secrets/SecretPathPropFader.h"
#include "course/secrets/SecretTorch.h"
#include "course/track/LevelTrackManager.h"
#include "heroes/PartyView.h"
#include "platform/fx/Renderer.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/Image.h"
#include "ui/hud/SecretPathIconController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace br::app {
namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.0f / 60.0f;

// The trial scenes, laid over the shipped content (tests/app/fixtures/secrets): a straight road
// along +z from z = -8, the party's spawn at z = -3, and beside the road
// - ChestTrial: the chest secret "Grove" 4 units to the right at z = 14, turned so that its path
//   leads away from the road (+x);
// - SpecialTrial: the special secret "Hollow" 3 units to the right from z = 10, its loop beside
//   the road, in by the shortcut end (z 11) or the merchant end (z 33), its own trigger halfway
//   (x 9.5, z 22).
constexpr const char* kFixture = BR_SOURCE_DIR "/tests/app/fixtures/secrets";
enum Trial { kChestTrial = 0, kSpecialTrial = 1 };

struct SecretPathsTest : ::testing::Test {
    fs::path dir;
    std::unique_ptr<GameSession> session;
    std::vector<nlohmann::json> trace;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("bannerroad-secrets-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        session.reset();
        fs::remove_all(dir);
    }

    void Start(Trial trial) {
        Options o;
        o.headless = true;
        o.contentDir = kFixture;
        o.dataDir = dir / "data";
        o.eventsFile = dir / "events.jsonl";
        o.scene = trial;
        session = std::make_unique<GameSession>();
        std::ostringstream err;
        testing::internal::CaptureStdout();
        const bool started = session->Start(o, err);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(started) << err.str();
    }
    World& world() { return session->world(); }
    glm::vec3 Leader() {
        const auto* hero = game::PartyView::Of(world()).activeHero.get();
        return hero ? hero->transform().position() : glm::vec3(-1000.0f);
    }
    /// A finger down on the screen and pushed `towards` (pixels, up is +y) from where it went
    /// down, held until `done` says so (false after `limit` seconds of game time), then lifted.
    bool Walk(glm::vec2 towards, const std::function<bool(const glm::vec3&)>& done, float limit = 20.0f) {
        constexpr glm::vec2 kBase{540.0f, 500.0f};
        ScriptedInputSource& pointer = session->pointer();
        // The press has a frame of its own: the joystick's base goes where the finger lands.
        pointer.Press(0.0, kBase);
        world().Step(kDt);
        pointer.MoveTo(0.0, kBase + towards);
        const double until = world().time().time + limit;
        bool reached = false;
        while (!reached && world().time().time < until) {
            world().Step(kDt);
            reached = done(Leader());
        }
        pointer.Release(0.0);
        for (int i = 0; i < 30; ++i) world().Step(kDt); // the party settles
        return reached;
    }
    std::vector<nlohmann::json> Lines(const std::string& type) {
        trace.clear();
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) trace.push_back(nlohmann::json::parse(line));
        std::vector<nlohmann::json> out;
        for (const auto& l : trace)
            if (l["type"] == type) out.push_back(l);
        return out;
    }
    std::vector<game::SecretPathPropFader*> Faders() {
        std::vector<game::SecretPathPropFader*> faders;
        world().FindObjectsOfType(faders);
        return faders;
    }
    /// Every faded prop's opacity equals `alpha`.
    void ExpectProps(float alpha, const char* when) {
        const auto faders = Faders();
        ASSERT_FALSE(faders.empty());
        for (const auto* f : faders) {
            const Renderer* r = f->mr.get();
            ASSERT_NE(r, nullptr) << f->gameObject().name;
            EXPECT_FLOAT_EQ(r->propertyBlock().GetFloat(game::SecretPathPropFader::alphaID(), -1.0f), alpha)
                << f->gameObject().name << " " << when;
        }
    }
};

TEST_F(SecretPathsTest, ThePartyWalksIntoTheChestSecretOutAndInAgain) {
    ASSERT_NO_FATAL_FAILURE(Start(kChestTrial));
    for (int i = 0; i < 120; ++i) world().Step(kDt); // the curtains open and the level starts
    auto* path = world().FindObjectOfType<game::SecretPathCamController>();
    ASSERT_NE(path, nullptr);
    auto* tally = game::SecretPathIconController::instance(world());
    ASSERT_NE(tally, nullptr);
    ASSERT_NE(tally->chestIcon.get(), nullptr);
    EXPECT_TRUE(tally->chestIcon->gameObject().activeSelf()) << "the secret registered with the tally";
    EXPECT_EQ(tally->chestIcon->sprite->name(), "secret_chest");
    // The faders' layer is the one the project's layer list names "SecretPathFader".
    const auto layers = nlohmann::json::parse(std::ifstream(BR_CONTENT_DIR "/project.json"))["layers"];
    for (const auto* f : Faders()) EXPECT_EQ(layers.at(static_cast<std::size_t>(f->gameObject().layer())), "SecretPathFader");

    // Up the road to the secret's side, then right through its entrance and onto the path.
    ASSERT_TRUE(Walk({0, 150}, [](const glm::vec3& p) { return p.z > 13.0f; })) << "up the road";
    ASSERT_TRUE(Walk({150, 0}, [](const glm::vec3& p) { return p.x > 9.0f; })) << "onto the path";
    auto entered = Lines("SecretEntered");
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0]["secret"], "Grove");
    EXPECT_EQ(entered[0]["secretType"], "Chest");
    EXPECT_EQ(entered[0]["firstTime"], true);
    EXPECT_TRUE(path->isActive);
    EXPECT_EQ(game::LevelTrackManager::instance(world())->trackingState,
              game::LevelTrackManager::TrackingState::SecretPath);
    // The path leads off to the right, but the camera keeps looking up the road.
    auto* rig = game::CamPathFollower::instance(world());
    ASSERT_NE(rig, nullptr);
    EXPECT_LT(math::Angle(rig->transform().rotation(), math::Euler({rig->xAngle, 0.0f, 0.0f})), 1.0f);
    EXPECT_GT(rig->targetPos.x, 6.0f) << "following the hero along the path";
    for (int i = 0; i < 60; ++i) world().Step(kDt); // the fades are a second long
    ExpectProps(0.0f, "on the path");
    std::vector<game::SecretTorch*> torches;
    world().FindObjectsOfType(torches);
    ASSERT_FALSE(torches.empty());
    for (const auto* t : torches) {
        EXPECT_TRUE(t->alreadyLit);
        EXPECT_TRUE(t->torch->isEmitting()) << t->gameObject().name;
    }
    EXPECT_EQ(tally->chestIcon->sprite->name(), "secret_chest_found");

    // Back out to the road.
    ASSERT_TRUE(Walk({-150, 0}, [](const glm::vec3& p) { return p.x < 1.0f; })) << "back to the road";
    auto left = Lines("SecretLeft");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["secret"], "Grove");
    EXPECT_EQ(left[0]["firstTime"], true) << "the first visit ended";
    EXPECT_FALSE(path->isActive);
    for (int i = 0; i < 60; ++i) world().Step(kDt);
    ExpectProps(1.0f, "back on the road");

    // And in again: no longer the first time.
    ASSERT_TRUE(Walk({150, 0}, [](const glm::vec3& p) { return p.x > 9.0f; })) << "in again";
    entered = Lines("SecretEntered");
    ASSERT_EQ(entered.size(), 2u);
    EXPECT_EQ(entered[1]["firstTime"], false);
    EXPECT_EQ(Lines("SecretLeft").size(), 1u);
    for (const auto* t : torches) EXPECT_TRUE(t->torch->isEmitting()) << "still lit";
}

TEST_F(SecretPathsTest, ThePartyEnteringTheSpecialSecretByItsShortcutFindsTheShortcutThenTheMerchantHalfway) {
    ASSERT_NO_FATAL_FAILURE(Start(kSpecialTrial));
    for (int i = 0; i < 120; ++i) world().Step(kDt);
    auto* tally = game::SecretPathIconController::instance(world());
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(tally->bgCount, 2) << "its path's kind and the merchant";
    Image* shortcut = tally->shortcutIcon.get();
    Image* merchant = tally->merchantIcon.get();
    ASSERT_TRUE(shortcut && merchant);

    ASSERT_TRUE(Walk({0, 150}, [](const glm::vec3& p) { return p.z > 10.5f; })) << "up the road";
    ASSERT_TRUE(Walk({150, 0}, [](const glm::vec3& p) { return p.x > 9.0f; })) << "in by the shortcut end";
    const auto entered = Lines("SecretEntered");
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0]["secret"], "Hollow");
    EXPECT_EQ(entered[0]["secretType"], "Shortcut");
    EXPECT_EQ(entered[0]["firstTime"], true);
    EXPECT_EQ(shortcut->sprite->name(), "secret_shortcut_found");
    EXPECT_EQ(merchant->sprite->name(), "secret_merchant");

    ASSERT_TRUE(Walk({0, 150}, [](const glm::vec3& p) { return p.z > 24.0f; })) << "on past the halfway trigger";
    EXPECT_EQ(merchant->sprite->name(), "secret_merchant_found");
    EXPECT_EQ(Lines("SecretEntered").size(), 1u);
    EXPECT_TRUE(Lines("SecretLeft").empty()) << "still on the path";
}

} // namespace
} // namespace br::app
