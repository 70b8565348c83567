/*
 * Checks the shipped looks and music as data: each place has a look template, a sky for each
 * difficulty and two looping tracks, and the level scenes and showcases must refer to them
 * consistently. The place and phase names are the keys that tie it together, since template, sky
 * and music names are built from them. Most tests share one library loaded on first use, while the
 * showcase test loads one per folder. Scenes under test replace the fixture's world and must be
 * given its services again.
 */
#include "EffectsFixture.h"

#include "app/catalogue/Catalogue.h"
#include "effects/RainController.h"
#include "flow/DifficultyManager.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioAssets.h"
#include "platform/content/ContentLibrary.h"
#include "platform/fx/Sky.h"
#include "platform/store/Prefs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <set>
#include <string>

namespace br::game::test {
namespace {

// These spellings are part of content names, as in looks/Meadow, skies/Meadow/Dusk and
// MeadowAmbient, so renaming one means renaming the content too.
constexpr std::array<const char*, 4> kPlaces{"Meadow", "Forest", "Desert", "Snow"};
// Indexed by the stored difficulty, 0 to 2, so the order matters.
constexpr std::array<const char*, 3> kPhases{"Day", "Dusk", "Night"}; // Easy, Medium, Hard

struct ShippedLooks : EffectsFixture {
    static ContentLibrary& Library() {
        // Types must be registered before the load, and the static keeps both to a single run. The
        // library outlives each test's world, so worlds may point into it.
        static const std::unique_ptr<ContentLibrary> lib = [] {
            app::RegisterEverything();
            return ContentLibrary::Load(BR_CONTENT_DIR);
        }();
        return *lib;
    }
    /// A fresh scene at `difficulty` whose difficulty manager takes the look `place`.
    DifficultyManager& SceneWith(const GameObject& look, int difficulty) {
        world = std::make_unique<World>();
        // The fixture's own SetUp filled the world that was just replaced; the new one needs the
        // services and sound object again.
        SetUp();
        Prefs::Of(*world).SetInt("gk_difficulty", difficulty);
        World::BuildScope scope(*world);
        auto* d = world->CreateObject("DifficultyManager").AddComponent<DifficultyManager>();
        // The look is set while the build scope is open. The caller reads the sky without stepping
        // the world, so the look has to be applied by the time this method returns.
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
            // The negated height of the light direction is the brightness of level ground. A sun
            // along (1, -1, 0) gives about 0.71, which must beat the cutoff by more than 0.05.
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
                // This compares pointers, not text. It works because both sides come from the same
                // array, so only the same entry matches.
                const bool mine = phase == kPhases[static_cast<std::size_t>(d)];
                EXPECT_EQ(decoration->gameObject().activeSelf(), mine) << phase;
                if (!mine) continue;
                std::vector<ParticleSystem*> weather;
                decoration->gameObject().GetComponentsInChildren(weather);
                // Without this check a decoration that has no particle systems would pass the loop
                // below untested.
                ASSERT_FALSE(weather.empty());
                for (ParticleSystem* p : weather) {
                    EXPECT_TRUE(p->looping && p->isPlaying()) << p->gameObject().name;
                    EXPECT_NE(p->gameObject().GetComponent<RainController>(), nullptr) << p->gameObject().name;
                }
                ++shown;
            }
            EXPECT_EQ(shown, 1);
            // Despite its name this part is shown at Dusk as well as at Night, and hidden only by
            // Day.
            EXPECT_EQ(copy->transform().Find("NightOnly")->gameObject().activeSelf(), d != 0);
        }
    }
    EXPECT_EQ(skies.size(), kPlaces.size() * kPhases.size()) << "no two rounds share a sky";
}

/// The largest |first difference| and |second difference| of one channel over frames [from, to).
struct Roughness {
    // Step is the change between neighbouring frames and bend is the change of that change. The
    // samples 0, 0.1, 0.3 give a last step of 0.2 and a bend of 0.1.
    float step = 0.0f, bend = 0.0f;
};
Roughness Around(const AudioClip& clip, int channel, std::size_t from, std::size_t to) {
    // Samples are interleaved by channel: in a stereo clip, frame 3 of channel 1 is sample 3 * 2 +
    // 1 = 7.
    const auto at = [&](std::size_t f) { return clip.samples[f * static_cast<std::size_t>(clip.channels) + static_cast<std::size_t>(channel)]; };
    Roughness r;
    // The bend looks two frames back, so starting at from + 2 keeps all reads inside the window.
    for (std::size_t f = from + 2; f < to; ++f) {
        r.step = std::max(r.step, std::abs(at(f) - at(f - 1)));
        r.bend = std::max(r.bend, std::abs(at(f) - 2.0f * at(f - 1) + at(f - 2)));
    }
    return r;
}

