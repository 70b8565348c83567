// Reading authored field values: every kind of value, and the errors bad values give.
#include "ContentTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <glm/gtc/epsilon.hpp>

namespace br::test {
namespace {

// Pastes the text of a JSON object, unescaped, into a scene as the fields of the TestUnit on
// "Unit". That component is therefore at /objects/0/components/0 in each scene built here, which
// the pointers in the tests below rely on. The child "Eye" has a TestUnit with default fields, so
// the path "Unit/Eye" can serve both a reference to an object and one to a component.
std::string SceneWithFields(const std::string& fields) {
    return R"({"name": "Main", "objects": [
        {"name": "Unit", "components": [{"type": "TestUnit", "fields": )" + fields + R"(}],
         "children": [{"name": "Eye", "components": [{"type": "TestUnit"}]}]}
    ]})";
}

// Loads one scene that sets each listed field of a unit, instances it in a world and compares the
// live component with the authored text. The template and the two recipes are there so that the
// references to them by name can resolve.
TEST(FieldCodec, ReadsEveryKindOfValue) {
    auto lib = ContentLibrary::LoadFiles(Files({
        {"scenes/Main.json", SceneWithFields(R"({
            "alive": false, "count": -7, "speed": 2.5, "label": "grunt", "mood": "Sleepy",
            "offset": [1, 2, 3], "tint": "#FF800040", "facing": [0, 90, 0],
            "targets": ["Hero", 7, "Ground"],
            "falloff": {"keys": [[0, 0, 0, 2], {"time": 1, "value": 1}]},
            "waypoints": [[0, 0, 0], [1, 0, 1]], "corners": [4, 5],
            "target": "Unit/Eye", "buddy": "Unit/Eye", "prefab": {"template": "Crate"},
            "recipes": ["Sparks", "Smoke"],
            "loot": [{"weight": 3, "recipe": "Smoke"}],
            "flags": [true, false, true]
        })")},
        {"templates/Crate.json", R"({"name": "Crate"})"},
        {"recipes/Sparks.json", R"({"startingPoolSize": 4, "poolType": "Dynamic", "poolablePrefab": {"template": "Crate"}})"},
        {"recipes/Smoke.json", R"({"startingPoolSize": 2, "poolType": "Static", "poolablePrefab": {"template": "Crate"}})"},
    }));
    ASSERT_TRUE(lib->ok()) << Dump(lib->errors());
    World world;
    std::string error;
    ASSERT_TRUE(lib->InstantiateScene(0, world, error)) << error;
    GameObject* unit = world.Find("Unit");
    ASSERT_NE(unit, nullptr);
    auto* u = unit->GetComponent<TestUnit>();
    ASSERT_NE(u, nullptr);
    EXPECT_FALSE(u->alive);
    EXPECT_EQ(u->count, -7);
    EXPECT_FLOAT_EQ(u->speed, 2.5f);
    EXPECT_EQ(u->label, "grunt");
    EXPECT_EQ(u->mood, Mood::Sleepy);
    EXPECT_EQ(u->offset, glm::vec3(1, 2, 3));
    // The colour is read as red, green, blue and alpha bytes, each divided by 255: FF gives 1, 80
    // gives 128/255, 00 gives 0 and 40 gives 64/255. The comparison has a tolerance because the
    // quotients are rounded.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(u->tint, glm::vec4(1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f), 1e-6f)));
    EXPECT_NEAR(glm::dot(u->facing * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)), 1.0f, 1e-5f); // yaw 90: +Z turns to +X
    // A mask may mix layer names and plain indices. Hero is layer 6 and Ground is layer 3, so with
    // the literal 7 the bits are 64 + 128 + 8 = 200.
    EXPECT_EQ(u->targets.bits, (1u << 6) | (1u << 7) | (1u << 3));
    EXPECT_FLOAT_EQ(u->falloff.Evaluate(1.0f), 1.0f);
    ASSERT_EQ(u->falloff.keys().size(), 2u);
    // The two keys are written in different forms, an array of four numbers and an object with
    // named members. The array's fourth number is the outgoing tangent, hence 2 from [0, 0, 0, 2].
    EXPECT_FLOAT_EQ(u->falloff.keys()[0].outTangent, 2.0f);
    ASSERT_EQ(u->waypoints.size(), 2u);
    EXPECT_EQ(u->waypoints[1], glm::vec3(1, 0, 1));
    EXPECT_EQ(u->corners, (std::array<int, 2>{4, 5}));
    GameObject* eye = world.Find("Eye");
    // The same path text is used for target and buddy. The type of the field decides what is
    // bound: the object itself here, its TestUnit component on the next line.
    EXPECT_EQ(u->target.get(), eye);
    EXPECT_EQ(u->buddy.get(), eye->GetComponent<TestUnit>());
    // A template reference points at the library's own object, not at a copy made in the world.
    EXPECT_EQ(u->prefab.get(), lib->FindTemplate("Crate"));
    ASSERT_EQ(u->recipes.size(), 2u);
    EXPECT_EQ(u->recipes[0].get(), lib->Find<PoolRecipe>("recipes", "Sparks"));
    EXPECT_EQ(u->recipes[1]->startingPoolSize, 2);
    ASSERT_EQ(u->loot.size(), 1u);
    EXPECT_FLOAT_EQ(u->loot[0].weight, 3.0f);
    // Compares addresses, not contents: two fields naming the recipe "Smoke" must share the one
    // loaded asset.
    EXPECT_EQ(u->loot[0].recipe.get(), u->recipes[1].get());
    // std::vector<bool> hands out proxies instead of references to bool, so it can't be read
    // element by element in the way the other vectors can.
    EXPECT_EQ(u->flags, (std::vector<bool>{true, false, true}));
}

