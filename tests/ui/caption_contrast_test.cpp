// Every text of the shipped screens reads against what is drawn behind it: at least 4.5:1 in the
// WCAG sense, whatever the scene shows through a see-through plate (its colour over black and
// over white, the two worst cases). A caption with nothing behind it but the scene fails, since
// the scene can be any colour.
#include "ScreensFixture.h"

#include "app/catalogue/Catalogue.h"
#include "platform/content/ContentLibrary.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UiLayout.h"

#include <cmath>

namespace br::game {
namespace {

float Channel(float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(glm::vec3 c) { return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b); }
float Contrast(glm::vec3 a, glm::vec3 b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

/// The colour a sprite shows at `uv` (fractions of the sprite, y up): its topmost shape there.
/// Rings have a hole in the middle, so they never count as a backing.
glm::vec4 SpriteColourAt(const Sprite* sprite, glm::vec2 uv) {
    if (!sprite) return glm::vec4(1.0f);
    for (auto s = sprite->shapes.rbegin(); s != sprite->shapes.rend(); ++s) {
        const glm::vec4& b = s->box;
        if (s->kind == ShapeKind::Ring || uv.x < b.x || uv.x > b.z || uv.y < b.y || uv.y > b.w) continue;
        if (s->kind == ShapeKind::Ellipse) {
            const glm::vec2 c{(b.x + b.z) / 2, (b.y + b.w) / 2}, r{(b.z - b.x) / 2, (b.w - b.y) / 2};
            const glm::vec2 d = (uv - c) / r;
            if (glm::dot(d, d) > 1.0f) continue;
        }
        return s->color;
    }
    return glm::vec4(0.0f);
}

void PreOrder(GameObject& g, std::vector<GameObject*>& out) {
    out.push_back(&g);
    for (Transform* child : g.transform().children()) PreOrder(child->gameObject(), out);
}

struct CaptionContrastTest : test::ScreensFixture {
    static std::unique_ptr<ContentLibrary> library;
    static void SetUpTestSuite() {
        app::RegisterEverything();
        library = ContentLibrary::Load(BR_CONTENT_DIR);
    }
    static void TearDownTestSuite() { library.reset(); }

    /// Each text of the tree under `root` with too little contrast, as "path: ratio".
    std::vector<std::string> Unreadable(GameObject& root) {
        const UiView view = world->service<UISystem>()->view();
        std::vector<GameObject*> order;
        PreOrder(root, order);
        std::vector<std::string> bad;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Text* text = order[i]->GetComponent<Text>();
            if (!text) continue;
            const glm::vec2 p = ScreenQuadOf(*order[i], view).center();
            // What is drawn under the text's centre, bottom first, over the two worst scenes.
            glm::vec3 overBlack(0.0f), overWhite(1.0f);
            for (std::size_t j = 0; j <= i; ++j) {
                const Image* image = order[j]->GetComponent<Image>();
                if (!image) continue;
                const ScreenQuad q = ScreenQuadOf(*order[j], view);
                if (!q.Contains(p)) continue;
                const glm::vec2 lo = glm::min(glm::min(q.corners[0], q.corners[1]), glm::min(q.corners[2], q.corners[3]));
                const glm::vec2 hi = glm::max(glm::max(q.corners[0], q.corners[1]), glm::max(q.corners[2], q.corners[3]));
                const glm::vec4 c = SpriteColourAt(image->sprite.get(), (p - lo) / (hi - lo)) * image->color();
                overBlack = glm::mix(overBlack, glm::vec3(c), c.a);
                overWhite = glm::mix(overWhite, glm::vec3(c), c.a);
            }
            const glm::vec3 ink(text->color());
            const float ratio = std::min(Contrast(ink, overBlack), Contrast(ink, overWhite));
            if (ratio < 4.5f) bad.push_back(order[i]->transform().parent()->gameObject().name + "/" + order[i]->name + ": " +
                                            std::to_string(ratio));
        }
        return bad;
    }
};
std::unique_ptr<ContentLibrary> CaptionContrastTest::library;

TEST_F(CaptionContrastTest, EveryTextOfTheShippedScreensReadsAgainstItsBacking) {
    World::BuildScope scope(*world);
    for (const char* name : {"ui/LevelPanels", "ui/PauseMenu", "ui/HomeMenu", "ui/Wallet"}) {
        GameObject* t = library->FindTemplate(name);
        ASSERT_NE(t, nullptr) << name;
        GameObject& copy = world->Instantiate(*t);
        EXPECT_EQ(Unreadable(copy), std::vector<std::string>{}) << name;
    }
}

TEST_F(CaptionContrastTest, EveryTextOfTheEntryAndDeveloperMenuScenesReadsAgainstItsBacking) {
    world->SetBuildList(library->SceneEntries());
    for (int scene : {0, 1}) {
        world->LoadScene(scene);
        std::vector<GameObject*> roots;
        world->RootObjects(roots);
        for (GameObject* root : roots) EXPECT_EQ(Unreadable(*root), std::vector<std::string>{}) << "scene " << scene;
    }
}

} // namespace
} // namespace br::game
