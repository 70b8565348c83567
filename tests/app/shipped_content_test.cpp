// The content that ships loads without an error and runs: every scene of the build list, and
// the template instanced twice with its overrides.
#include "app/catalogue/Catalogue.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/content/ContentLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "ui/CanvasScaler.h"

#include <gtest/gtest.h>

namespace br {
namespace {

std::unique_ptr<ContentLibrary> LoadShipped() {
    app::RegisterEverything();
    return ContentLibrary::Load(BR_CONTENT_DIR);
}

std::string Dump(const std::vector<ContentError>& errors) {
    std::string s;
    for (auto& e : errors) s += e.ToString() + "\n";
    return s;
}

TEST(ShippedContent, LoadsWithoutErrorsAndNamesEveryBuildScene) {
    auto lib = LoadShipped();
    ASSERT_TRUE(lib->ok()) << Dump(lib->errors());
    const char* expected[] = {"Entry", "DevMenu", "Tutorial", "Level1", "Level2", "Level3", "Level4",
                              "Level5", "Level6", "Level7", "Level8", "Level9", "Level10", "Home"};
    ASSERT_EQ(lib->sceneCount(), 14);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(lib->project().buildList[static_cast<std::size_t>(i)].name, expected[i]);
    EXPECT_EQ(lib->project().LayerIndex("SecretPathFader") >= 0, true);
    EXPECT_EQ(lib->project().tweenCapacity, 1000);
    EXPECT_EQ(lib->project().sequenceCapacity, 500);

    // Each scene on its own: the entry scene, for one, moves on to another scene by itself.
    for (int i = 0; i < 14; ++i) {
        World world;
        world.SetBuildList(lib->SceneEntries());
        std::vector<std::string> loaded;
        world.SceneLoaded.Subscribe([&](int, const std::string& name) { loaded.push_back(name); });
        ASSERT_TRUE(world.LoadScene(i));
        EXPECT_EQ(world.lastLoadError(), "") << expected[i];
        ASSERT_FALSE(loaded.empty()) << expected[i];
        EXPECT_EQ(loaded.front(), expected[i]);
        // A screen canvas without a scaler keeps its layout's pixel sizes on every screen, so a
        // narrow phone clips its texts at both sides (the joystick, with none, works in pixels).
        std::vector<Canvas*> canvases;
        world.FindObjectsOfType(canvases, true);
        for (const Canvas* c : canvases) {
            const GameObject& o = c->gameObject();
            const bool root = !o.parentObject() || !o.parentObject()->GetComponentInParent<Canvas>(true);
            if (root && c->renderMode == CanvasRenderMode::ScreenSpace && o.GetComponentInChildren<Text>(true)) {
                EXPECT_NE(o.GetComponent<game::CanvasScaler>(), nullptr) << expected[i] << ": " << o.name;
            }
        }
        world.Step(1.0f / 60.0f);
    }
}

TEST(ShippedContent, WatchtowersLookAtTheirOwnFlags) {
    auto lib = LoadShipped();
    World world;
    world.SetBuildList(lib->SceneEntries());
    ASSERT_TRUE(world.LoadScene(3));
    ASSERT_EQ(world.lastLoadError(), "");
    GameObject* west = world.Find("Watchtower West");
    GameObject* east = world.Find("Watchtower East");
    ASSERT_TRUE(west && east);
    auto* westCam = west->transform().Find("Platform/Lookout")->gameObject().GetComponent<VirtualCamera>();
    auto* eastCam = east->transform().Find("Platform/Lookout")->gameObject().GetComponent<VirtualCamera>();
    ASSERT_TRUE(westCam && eastCam);
    EXPECT_EQ(westCam->lookAt.get(), &west->transform().Find("Platform/Flag")->gameObject());
    EXPECT_EQ(eastCam->lookAt.get(), &east->transform().Find("Platform/Flag")->gameObject());
    EXPECT_EQ(westCam->priority, 0);
    EXPECT_EQ(eastCam->priority, 5);
    EXPECT_EQ(east->transform().Find("Platform/Flag")->localPosition, glm::vec3(0, 3, 0));
}

} // namespace
} // namespace br