// One row of the table below: a single bad fields object, and where and how its error must be
// told.
struct BadValue {
    const char* fields;  // the "fields" object of the unit
    const char* pointer; // below /objects/0/components/0/fields
    const char* message; // part of the reason
};

TEST(FieldCodec, ReportsEachBadValueAtItsPointer) {
    // A fault in the whole value is reported at the field, a fault in one item at that item's
    // index: [1, 2] fails at /offset, but [1, "x", 3] at /offset/1. 3000000000 is a whole number,
    // but above 2147483647, the largest 32-bit int. Two curve keys with equal times fail at the
    // second one, since times must strictly increase.
    const BadValue cases[] = {
        {R"({"speed": "fast"})", "/speed", "expected a number, got \"fast\""},
        {R"({"count": 1.5})", "/count", "expected an integer, got 1.5"},
        {R"({"count": 3000000000})", "/count", "out of range"},
        {R"({"alive": 1})", "/alive", "expected true or false"},
        {R"({"label": 5})", "/label", "expected a string"},
        {R"({"mood": "Furious"})", "/mood", "unknown member \"Furious\", expected one of Calm, Angry, Sleepy"},
        {R"({"mood": 1})", "/mood", "expected a member name"},
        {R"({"offset": [1, 2]})", "/offset", "expected an array of 3 numbers, got 2 items"},
        {R"({"offset": [1, "x", 3]})", "/offset/1", "expected a number"},
        {R"({"tint": "#12345"})", "/tint", "expected a colour"},
        {R"({"targets": ["Hero", "Wizards"]})", "/targets/1", "unknown layer \"Wizards\""},
        {R"({"targets": [40]})", "/targets/0", "out of range [0, 31]"},
        {R"({"falloff": {"keys": [[0, 0, 0, 0], [0, 1, 0, 0]]}})", "/falloff/keys/1", "key times must increase"},
        {R"({"falloff": "NoSuchCurve"})", "/falloff", "no curve named \"NoSuchCurve\""},
        {R"({"corners": [1, 2, 3]})", "/corners", "expected 2 items, got 3"},
        {R"({"waypoints": {"a": 1}})", "/waypoints", "expected an array"},
        {R"({"speed": 500})", "/speed", "out of range [0, 100]"},
        {R"({"loot": [{"weight": -1}]})", "/loot/0/weight", "out of range"},
        {R"({"loot": [{"wieght": 1}]})", "/loot/0/wieght", "unknown field \"wieght\""},
        {R"({"sped": 1})", "/sped", "unknown field \"sped\" of TestUnit"},
        // A member's name is escaped in the pointer: '~' as ~0, '/' as ~1.
        {R"({"a/b~c": 1})", "/a~1b~0c", "unknown field \"a/b~c\""},
        {R"({"target": "Unit/Ear"})", "/target", "dangling reference \"Unit/Ear\": no child \"Ear\" under \"Unit\""},
        {R"({"target": "Nobody"})", "/target", "no top-level object named \"Nobody\""},
        {R"({"target": 3})", "/target", "expected an object path"},
        {R"({"buddy": "Unit/Eye/"})", "/buddy", "empty name in the path"},
        {R"({"prefab": {"template": "Ghost"}})", "/prefab", "no template named \"Ghost\""},
        {R"({"recipes": ["Nope"]})", "/recipes/0", "no PoolRecipe named \"Nope\""},
        {R"({"recipes": ["Sparks", "Sparks"]})", "/recipes/1", "listed twice"},
    };
    // Each row gets a library of its own, so an error from one row can't satisfy the check of
    // another.
    for (const BadValue& c : cases) {
        // Crate and Sparks are valid in each row. The row listing "Sparks" twice needs the recipe
        // to exist, so that the repeat is what is reported and not a missing name.
        auto lib = ContentLibrary::LoadFiles(Files({
            {"scenes/Main.json", SceneWithFields(c.fields)},
            {"templates/Crate.json", R"({"name": "Crate"})"},
            {"recipes/Sparks.json", R"({"startingPoolSize": 4, "poolType": "Dynamic", "poolablePrefab": {"template": "Crate"}})"},
        }));
        const std::string pointer = std::string("/objects/0/components/0/fields") + c.pointer;
        EXPECT_TRUE(HasError(*lib, "scenes/Main.json", pointer, c.message))
            << "fields " << c.fields << "\nwanted " << pointer << ": " << c.message << "\ngot:\n" << Dump(lib->errors());
    }
}

// The path "B" does resolve, but buddy needs a TestUnit and B carries only a TestMarker. The error
// has to name the object and the missing component instead of calling the reference dangling.
TEST(FieldCodec, ComponentReferenceToAnObjectWithoutThatComponentIsAnError) {
    auto lib = ContentLibrary::LoadFiles(Files({{"scenes/Main.json", R"({"name": "Main", "objects": [
        {"name": "A", "components": [{"type": "TestUnit", "fields": {"buddy": "B"}}]},
        {"name": "B", "components": [{"type": "TestMarker"}]}]})"}}));
    EXPECT_TRUE(HasError(*lib, "scenes/Main.json", "/objects/0/components/0/fields/buddy", "object 'B' has no TestUnit component"))
        << Dump(lib->errors());
}

// "Bell" exists as an asset of another type, so the message states both types. Compare the "Nope"
// row above, where no asset has the name at all.
TEST(FieldCodec, AssetNameOfTheWrongKindIsAnError) {
    auto lib = ContentLibrary::LoadFiles(Files({
        {"scenes/Main.json", SceneWithFields(R"({"recipes": ["Bell"]})")},
        {"sounds-test/Bell.json", R"({"volume": 0.5})"},
    }));
    EXPECT_TRUE(HasError(*lib, "scenes/Main.json", "/objects/0/components/0/fields/recipes/0", "\"Bell\" is a TestSound, not a PoolRecipe"))
        << Dump(lib->errors());
}

TEST(FieldCodec, SavesWhatItLoads) {
    // The inspector writes fields back with the same declarations; a round trip keeps values.
    TestUnit u;
    u.count = 12;
    u.mood = Mood::Angry;
    u.offset = {1, 2, 3};
    u.corners = {7, 8};
    u.targets.bits = 1u << 6;
    u.falloff = Curve::Linear(0, 0, 2, 4);
    u.flags = {false, true};
    // No library is loaded in this test, so the types are registered here, before the lookup by
    // name that follows.
    RegisterTestTypes();
    const TypeInfo* info = TypeRegistry::Get().Find("TestUnit");
    ASSERT_NE(info, nullptr);
    SaveContext save;
    nlohmann::json out;
    codec::SaveFields(&u, *info, out, save);
    EXPECT_EQ(out["mood"], "Angry");
    // The reference was never set, so there is no object path to write and the value reads as
    // null.
    EXPECT_EQ(out["target"], nullptr);

    // A minimal context for loading without a library. It drops requests to bind references, knows
    // a single layer, and gathers the reports into one string that is printed if the load fails.
    struct Ctx final : LoadContext {
        void RequestRef(RefSource, std::string, std::string, RefBinder) override {}
        // Hero must be 6 to agree with the bit set in u.targets above; another index would bring a
        // mask saved by name back as a different one. A name it doesn't know gives -1.
        int LayerIndex(std::string_view n) const override { return n == "Hero" ? 6 : -1; }
        void Report(const std::string& p, std::string m) override { errors += p + ": " + m + "\n"; }
        std::string errors;
    } ctx;
    // The context above never binds a reference, so the three reference fields are taken out and
    // only plain values make the round trip.
    out.erase("target");
    out.erase("buddy");
    out.erase("prefab");
    // A fresh unit, so the values set on u can only reach it through the JSON.
    TestUnit back;
    EXPECT_TRUE(codec::LoadFields(&back, *info, out, ctx)) << ctx.errors;
    EXPECT_EQ(back.count, 12);
    EXPECT_EQ(back.mood, Mood::Angry);
    EXPECT_EQ(back.offset, u.offset);
    EXPECT_EQ(back.corners, u.corners);
    EXPECT_EQ(back.targets, u.targets);
    EXPECT_EQ(back.falloff, u.falloff);
    EXPECT_EQ(back.flags, u.flags);
}

} // namespace
} // namespace br::test
