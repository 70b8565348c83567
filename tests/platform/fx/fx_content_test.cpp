/*
 * Loads effects, skies and scenes from in-memory JSON and checks that they work once they are in a
 * world. A helper completes each set of files with a project file and, if needed, an empty scene,
 * so a test spells out just the content it is about. The first test follows an authored template
 * from the library through instantiation to its particles, and the second reads the errors that
 * bad field values leave behind. The effect types are registered before loading, because the JSON
 * refers to components by type name.
 */
#include "platform/content/ContentLibrary.h"
#include "platform/core/World.h"
#include "platform/fx/FxSystem.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Renderer.h"
#include "platform/fx/Sky.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace br {
namespace {

// Takes the test's files by value and returns them completed. The project file is always
// overwritten. The scene is added only if the test gave none, since the build list names it.
ContentFiles Files(ContentFiles extra) {
    nlohmann::json layers = nlohmann::json::array();
    // The layer list has 32 entries; the ones without a name are empty strings.
    for (int i = 0; i < 32; ++i) layers.push_back(i == 0 ? "Default" : "");
    extra["project.json"] = nlohmann::json{{"layers", layers}, {"collisions", nlohmann::json::object()},
                                           {"buildList", {"scenes/Main.json"}},
                                           {"tweens", {{"capacity", 10}, {"sequenceCapacity", 10}}}}
                                .dump();
    if (!extra.count("scenes/Main.json")) extra["scenes/Main.json"] = R"({"name": "Main", "objects": []})";
    return extra;
}

TEST(FxContent, AnAuthoredEffectTemplatePlaysItsBurstsAndTheSceneNamesItsSky) {
    RegisterFxTypes();
    auto lib = ContentLibrary::LoadFiles(Files({
        {"skies/Dusk.json", R"({"topColor": "#203060", "horizonColor": [1, 0.6, 0.3], "exponent": 2})"},
        {"scenes/Main.json", R"({"name": "Main", "objects": [ {"name": "Sky", "components": [ {"type": "SceneSky", "fields": {"sky": "Dusk"}} ]} ]})"},
        {"templates/fx/Puff.json", R"({"name": "Puff", "components": [
            {"type": "ParticleSystem", "fields": {"duration": 0.5, "emissionRate": 0, "startLifetime": [0.2, 0.4],
                                                  "bursts": [ {"time": 0, "count": 12}, {"time": 0.25, "count": 3} ],
                                                  "colourOverLife": [ {"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]} ],
                                                  "shape": "Cone", "shapeAngle": 30}},
            {"type": "Renderer", "fields": {"kind": "Particle", "mesh": "Quad"}} ]})"},
    }));
    // The streamed message is evaluated only if the assertion fails, so errors()[0] is not touched
    // after a load without errors.
    ASSERT_TRUE(lib->ok()) << lib->errors()[0].ToString();
    World world;
    world.AddService<FxSystem>(world);
    world.SetBuildList(lib->SceneEntries());
    ASSERT_TRUE(world.LoadScene(0));
    ASSERT_NE(RenderSettings::Of(world).sky(), nullptr);
    EXPECT_EQ(RenderSettings::Of(world).sky()->exponent, 2.0f);

    GameObject& puff = world.Instantiate(*lib->FindTemplate("fx/Puff"), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* ps = puff.GetComponent<ParticleSystem>();
    EXPECT_EQ(puff.GetComponent<Renderer>()->kind, RendererKind::Particle);
    ps->Play();
    world.Step(0.1f);
    EXPECT_EQ(ps->particleCount(), 12u);
    world.Step(0.18f); // past the second burst; nobody has reached the shortest lifetime yet
    EXPECT_EQ(ps->particleCount(), 15u);
    // Now at 0.78 s. The second burst was out by 0.28 s and lives 0.4 s at most, so its last
    // particle is gone by 0.68 s, and the 0.5 s duration is over too.
    world.Step(0.5f);
    EXPECT_FALSE(ps->isPlaying()) << "all gone after the longest lifetime";
}

TEST(FxContent, OutOfRangeEffectFieldsAreLoadErrors) {
    RegisterFxTypes();
    auto lib = ContentLibrary::LoadFiles(Files({
        {"templates/fx/Bad.json", R"({"name": "Bad", "components": [ {"type": "ParticleSystem", "fields": {"maxParticles": 0, "shape": "Donut"}} ]})"},
    }));
    // Both bad fields must be reported, so loading may not give up at the first one. This is an
    // ASSERT because the lines below index into the list.
    ASSERT_EQ(lib->errors().size(), 2u);
    EXPECT_EQ(lib->errors()[0].pointer, "/components/0/fields/maxParticles");
    EXPECT_EQ(lib->errors()[1].pointer, "/components/0/fields/shape");
}

} // namespace
} // namespace br
