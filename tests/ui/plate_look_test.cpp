// How the shipped screens' pictures look, checked from their data: a rounded plate drawn at one
// shape and stretched to another has oval corners, so every rounded plate of a screen (and of a
// shop spot's price tag) is shown near the proportions its sprite was drawn at; and an icon that
// sits straight on the scene (the joystick, the pause and mute buttons) carries both a light and
// a dark part, so it stands out at 3:1 whether the scene behind is snow or night.
#include "ScreensFixture.h"

#include "app/catalogue/Catalogue.h"
#include "platform/content/ContentLibrary.h"
#include "platform/ui/Sprite.h"

#include <cmath>
#include <filesystem>

namespace br::game {
namespace {

float Channel(float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(glm::vec3 c) { return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b); }
float Contrast(glm::vec3 a, glm::vec3 b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

bool HasRoundedCorners(const Sprite& s) {
    for (const SpriteShape& shape : s.shapes)
        if (shape.kind == ShapeKind::RoundedRect && shape.cornerRadius > 0.05f) return true;
    return false;
}

void Collect(GameObject& g, std::vector<GameObject*>& out) {
    out.push_back(&g);
    for (Transform* child : g.transform().children()) Collect(child->gameObject(), out);
}

struct PlateLookTest : test::ScreensFixture {
    static std::unique_ptr<ContentLibrary> library;
    static void SetUpTestSuite() {
        app::RegisterEverything();
        library = ContentLibrary::Load(BR_CONTENT_DIR);
    }
    static void TearDownTestSuite() { library.reset(); }

    GameObject& Copy(const std::string& name) {
        GameObject* t = library->FindTemplate(name);
        EXPECT_NE(t, nullptr) << name;
        return world->Instantiate(*t);
    }
};
std::unique_ptr<ContentLibrary> PlateLookTest::library;

TEST_F(PlateLookTest, EveryRoundedPlateOfTheScreensIsShownAtTheShapeItWasDrawnAt) {
    World::BuildScope scope(*world);
    std::vector<std::string> stretched;
    int plates = 0;
    // The screens, and the price tags over the shop spots (world-space plates).
    std::vector<std::string> names;
    for (const char* folder : {"ui", "buyables"})
        for (const auto& entry : std::filesystem::directory_iterator(std::string(BR_CONTENT_DIR) + "/templates/" + folder))
            if (entry.path().extension() == ".json") names.push_back(std::string(folder) + "/" + entry.path().stem().string());
    for (const std::string& name : names) {
        std::vector<GameObject*> all;
        Collect(Copy(name), all);
        for (GameObject* g : all) {
            const Image* image = g->GetComponent<Image>();
            const RectTransform* rect = g->GetComponent<RectTransform>();
            // Elements stretched by their anchors take the screen's shape: none of them is a plate.
            if (!image || !rect || !image->sprite.get() || rect->anchorMin != rect->anchorMax) continue;
            const Sprite& sprite = *image->sprite.get();
            if (!HasRoundedCorners(sprite)) continue;
            ++plates;
            const float shown = rect->sizeDelta.x / rect->sizeDelta.y;
            const float drawn = sprite.size.x / sprite.size.y;
            if (std::abs(shown / drawn - 1.0f) > 0.2f)
                stretched.push_back(name + "/" + g->name + ": shown " + std::to_string(shown) +
                                    ", drawn " + std::to_string(drawn));
        }
    }
    EXPECT_GT(plates, 10) << "the screens' plates were found";
    EXPECT_EQ(stretched, std::vector<std::string>{});
}

TEST_F(PlateLookTest, IconsOverTheSceneStandOutFromSnowAndFromNight) {
    World::BuildScope scope(*world);
    struct Icon {
        const char* templateName;
        const char* path; ///< below the template's root
    };
    const Icon icons[] = {{"ui/Joystick", "Cradle/Ring"},
                          {"ui/Joystick", "Cradle/Stick"},
                          {"ui/PauseMenu", "PauseButton"},
                          {"ui/MuteButton", ""}};
    for (const Icon& icon : icons) {
        GameObject& root = Copy(icon.templateName);
        Transform* t = *icon.path ? root.transform().Find(icon.path) : &root.transform();
        ASSERT_NE(t, nullptr) << icon.templateName << "/" << icon.path;
        const Image* image = t->gameObject().GetComponent<Image>();
        ASSERT_TRUE(image && image->sprite.get()) << icon.path;
        for (const glm::vec3 scene : {glm::vec3(1.0f), glm::vec3(0.0f)}) {
            // The best any one part of the icon does against the scene, drawn over it.
            float best = 1.0f;
            for (const SpriteShape& shape : image->sprite.get()->shapes) {
                const glm::vec4 c = shape.color * image->color();
                best = std::max(best, Contrast(glm::mix(scene, glm::vec3(c), c.a), scene));
            }
            EXPECT_GE(best, 3.0f) << icon.templateName << "/" << icon.path << " over a scene of " << scene.r;
        }
    }
}

} // namespace
} // namespace br::game
