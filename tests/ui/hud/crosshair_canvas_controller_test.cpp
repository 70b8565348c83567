/*
 * Checks that crosshair pictures sit over the enemies their heroes have targeted and are parked
 * far off screen otherwise. SetUp builds a controller with one picture for each of three hero
 * types. The tests place heroes and units, step frames so that the brains pick targets and the
 * controller moves the pictures, then compare each picture's position with the target's point as
 * seen by the main camera. The last test loads a controller from content instead and checks that
 * its entries point at the right pictures.
 */
#include "HudFixture.h"

#include "platform/content/ContentLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTypesRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "ui/hud/CrosshairCanvasController.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

namespace br::game::test {
namespace {

struct CrosshairTest : HudFixture {
    CrosshairCanvasController* crosshairs = nullptr;
    std::map<HeroType, GameObject*> pictures;

    void SetUp() override {
        HudFixture::SetUp();
        World::BuildScope scope(*world);
        GameObject& root = world->CreateObject("Crosshairs");
        root.AddComponent<RectTransform>();
        root.AddComponent<Canvas>();
        crosshairs = root.AddComponent<CrosshairCanvasController>();
        // Lancer gets no entry, so the first test can check that GetCrosshair returns null for a
        // type that is not listed.
        for (HeroType type : {HeroType::Warrior, HeroType::Wizard, HeroType::Ranger}) {
            GameObject& picture = world->CreateObject("Crosshair", &root.transform());
            auto* rect = picture.AddComponent<RectTransform>();
            // With both anchors at one point, sizeDelta is the whole size: 64 x 64 however large
            // the canvas is.
            rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
            rect->sizeDelta = {64.0f, 64.0f};
            crosshairs->crosshairs.push_back({type, rect, nullptr});
            pictures[type] = &picture;
        }
    }
    glm::vec2 At(HeroType type) const {
        glm::vec2 p(0.0f);
        // If no position is found, the test is marked as failed but goes on with (0, 0).
        EXPECT_TRUE(ScreenPositionOf(*pictures.at(type), screenSize(), p));
        return p;
    }
    /// Where a crosshair over a unit standing at `feet` belongs.
    glm::vec2 Over(const glm::vec3& feet) const {
        return glm::vec2(cam->WorldToScreenPoint(feet + glm::vec3(0, 1.5f, 0)));
    }
    /// The crosshair's turn about its depth axis, degrees in [0, 360).
    float Spin(HeroType type) const {
        const glm::quat q = pictures.at(type)->transform().localRotation;
        // A turn by angle a about z has q.z = sin(a/2) and q.w = cos(a/2), so twice the arctangent
        // gives a. That can be negative; adding 720 before the remainder brings it into range, for
        // example -90 to 630 to 270.
        const float degrees = glm::degrees(2.0f * std::atan2(q.z, q.w));
        return std::fmod(degrees + 720.0f, 360.0f);
    }
    void ExpectAt(HeroType type, glm::vec2 expected, const char* what) const {
        // Adds the caller's description to a failure, since the checks below are shared by many
        // calls.
        SCOPED_TRACE(what);
        const glm::vec2 p = At(type);
        EXPECT_NEAR(p.x, expected.x, 0.01f);
        EXPECT_NEAR(p.y, expected.y, 0.01f);
    }
    // SetUp leaves the controller's offscreenPos alone, so this must match its default.
    static constexpr glm::vec2 kParked{-10000.0f, -10000.0f};
};

TEST_F(CrosshairTest, ARangersCrosshairSpinsOverItsTargetAndIsParkedOnceTheTargetIsLost) {
    // The ranger stands 3 units from the troll, within its sight of 5.
    Hero("Ranger", {.type = HeroType::Ranger, .at = {7, 0, 5}, .sight = 5.0f});
    UnitCore& troll = Unit("Troll", {10, 0, 5});
    Frames(2);
    ExpectAt(HeroType::Ranger, Over({10, 0, 5}), "locked on");
    ExpectAt(HeroType::Warrior, kParked, "no warrior, no target");
    EXPECT_NE(Over({10, 0, 5}), glm::vec2(640, 360)); // the camera does not look straight at it

    const float before = Spin(HeroType::Ranger);
    Frames(30); // half a second: an eighth of a turn
    // The expected angle wraps as Spin does: from 330, a turn of 45 gives 15 and not 375.
    EXPECT_NEAR(Spin(HeroType::Ranger), std::fmod(before + 45.0f, 360.0f), 0.05f);
    EXPECT_NEAR(Spin(HeroType::Warrior), Spin(HeroType::Ranger), 0.05f); // parked ones spin too

    // Now about 15.3 units from the ranger, well out of sight.
    troll.transform().SetPosition({10, 0, 20});
    // Physics must learn of the move before the brain's next search, or that search could still
    // find the troll at its old place.
    physics->SyncTransforms();
    // The brain searches at intervals and not in each frame, so one frame later it still holds the
    // target, and the crosshair must follow it to the new place.
    Frames(1);
    ExpectAt(HeroType::Ranger, Over({10, 0, 20}), "tracks the target while the brain still has it");
    Frames(7); // the next search
    ExpectAt(HeroType::Ranger, kParked, "target lost");
    EXPECT_EQ(crosshairs->GetCrosshair(HeroType::Ranger)->target.get(), nullptr);
    EXPECT_EQ(crosshairs->GetCrosshair(HeroType::Lancer), nullptr);
}

TEST_F(CrosshairTest, TwoHeroesOnOneEnemyShowTwoCrosshairsOverItUntilEachLetsGo) {
    TestHero ranger = Hero("Ranger", {.type = HeroType::Ranger, .at = {7, 0, 5}, .sight = 5.0f});
    // Also 3 units from the troll, so both heroes choose the same enemy while each keeps its own
    // picture.
    Hero("Wizard", {.type = HeroType::Wizard, .at = {10, 0, 8}, .sight = 5.0f});
    UnitCore& troll = Unit("Troll", {10, 0, 5});
    Frames(2);
    ExpectAt(HeroType::Ranger, Over({10, 0, 5}), "the ranger's");
    ExpectAt(HeroType::Wizard, Over({10, 0, 5}), "the wizard's");

    ranger.core->Damage(1000.0f); // the ranger dies: its crosshair parks, the wizard's stays
    Frames(1);
    ExpectAt(HeroType::Ranger, kParked, "its hero died");
    ExpectAt(HeroType::Wizard, Over({10, 0, 5}), "the wizard still has it");

    // Gone at the end of the next frame, before the wizard's brain looks again.
    world->Destroy(troll.gameObject());
    Frames(2);
    ExpectAt(HeroType::Wizard, kParked, "its target is gone");
}

// As a level authors it: each entry's picture is an element of the scene's own canvas.
TEST_F(CrosshairTest, AnAuthoredCanvasPointsEachEntryAtItsOwnPicture) {
    // The content names its components by type, so the types must be registered before the library
    // loads it.
    RegisterContentTypes();
    RegisterUiTypes();
    nlohmann::json layers = nlohmann::json::array();
    for (int i = 0; i < 32; ++i) layers.push_back(i == 0 ? "Default" : "");
    ContentFiles files{
        {"project.json", nlohmann::json{{"layers", layers},
                                        {"collisions", nlohmann::json::object()},
                                        {"buildList", {"scenes/Main.json"}},
                                        {"tweens", {{"capacity", 10}, {"sequenceCapacity", 10}}}}
                             .dump()},
        {"scenes/Main.json", R"({"name": "Main", "objects": [
            {"name": "Hud", "components": [
                {"type": "RectTransform"}, {"type": "Canvas"},
                {"type": "CrosshairCanvasController", "fields": {"offscreenPos": [-500, -500, 0], "crosshairs": [
                    {"heroType": "Lancer", "crosshair": "Hud/LancerCrosshair"},
                    {"heroType": "Ranger", "crosshair": "Hud/RangerCrosshair"} ]}} ],
             "children": [
                {"name": "LancerCrosshair", "components": [{"type": "RectTransform"}]},
                {"name": "RangerCrosshair", "components": [{"type": "RectTransform"}]} ]} ]})"},
    };
    auto lib = ContentLibrary::LoadFiles(files);
    // The message is built only when the check fails, so the error list is not read after a good
    // load.
    ASSERT_TRUE(lib->ok()) << lib->errors()[0].ToString();
    world->SetBuildList(lib->SceneEntries());
    ASSERT_TRUE(world->LoadScene(0));

    // Must now be the controller from the loaded scene and not the one SetUp built; the
    // offscreenPos of -500 and the two entries tell them apart.
    auto* authored = CrosshairCanvasController::instance(*world);
    ASSERT_NE(authored, nullptr);
    EXPECT_EQ(authored->offscreenPos, glm::vec3(-500, -500, 0));
    ASSERT_EQ(authored->crosshairs.size(), 2u);
    const GameObject* hud = &authored->gameObject();
    const std::pair<HeroType, const char*> entries[] = {{HeroType::Lancer, "LancerCrosshair"},
                                                        {HeroType::Ranger, "RangerCrosshair"}};
    for (const auto& [type, name] : entries) {
        SCOPED_TRACE(name);
        const RectTransform* picture = authored->GetCrosshair(type)->crosshair.get();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->gameObject().name, name);
        // Checking the parent as well as the name proves that the path led to this canvas's own
        // child, not to a namesake elsewhere.
        EXPECT_EQ(picture->gameObject().parentObject(), hud);
    }
    world.reset(); // before the library that holds the scene
}

} // namespace
} // namespace br::game::test
