// The shipped secret templates, instanced side by side by a small scene with the level's HUD:
// each path is wired as its kind needs (its curve, both collider sets, torches with flames, props
// that fade), the tally counts them all, and the special secret's own trigger knows both ways in.
#include "../../units/UnitsFixture.h"

#include "app/catalogue/Catalogue.h"
#include "course/secrets/SecretPathCamController.h"
#include "course/secrets/SecretPathPropFader.h"
#include "course/secrets/SecretTorch.h"
#include "course/secrets/SpecialSecret.h"
#include "platform/content/ContentLibrary.h"
#include "ui/hud/SecretPathIconController.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace br::game::test {
namespace {

// The four secrets stand at the corners of a rectangle 20 by 40, so each keeps its own ground.
// Their template names return as object names, which the test uses as keys for their kinds.
constexpr const char* kScene = R"({
  "name": "SecretsTrial",
  "objects": [
    {"name": "Game", "components": [{"type": "GameManager"}]},
    {"template": "ui/SecretTally"},
    {"template": "ui/Indicators"},
    {"template": "secrets/ChestSecret", "position": [10, 0, 0]},
    {"template": "secrets/MerchantSecret", "position": [-10, 0, 0]},
    {"template": "secrets/ShortcutSecret", "position": [10, 0, 40]},
    {"template": "secrets/SpecialSecret", "position": [-10, 0, 40]}
  ]
})";

// Reads the shipped files and puts the trial scene in front of the build list, which makes it
// scene 0. Problems are thrown because an ASSERT cannot be used in a function that returns a
// value; only the first content error is named.
ContentFiles ShippedWithTrialScene() {
    std::vector<ContentError> errors;
    ContentFiles files = ContentLibrary::ReadFolder(BR_CONTENT_DIR, errors);
    if (!errors.empty()) throw std::runtime_error("shipped content: " + errors.front().ToString());
    if (!ContentLibrary::AddSceneFirst(files, "SecretsTrial", kScene))
        throw std::runtime_error("project.json has no build list");
    return files;
}

struct ShippedSecrets : UnitsFixture {
    std::unique_ptr<ContentLibrary> lib;
    // Types are registered before loading because the content files name components by type. Load
    // errors are added as non-fatal failures, so all of them are listed before the test stops on
    // `ok()`.
    void SetUp() override {
        app::RegisterEverything();
        UnitsFixture::SetUp();
        lib = ContentLibrary::LoadFiles(ShippedWithTrialScene());
        for (const ContentError& e : lib->errors()) ADD_FAILURE() << e.ToString();
    }
    /// The components of type T below `root`, inactive ones too.
    template <class T> static std::vector<T*> Below(const GameObject& root) {
        std::vector<T*> out;
        root.GetComponentsInChildren(out, true);
        return out;
    }
};

TEST_F(ShippedSecrets, EachKindIsWiredAsItNeedsAndTheTallyCountsThemAll) {
    ASSERT_TRUE(lib->ok());
    std::string error;
    // Index 0 is the trial scene, since it was added first.
    ASSERT_TRUE(lib->InstantiateScene(0, *world, error)) << error;
    // The tally and the colliders' starting states are read after one frame has run.
    Frames(1);

    std::vector<SecretPathCamController*> paths;
    world->FindObjectsOfType(paths);
    std::map<std::string, SecretType> kinds;
    for (const SecretPathCamController* path : paths) {
        const GameObject& root = path->gameObject();
        SCOPED_TRACE(root.name);
        // Keyed by object name, so two paths with the same name would collapse into one entry. The
        // comparison with the full map after the loop catches that, as well as a missing or
        // surplus path.
        kinds[root.name] = path->secretType;
        // Fatal, because the next line reads through the pointer.
        ASSERT_NE(path->path.get(), nullptr);
        EXPECT_GE(path->path->waypoints.size(), 4u);
        // Both sets must have members, or the two loops below would pass without checking
        // anything.
        EXPECT_FALSE(path->activeStateColliders.empty());
        EXPECT_FALSE(path->disabledStateColliders.empty());
        for (const auto& c : path->activeStateColliders) EXPECT_FALSE(c->enabled()) << "off the path at first";
        for (const auto& c : path->disabledStateColliders) EXPECT_TRUE(c->enabled());
        const auto torches = Below<SecretTorch>(root);
        EXPECT_GE(torches.size(), 2u);
        for (const SecretTorch* t : torches) {
            ASSERT_NE(t->torch.get(), nullptr) << t->gameObject().name;
            EXPECT_FALSE(t->torch->isEmitting()) << "unlit until the path is found";
        }
        const auto faders = Below<SecretPathPropFader>(root);
        EXPECT_GE(faders.size(), 4u);
        for (const SecretPathPropFader* f : faders) {
            // Four secrets share the world, so this catches a prop that is bound to a neighbour's
            // path instead of the one above it.
            EXPECT_EQ(f->secretPath.get(), path) << f->gameObject().name;
            EXPECT_NE(f->mr.get(), nullptr) << f->gameObject().name;
        }
    }
    // Nobody has entered yet, so the special secret still has its authored type, shortcut.
    EXPECT_EQ(kinds, (std::map<std::string, SecretType>{{"ChestSecret", SecretType::Chest},
                                                        {"MerchantSecret", SecretType::Merchant},
                                                        {"ShortcutSecret", SecretType::Shortcut},
                                                        {"SpecialSecret", SecretType::Shortcut}}));

    auto* special = world->FindObjectOfType<SpecialSecret>();
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->secretPath->gameObject().name, "SpecialSecret");
    // Both entrances are read for the distance below, so a missing one ends the test here.
    ASSERT_NE(special->shortcutEntrance.get(), nullptr);
    ASSERT_NE(special->merchantEntrance.get(), nullptr);
    EXPECT_GT(glm::distance(special->shortcutEntrance->transform().position(),
                            special->merchantEntrance->transform().position()), 10.0f)
        << "the two ways in lie apart";

    // Four paths, and the special secret once more as a merchant.
    auto* tally = SecretPathIconController::instance(*world);
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(tally->bgCount, 5);
    for (SecretType type : {SecretType::Chest, SecretType::Merchant, SecretType::Shortcut}) {
        ASSERT_NE(tally->IconOf(type), nullptr);
        EXPECT_TRUE(tally->IconOf(type)->gameObject().activeSelf()) << EnumName(type);
    }
    // These are the pictures an icon changes to when its secret is found; without one, a find
    // would have nothing to show.
    EXPECT_NE(tally->chestFoundIcon.get(), nullptr);
    EXPECT_NE(tally->merchantFoundIcon.get(), nullptr);
    EXPECT_NE(tally->shortcutFoundIcon.get(), nullptr);
}

} // namespace
} // namespace br::game::test
