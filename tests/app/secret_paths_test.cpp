// The shipped chest secret in a small level of its own, played headless through the whole game:
// the party walks up a straight road, turns off through the secret's entrance, walks back out
// and in again, steered only by the direction keys as a player would. The trace says when the
// path was entered and left and whether for the first time; the world shows the faded props, the
// lit torches and the tally's found picture.
#include "app/GameSession.h"

#include "course/secrets/SecretPathCamController.h"
#include "course/secrets/SecretPathPropFader.h"
#include "course/secrets/SecretTorch.h"
#include "course/track/LevelTrackManager.h"
#include "heroes/PartyView.h"
#include "platform/content/ContentLibrary.h"
#include "platform/fx/Renderer.h"
#include "platform/input/ScriptedInputSource.h"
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

// A straight road along +z with a secret to its right (SECRET is replaced by the secret's
// instance).
// The chest secret's root 4 units right of the road at z = 14, turned so that its path leads
// away from the road (+x).
constexpr const char* kChestSecret =
    R"({"template": "secrets/ChestSecret", "name": "Grove", "position": [4, 0, 14], "rotation": [0, 90, 0]})";
// The special secret 3 units right of the road from z = 10: its loop runs beside the road, in by
// the shortcut end (z 11) or the merchant end (z 33), its own trigger halfway (x 9.5, z 22).
constexpr const char* kSpecialSecret = R"({"template": "secrets/SpecialSecret", "name": "Hollow", "position": [3, 0, 10]})";
constexpr const char* kScene = R"({
  "name": "SecretTrial",
  "objects": [
    {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 20], "scale": [80, 1, 100], "components": [
      {"type": "Renderer", "fields": {"kind": "Mesh", "mesh": "Cube", "color": "#78A852"}},
      {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]},
    {"name": "Walkable", "layer": "Ground", "position": [0, -0.5, 20], "components": [
      {"type": "NavMeshSource", "fields": {"size": [60, 1, 80], "area": "Walkable"}}]},
    SECRET,
    {"template": "level/LevelBase", "overrides": [{"path": "Track", "components": [{"type": "SmoothPath",
      "fields": {"waypoints": [[0, 0, -8], [0, 0, 10], [0, 0, 28], [0, 0, 46]]}}]}]},
    {"template": "level/Party"}
  ]
})";

struct SecretPathsTest : ::testing::Test {
    fs::path dir;
    std::unique_ptr<GameSession> session;
    std::vector<nlohmann::json> trace;
    int scene = -1; ///< the trial's build index

    void SetUp() override {
        dir = fs::temp_directory_path() / ("bannerroad-secrets-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    /// The shipped content with the trial scene, holding `secret`, at the end of the build list.
    void WriteContent(const std::string& secret) {
        std::vector<ContentError> errors;
        ContentFiles files = ContentLibrary::ReadFolder(BR_CONTENT_DIR, errors);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        std::string& project = files.at("project.json");
        const std::size_t list = project.find("\"buildList\"");
        ASSERT_NE(list, std::string::npos);
        const std::size_t end = project.find(']', list);
        project.insert(end, ", \"scenes/SecretTrial.json\"");
        std::string trial = kScene;
        trial.replace(trial.find("SECRET"), 6, secret);
        files["scenes/SecretTrial.json"] = trial;
        scene = static_cast<int>(nlohmann::json::parse(project)["buildList"].size()) - 1;
        for (const auto& [name, text] : files) {
            const fs::path file = dir / "content" / name;
            fs::create_directories(file.parent_path());
            std::ofstream(file) << text;
        }
    }
    void TearDown() override {
        session.reset();
        fs::remove_all(dir);
    }

    World& world() { return session->world(); }
    void Start(const std::string& secret) {
        ASSERT_NO_FATAL_FAILURE(WriteContent(secret));
        Options o;
        o.headless = true;
        o.contentDir = dir / "content";
        o.dataDir = dir / "data";
        o.eventsFile = dir / "events.jsonl";
        o.scene = scene;
        session = std::make_unique<GameSession>();
        std::ostringstream err;
        testing::internal::CaptureStdout();
        const bool started = session->Start(o, err);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(started) << err.str();
    }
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
    ASSERT_NO_FATAL_FAILURE(Start(kChestSecret));
    for (int i = 0; i < 120; ++i) world().Step(kDt); // the curtains open and the level starts
    auto* path = world().FindObjectOfType<game::SecretPathCamController>();
    ASSERT_NE(path, nullptr);
    auto* tally = game::SecretPathIconController::instance(world());
    ASSERT_NE(tally, nullptr);
    ASSERT_NE(tally->chestIcon.get(), nullptr);
    EXPECT_TRUE(tally->chestIcon->gameObject().activeSelf()) << "the secret registered with the tally";
    EXPECT_EQ(tally->chestIcon->sprite->name(), "secret_chest");
    // The faders' layer is the one the project's layer list names "SecretPathFader".
    const auto layers = nlohmann::json::parse(std::ifstream(dir / "content" / "project.json"))["layers"];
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
    ASSERT_NO_FATAL_FAILURE(Start(kSpecialSecret));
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
