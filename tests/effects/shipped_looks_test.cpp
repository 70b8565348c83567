#include "EffectsFixture.h"

#include "app/catalogue/Catalogue.h"
#include "effects/RainController.h"
#include "flow/DifficultyManager.h"
#include "platform/content/ContentLibrary.h"
#include "platform/fx/Sky.h"
#include "platform/store/Prefs.h"

#include <array>
#include <set>
#include <string>

namespace br::game::test {
namespace {

constexpr std::array<const char*, 4> kPlaces{"Meadow", "Forest", "Desert", "Snow"};
constexpr std::array<const char*, 3> kPhases{"Day", "Dusk", "Night"}; // Easy, Medium, Hard

struct ShippedLooks : EffectsFixture {
    static ContentLibrary& Library() {
        static const std::unique_ptr<ContentLibrary> lib = [] {
            app::RegisterEverything();
            return ContentLibrary::Load(BR_CONTENT_DIR);
        }();
        return *lib;
    }
    /// A fresh scene at `difficulty` whose difficulty manager takes the look `place`.
    DifficultyManager& SceneWith(const GameObject& look, int difficulty) {
        world = std::make_unique<World>();
        SetUp();
        Prefs::Of(*world).SetInt("gk_difficulty", difficulty);
        World::BuildScope scope(*world);
        auto* d = world->CreateObject("DifficultyManager").AddComponent<DifficultyManager>();
        d->look = const_cast<GameObject*>(&look);
        return *d;
    }
};

TEST_F(ShippedLooks, EveryPlaceAtEveryDifficultyShowsItsOwnSkyColoursAndWeather) {
    ContentLibrary& lib = Library();
    for (const ContentError& e : lib.errors()) ADD_FAILURE() << e.ToString();
    std::set<const SkyMaterial*> skies;
    for (const char* place : kPlaces) {
        const GameObject* look = lib.FindTemplate(std::string("looks/") + place);
        ASSERT_NE(look, nullptr) << place;
        for (int d = 0; d < 3; ++d) {
            SCOPED_TRACE(std::string(place) + " " + kPhases[static_cast<std::size_t>(d)]);
            DifficultyManager& difficulty = SceneWith(*look, d);
            const SkyMaterial* sky = RenderSettings::Of(*world).sky();
            ASSERT_EQ(sky, lib.Find<SkyMaterial>("skies", std::string(place) + "/" + kPhases[static_cast<std::size_t>(d)]));
            skies.insert(sky);
            // Flat ground must sit on the lit side of the shade cutoff, or the whole road is shadow.
            const float cutoff = difficulty.difficultyMaterialOverrides.GetFloat("_shadowCutoff");
            EXPECT_GT(-glm::normalize(sky->sunDirection).y, cutoff + 0.05f);
            EXPECT_GT(sky->sunColor.a, 0.0f);
            EXPECT_GT(sky->fogEnd, sky->fogStart);
            for (const char* property : {"_tint", "_fogColor", "_shadowColor", "_fresnelColor"})
                EXPECT_TRUE(difficulty.difficultyMaterialOverrides.HasColor(PropertyBlock::PropertyToID(property))) << property;

            // The round's own decoration alone is shown, and its weather runs around the camera.
            GameObject* copy = difficulty.transform().childCount() == 1 ? &difficulty.transform().GetChild(0)->gameObject() : nullptr;
            ASSERT_NE(copy, nullptr) << "the look is copied below the manager";
            int shown = 0;
            for (const char* phase : kPhases) {
                Transform* decoration = copy->transform().Find(phase);
                ASSERT_NE(decoration, nullptr) << phase;
                const bool mine = phase == kPhases[static_cast<std::size_t>(d)];
                EXPECT_EQ(decoration->gameObject().activeSelf(), mine) << phase;
                if (!mine) continue;
                std::vector<ParticleSystem*> weather;
                decoration->gameObject().GetComponentsInChildren(weather);
                ASSERT_FALSE(weather.empty());
                for (ParticleSystem* p : weather) {
                    EXPECT_TRUE(p->looping && p->isPlaying()) << p->gameObject().name;
                    EXPECT_NE(p->gameObject().GetComponent<RainController>(), nullptr) << p->gameObject().name;
                }
                ++shown;
            }
            EXPECT_EQ(shown, 1);
            EXPECT_EQ(copy->transform().Find("NightOnly")->gameObject().activeSelf(), d != 0);
        }
    }
    EXPECT_EQ(skies.size(), kPlaces.size() * kPhases.size()) << "no two rounds share a sky";
}

TEST_F(ShippedLooks, EveryLevelSceneNamesOneOfThePlaces) {
    ContentLibrary& lib = Library();
    std::set<const GameObject*> looks;
    for (const char* place : kPlaces) looks.insert(lib.FindTemplate(std::string("looks/") + place));
    std::set<const GameObject*> used;
    for (int index = 2; index <= 12; ++index) {
        const auto* roots = lib.SceneRoots(index);
        ASSERT_NE(roots, nullptr) << index;
        const DifficultyManager* found = nullptr;
        for (const GameObject* root : *roots)
            if (auto* m = root->GetComponentInChildren<DifficultyManager>(true)) found = m;
        ASSERT_NE(found, nullptr) << index;
        EXPECT_TRUE(looks.count(found->look.get())) << "scene " << index << " names no place";
        used.insert(found->look.get());
    }
    EXPECT_EQ(used.size(), kPlaces.size()) << "every place is played somewhere";
}

} // namespace
} // namespace br::game::test