TEST_F(ShippedLooks, EveryPlacesTwoTracksLoopWithoutAJumpAndNeverClip) {
    ContentLibrary& lib = Library();
    for (const char* place : kPlaces)
        for (const char* kind : {"Ambient", "Arena"}) {
            const std::string name = std::string(place) + kind;
            const auto* asset = lib.Find<AudioClipAsset>("music", name);
            ASSERT_NE(asset, nullptr) << name;
            const AudioClip& clip = *asset->clip();
            const std::size_t n = clip.frameCount();
            // Also guards the arithmetic below: n - 256 and n - 2 cannot wrap, and the windows at
            // the two ends cannot overlap.
            ASSERT_GT(n, 4096u) << name;
            float peak = 0.0f;
            for (float v : clip.samples) peak = std::max(peak, std::abs(v));
            EXPECT_LT(peak, 1.0f) << name << " clips";
            EXPECT_GT(peak, 0.05f) << name << " is all but silent";
            for (int c = 0; c < clip.channels; ++c) {
                const auto at = [&](std::size_t f) { return clip.samples[f * static_cast<std::size_t>(clip.channels) + static_cast<std::size_t>(c)]; };
                // Played as a loop, the last frame is followed by the first: that step, and the
                // bend across it, must look like the music on either side of it.
                constexpr std::size_t kSide = 256;
                // The last and first 256 frames give the scale for the seam, so a loud passage may
                // step further there than a quiet one.
                const Roughness before = Around(clip, c, n - kSide, n), after = Around(clip, c, 0, kSide);
                const float step = std::abs(at(0) - at(n - 1));
                const float bend = std::abs(at(0) - 2.0f * at(n - 1) + at(n - 2));
                // The seam runs n-2, n-1, 0, 1. The bend above is centred on the last frame and
                // this one on the first, so a kink on either side is caught.
                const float bendAfter = std::abs(at(1) - 2.0f * at(0) + at(n - 1));
                // The small floors keep a clip that is silent at both ends from demanding an exact
                // match. Otherwise the music sets the limit: a local step of 0.02 allows up to
                // 0.04 at the seam.
                const float localStep = std::max({before.step, after.step, 1e-4f});
                const float localBend = std::max({before.bend, after.bend, 1e-5f});
                EXPECT_LE(step, 2.0f * localStep) << name << " channel " << c << ": the value jumps at the seam";
                EXPECT_LE(std::max(bend, bendAfter), 2.0f * localBend) << name << " channel " << c << ": the slope jumps";
            }
        }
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
        // The search goes through each root of the scene; if several hold a manager, the last one
        // is used.
        for (const GameObject* root : *roots)
            if (auto* m = root->GetComponentInChildren<DifficultyManager>(true)) found = m;
        ASSERT_NE(found, nullptr) << index;
        EXPECT_TRUE(looks.count(found->look.get())) << "scene " << index << " names no place";
        used.insert(found->look.get());
        // Its music is its place's.
        const SoundManager* sound = nullptr;
        for (const GameObject* root : *roots)
            if (auto* m = root->GetComponentInChildren<SoundManager>(true)) sound = m;
        ASSERT_NE(sound, nullptr) << index;
        // The check above does not stop the test when the look is unset, so the null case needs
        // its own branch here. Otherwise the template's name is the prefix of both track names.
        const std::string place = found->look ? found->look->name : "";
        EXPECT_EQ(sound->ambientSound.get(), lib.Find<AudioClipAsset>("music", place + "Ambient")) << index;
        EXPECT_EQ(sound->arenaSound.get(), lib.Find<AudioClipAsset>("music", place + "Arena")) << index;
    }
    // Given that each scene's look is one of the four places, four distinct looks mean that no
    // place is left out.
    EXPECT_EQ(used.size(), kPlaces.size()) << "every place is played somewhere";
}

TEST_F(ShippedLooks, EachShowcaseLaysItsPlaceOverTheShippedContentAndRuns) {
    Library(); // every type registered
    for (const char* place : kPlaces) {
        std::string folder = place;
        // Showcase folders start with a small letter, so Meadow is read from showcases/meadow. The
        // cast is needed because tolower is undefined for negative character values.
        folder[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(folder[0])));
        const auto lib = ContentLibrary::Load(std::string(BR_SOURCE_DIR) + "/showcases/" + folder);
        for (const ContentError& e : lib->errors()) ADD_FAILURE() << folder << ": " << e.ToString();
        world = std::make_unique<World>();
        SetUp();
        std::string error;
        ASSERT_TRUE(lib->InstantiateScene(3, *world, error)) << error;
        RunFor(0.5f);
        const DifficultyManager* difficulty = DifficultyManager::instance(*world);
        ASSERT_NE(difficulty, nullptr) << folder;
        EXPECT_EQ(difficulty->look.get(), lib->FindTemplate(std::string("looks/") + place)) << folder;
        // No difficulty was stored in this fresh world, so the Day sky is expected.
        EXPECT_EQ(RenderSettings::Of(*world).sky(), lib->Find<SkyMaterial>("skies", std::string(place) + "/Day"));
        EXPECT_NE(world->Find("TelegraphSample"), nullptr) << folder;
        // The library belongs to this pass of the loop and dies with it, so the world that uses
        // its content has to go first.
        world.reset();
    }
}

} // namespace
} // namespace br::game::test
