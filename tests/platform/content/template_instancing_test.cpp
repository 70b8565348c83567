// Templates instanced in scenes and in other templates: copies, overrides, internal references,
// cycles, and what a live world sees when a scene is instanced into it.
#include "ContentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace br::test {
namespace {

// A guard with a nested eye; the guard's unit looks at its own eye (an internal reference).
const char* kGuard = R"({
  "name": "Guard", "layer": "Enemy",
  "components": [{"type": "TestUnit", "fields": {"speed": 3, "target": "Guard/Head/Eye", "label": "guard"}}],
  "children": [{"name": "Head", "position": [0, 2, 0], "children": [
      {"name": "Eye", "components": [{"type": "TestMarker", "fields": {"tag": 1}}]}]}]
})";

// Finds an object below g. The path starts under g and leaves out its name, as in "Head/Eye",
// whereas a reference in the JSON starts with the root's name, as in "Guard/Head/Eye". Gives null
// when nothing is at the path, so callers that dereference the result rely on the tree having the
// expected shape.
GameObject* Child(GameObject& g, const std::string& path) {
    Transform* t = g.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// Places the same template twice, once as it is and once with overrides, then checks both copies
// and the template. An override's path is relative to the root of the copy: "" is the root itself
// and "Head/Eye" the nested eye.
TEST(TemplateInstancing, EachCopyGetsItsOwnInternalReferencesAndItsOverrides) {
    auto lib = ContentLibrary::LoadFiles(Files({
        {"templates/Guard.json", kGuard},
        {"scenes/Main.json", R"({"name": "Main", "objects": [
            {"template": "Guard", "name": "Left", "position": [-5, 0, 0]},
            {"template": "Guard", "name": "Right", "position": [5, 0, 0], "rotation": [0, 180, 0],
             "overrides": [
                {"path": "", "layer": "Hero", "components": [{"type": "TestUnit", "fields": {"speed": 7, "target": "Left/Head"}}]},
                {"path": "Head/Eye", "active": false, "components": [{"type": "TestMarker", "fields": {"tag": 2}}]}]}
        ]})"},
    }));
    ASSERT_TRUE(lib->ok()) << Dump(lib->errors());
    World world;
    std::string error;
    ASSERT_TRUE(lib->InstantiateScene(0, world, error)) << error;

    GameObject* left = world.Find("Left");
    GameObject* right = world.Find("Right");
    // Both pointers are dereferenced from here on, so a missing copy has to end the test at this
    // point.
    ASSERT_TRUE(left && right);
    auto* l = left->GetComponent<TestUnit>();
    auto* r = right->GetComponent<TestUnit>();
    // The untouched copy: template values, and its reference points into itself.
    EXPECT_EQ(left->layer(), 7);
    EXPECT_FLOAT_EQ(l->speed, 3.0f);
    // The template's text says "Guard/Head/Eye", yet this copy is named Left. The reference has to
    // follow the copied tree, not be looked up again by name in the scene.
    EXPECT_EQ(l->target.get(), Child(*left, "Head/Eye"));
    // The position written beside "template" replaces that of the copy's root. Children keep their
    // local positions, so Head stays 2 above the root, as the next line checks.
    EXPECT_EQ(left->transform().localPosition, glm::vec3(-5, 0, 0));
    EXPECT_EQ(Child(*left, "Head")->transform().localPosition, glm::vec3(0, 2, 0));
    EXPECT_EQ(Child(*left, "Head/Eye")->GetComponent<TestMarker>()->tag, 1);
    // The overridden copy: its own values, a reference into the other copy, the rest untouched.
    EXPECT_EQ(right->layer(), 6);
    // Overrides work field by field: speed goes from 3 to 7, while label isn't listed and keeps
    // the template's "guard".
    EXPECT_FLOAT_EQ(r->speed, 7.0f);
    EXPECT_EQ(r->label, "guard");
    // This reference is written in the scene file, so it is resolved against the scene's objects
    // and may lead out of the copy, here into Left.
    EXPECT_EQ(r->target.get(), Child(*left, "Head"));
    // Asks for the eye's own flag. The override touched the eye alone and not a parent.
    EXPECT_FALSE(Child(*right, "Head/Eye")->activeSelf());
    EXPECT_EQ(Child(*right, "Head/Eye")->GetComponent<TestMarker>()->tag, 2);
    // The template itself is unchanged by the overrides of its copies.
    GameObject* t = lib->FindTemplate("Guard");
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->GetComponent<TestUnit>()->speed, 3.0f);
    // The template's reference still leads into its own tree. Making copies must not pull it over
    // to one of them.
    EXPECT_EQ(t->GetComponent<TestUnit>()->target.get(), Child(*t, "Head/Eye"));
}

// Copies twice over: Squad holds two copies of Guard, and the scene holds two copies of Squad, so
// there are four guards in the world. Each reference must be re-pointed at both levels.
TEST(TemplateInstancing, NestedTemplatesKeepTheirReferencesInEveryCopy) {
    auto lib = ContentLibrary::LoadFiles(Files({
        {"templates/Guard.json", kGuard},
        {"templates/Squad.json", R"({"name": "Squad", "children": [
            {"template": "Guard", "name": "A"},
            {"template": "Guard", "name": "B", "overrides": [{"path": "", "components": [{"type": "TestUnit", "fields": {"buddy": "Squad/A"}}]}]}]})"},
        {"scenes/Main.json", R"({"name": "Main", "objects": [{"template": "Squad", "name": "S1"}, {"template": "Squad", "name": "S2"}]})"},
    }));
    ASSERT_TRUE(lib->ok()) << Dump(lib->errors());
    World world;
    std::string error;
    ASSERT_TRUE(lib->InstantiateScene(0, world, error)) << error;
    for (const char* squad : {"S1", "S2"}) {
        GameObject* s = world.Find(squad);
        ASSERT_NE(s, nullptr);
        GameObject* a = Child(*s, "A");
        GameObject* b = Child(*s, "B");
        // This reference comes from Guard's file and has passed through two copies, Guard to A and
        // then Squad to S1 or S2. It must end at the eye of this very guard.
        EXPECT_EQ(a->GetComponent<TestUnit>()->target.get(), Child(*a, "Head/Eye")) << squad;
        // "Squad/A" is written in Squad's file as an override on B and starts with that template's
        // root name. In S2 it must lead to S2's own A; a reference that wasn't re-pointed would
        // lead to the A of the template or of another squad.
        EXPECT_EQ(b->GetComponent<TestUnit>()->buddy.get(), a->GetComponent<TestUnit>()) << squad;
    }
}

TEST(TemplateInstancing, ReferencesAreBoundBeforeAnyCreationHookRuns) {
    // The unit refers forward to an object declared after it, across top-level objects.
    auto lib = ContentLibrary::LoadFiles(Files({{"scenes/Main.json", R"({"name": "Main", "objects": [
        {"name": "Hunter", "components": [{"type": "TestUnit", "fields": {"target": "Prey"}}]},
        {"name": "Prey"}]})"}}));
    ASSERT_TRUE(lib->ok()) << Dump(lib->errors());
    World world;
    // LoadScene takes an index into this list, so the list has to be set before the load. Main is
    // the only scene and gets index 0.
    world.SetBuildList(lib->SceneEntries());
    int loaded = -1;
    std::string loadedName;
    // Subscribed before the load, as the event is raised during LoadScene and the values are
    // checked right after it returns.
    world.SceneLoaded.Subscribe([&](int index, const std::string& name) {
        loaded = index;
        loadedName = name;
    });
    // The counter is static and shared by all tests in the process. It is reset after the library
    // is loaded, so that the count of 1 below stands for the scene's single unit alone.
    TestUnit::creations = 0;
    ASSERT_TRUE(world.LoadScene(0));
    EXPECT_EQ(world.lastLoadError(), "");
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(loadedName, "Main");
    EXPECT_EQ(TestUnit::creations, 1);
    auto* hunter = world.Find("Hunter")->GetComponent<TestUnit>();
    // Prey comes after Hunter in the file, so the target can only be bound at this time if the
    // objects of the scene exist and their references are set before the first hook runs.
    EXPECT_TRUE(hunter->targetBoundAtCreate);
    EXPECT_EQ(hunter->target.get(), world.Find("Prey"));
    EXPECT_TRUE(world.Find("Hunter")->attached());
}

TEST(TemplateInstancing, AMistakeIsToldOnceAndEachFileThatFailsBecauseOfItInOneLine) {
    // Base has the one mistake; Camp instances it twice and Fort once through Camp. The scene
    // uses all three: one line for Base's mistake, one for each of Camp, Fort and the scene.
    auto lib = ContentLibrary::LoadFiles(Files({
        {"templates/Base.json", R"({"name": "Base", "components": [{"type": "TestUnit", "fields": {"speed": "fast"}}]})"},
        {"templates/Camp.json", R"({"name": "Camp", "children": [{"template": "Base"}, {"template": "Base"}]})"},
        {"templates/Fort.json", R"({"name": "Fort", "children": [{"template": "Camp"}]})"},
        {"templates/Fine.json", R"({"name": "Fine"})"},
        {"scenes/Main.json", R"({"name": "Main", "objects": [
            {"template": "Fine"}, {"template": "Fort"}, {"template": "Camp"}, {"template": "Base"}]})"},
    }));
    const std::vector<ContentError>& errors = lib->errors();
    // The exact count matters as much as the texts. With four errors and each of the four files
    // found below, no file can have a second line.
    ASSERT_EQ(errors.size(), 4u) << Dump(errors);
    // Gives the first error of a file, or null if it has none. The pointer refers into the
    // library's own list, so lib has to outlive its use.
    auto lineOf = [&](const std::string& file) -> const ContentError* {
        for (const ContentError& e : errors)
            if (e.file == file) return &e;
        return nullptr;
    };
    ASSERT_TRUE(lineOf("templates/Base.json"));
    EXPECT_NE(lineOf("templates/Base.json")->message.find("expected a number"), std::string::npos);
    // The one line expected for a file that fails only because of a template it uses.
    struct Case {
        const char* file;
        const char* pointer; ///< the first use
        const char* message;
    };
    // Camp uses Base twice, hence "2 uses here" at the first of them. In the scene, object 0 is
    // Fine and loads, so the line stands at object 1, which is Fort; Camp and Base are the "2
    // others", and that makes 3 uses. Fort's line looks past Camp to the file with the actual
    // mistake.
    const Case cases[] = {
        {"templates/Camp.json", "/children/0/template",
         "template \"Base\" failed to load (2 uses here); caused by the error in templates/Base.json"},
        // Fort names the root of the trouble, not only the template it instances.
        {"templates/Fort.json", "/children/0/template",
         "template \"Camp\" failed to load; caused by the error in templates/Base.json"},
        {"scenes/Main.json", "/objects/1/template",
         "template \"Fort\" failed to load, as did 2 others this file uses (3 uses here); caused by the error in "
         "templates/Base.json"},
    };
    for (const Case& c : cases) {
        const ContentError* e = lineOf(c.file);
        ASSERT_TRUE(e) << c.file << "\n" << Dump(errors);
        // Pointer and message are compared in full here, since the counts and the named cause are
        // what is being tested.
        EXPECT_EQ(e->pointer, c.pointer) << c.file;
        EXPECT_EQ(e->message, c.message) << c.file;
        // The flag tells errors that merely follow from another file's from the mistake itself,
        // which is checked to be without it after the loop.
        EXPECT_TRUE(e->dependant) << c.file;
    }
    EXPECT_FALSE(lineOf("templates/Base.json")->dependant);
    // A failure stays with the templates that depend on it: Fine loads beside the broken ones,
    // while Fort can't be found at all.
    EXPECT_NE(lib->FindTemplate("Fine"), nullptr);
    EXPECT_EQ(lib->FindTemplate("Fort"), nullptr);
}

// Covers a cycle through two files, with one link nested a level deeper, and a template that
// instances itself. The scene isn't on a cycle, but fails because it uses A.
TEST(TemplateInstancing, InstancingCycleIsAnErrorInEveryFileOnIt) {
    auto lib = ContentLibrary::LoadFiles(Files({
        {"templates/A.json", R"({"name": "A", "children": [{"template": "B"}]})"},
        {"templates/B.json", R"({"name": "B", "children": [{"name": "x", "children": [{"template": "A"}]}]})"},
        {"templates/Self.json", R"({"name": "Self", "children": [{"template": "Self"}]})"},
        {"scenes/Main.json", R"({"name": "Main", "objects": [{"template": "A"}]})"},
    }));
    // The cycle is reported at the link that closes it. Going from A into B, that is the use of A
    // inside B, and the message lists the whole way round. A's own file then gets the error that B
    // failed to load.
    EXPECT_TRUE(HasError(*lib, "templates/B.json", "/children/0/children/0/template", "template instancing cycle: A -> B -> A"))
        << Dump(lib->errors());
    EXPECT_TRUE(HasError(*lib, "templates/A.json", "/children/0/template", "template \"B\" failed to load"));
    EXPECT_TRUE(HasError(*lib, "templates/Self.json", "/children/0/template", "cycle: Self -> Self"));
    EXPECT_TRUE(HasError(*lib, "scenes/Main.json", "/objects/0/template", "template \"A\" failed to load"));
    EXPECT_EQ(lib->FindTemplate("A"), nullptr);
    World world;
    std::string error;
    EXPECT_FALSE(lib->InstantiateScene(0, world, error));
    // The reason for refusing the scene gives file and pointer joined by a colon, so it can be
    // found in the content.
    EXPECT_NE(error.find("scenes/Main.json:/objects/0/template"), std::string::npos) << error;
    // A refused scene must leave nothing half built in the world.
    EXPECT_EQ(world.objectCount(), 0u);
}

// Egg and Hen name each other through reference fields, which copy nothing, so there is no endless
// nesting as there is with "template" on a child.
TEST(TemplateInstancing, TemplatesMayReferToEachOtherWithoutInstancing) {
    // A reference to a template is not a copy: two templates naming each other is fine.
    auto lib = ContentLibrary::LoadFiles(Files({
        {"templates/Egg.json", R"({"name": "Egg", "components": [{"type": "TestUnit", "fields": {"prefab": {"template": "Hen"}, "buddy": {"template": "Hen"}}}]})"},
        {"templates/Hen.json", R"({"name": "Hen", "components": [{"type": "TestUnit", "fields": {"prefab": {"template": "Egg"}}}]})"},
        {"scenes/Main.json", R"({"name": "Main", "objects": [{"template": "Egg"}]})"},
    }));
    ASSERT_TRUE(lib->ok()) << Dump(lib->errors());
    GameObject* hen = lib->FindTemplate("Hen");
    GameObject* egg = lib->FindTemplate("Egg");
    EXPECT_EQ(egg->GetComponent<TestUnit>()->prefab.get(), hen);
    // A component field may name a template too. It is then bound to the component of its type on
    // the template's root, here Hen's TestUnit.
    EXPECT_EQ(egg->GetComponent<TestUnit>()->buddy.get(), hen->GetComponent<TestUnit>());
    EXPECT_EQ(hen->GetComponent<TestUnit>()->prefab.get(), egg);
    // A live copy of Egg still names the Hen template, not anything in the live world.
    World world;
    std::string error;
    ASSERT_TRUE(lib->InstantiateScene(0, world, error));
    // Only references into the copied tree are re-pointed. Hen lies outside Egg's tree, so the
    // copy keeps the template's pointer.
    EXPECT_EQ(world.Find("Egg")->GetComponent<TestUnit>()->prefab.get(), hen);
}

// One faulty scene and its expected error. Unlike BadValue, the text is the whole scene file and
// the pointer starts at its root, with "" standing for the document itself.
struct BadTree {
    const char* scene;
    const char* pointer;
    const char* message;
};

TEST(TemplateInstancing, ReportsBadTreesAtTheirPointers) {
    // In the rows on Guard, "Head" exists but has no TestUnit, because the unit sits on the root.
    // An object overridden twice is reported at the second entry. Two top-level objects may bear
    // the name A; the error comes at the reference to "A", which can't tell them apart.
    const BadTree cases[] = {
        {R"({"name": "Main", "objects": [{"name": "A", "components": [{"type": "Teleporter"}]}]})",
         "/objects/0/components/0/type", "unknown component type \"Teleporter\""},
        {R"({"name": "Main", "objects": [{"name": "A", "colour": "red"}]})", "/objects/0/colour", "unknown key \"colour\""},
        {R"({"name": "Main", "objects": [{"layer": 2}]})", "/objects/0", "missing \"name\""},
        {R"({"name": "Main", "objects": [{"name": "A", "layer": "Sky"}]})", "/objects/0/layer", "unknown layer"},
        {R"({"name": "Main", "objects": [{"name": "A", "layer": 32}]})", "/objects/0/layer", "out of range [0, 31]"},
        {R"({"name": "Main", "objects": [{"template": "Guard", "overrides": [{"path": "Head/Nose", "active": false}]}]})",
         "/objects/0/overrides/0/path", "no object \"Head/Nose\" in the copy"},
        {R"({"name": "Main", "objects": [{"template": "Guard", "overrides": [{"path": "Head", "components": [{"type": "TestUnit", "fields": {"speed": 1}}]}]}]})",
         "/objects/0/overrides/0/components/0/type", "object \"Head\" has no TestUnit component"},
        {R"({"name": "Main", "objects": [{"template": "Guard", "overrides": [{"path": "", "components": [{"type": "TestUnit", "fields": {"speeed": 1}}]}]}]})",
         "/objects/0/overrides/0/components/0/fields/speeed", "unknown field"},
        {R"({"name": "Main", "objects": [{"template": "Guard", "overrides": [{"path": "Head"}, {"path": "Head", "active": false}]}]})",
         "/objects/0/overrides/1/path", "overridden twice"},
        {R"({"name": "Main", "objects": [{"template": "Guardian"}]})", "/objects/0/template", "no template named \"Guardian\""},
        {R"({"name": "Main", "objects": [{"name": "A"}, {"name": "A"},
            {"name": "B", "components": [{"type": "TestUnit", "fields": {"target": "A"}}]}]})",
         "/objects/2/components/0/fields/target", "ambiguous: 2 objects named \"A\""},
        {R"({"objects": []})", "", "missing \"name\""},
        {R"({"name": "Main", "objects": {}})", "/objects", "expected an array"},
        {R"([1, 2])", "", "expected a scene"},
    };
    for (const BadTree& c : cases) {
        // Guard is loaded for each row, so that the override rows get past the template lookup and
        // fail on the override itself.
        auto lib = ContentLibrary::LoadFiles(Files({{"templates/Guard.json", kGuard}, {"scenes/Main.json", c.scene}}));
        EXPECT_TRUE(HasError(*lib, "scenes/Main.json", c.pointer, c.message))
            << c.scene << "\nwanted " << c.pointer << ": " << c.message << "\ngot:\n" << Dump(lib->errors());
        World world;
        std::string error;
        // Any of these errors must also keep the scene from being instanced, even where the file
        // isn't an object at all, as with [1, 2].
        EXPECT_FALSE(lib->InstantiateScene(0, world, error)) << c.scene;
    }
}

// Reading goes on after a mistake, within a component, from object to object and down into
// children, so an author sees all of them in one run.
TEST(TemplateInstancing, CollectsEveryErrorOfAFile) {
    auto lib = ContentLibrary::LoadFiles(Files({{"scenes/Main.json", R"({"name": "Main", "objects": [
        {"name": "A", "components": [{"type": "TestUnit", "fields": {"speed": "fast", "count": 0.5, "target": "Nowhere"}}]},
        {"name": "B", "components": [{"type": "Nope"}], "children": [{"name": "C", "active": "yes"}]}]})"}}));
    const char* f = "scenes/Main.json";
    EXPECT_TRUE(HasError(*lib, f, "/objects/0/components/0/fields/speed", "expected a number"));
    EXPECT_TRUE(HasError(*lib, f, "/objects/0/components/0/fields/count", "expected an integer"));
    EXPECT_TRUE(HasError(*lib, f, "/objects/0/components/0/fields/target", "dangling reference"));
    EXPECT_TRUE(HasError(*lib, f, "/objects/1/components/0/type", "unknown component type"));
    EXPECT_TRUE(HasError(*lib, f, "/objects/1/children/0/active", "expected true or false"));
    // Three bad fields on A, the unknown type on B and the bad flag on C make five. The exact
    // count shows that no mistake is told twice and that none brings further errors with it.
    EXPECT_EQ(lib->errors().size(), 5u) << Dump(lib->errors());
}

TEST(TemplateInstancing, AChainOfInstancesDeeperThanTheBoundIsAnErrorNotAStackOverflow) {
    // 8,000 templates, each instancing the next, once in the order the loader builds them (each
    // build would recurse into the next) and once reversed (every build is flat, but the copies'
    // trees would be 8,000 deep).
    constexpr int kChain = 8000;
    // The number is padded to five digits so that sorting by name is sorting by number: T00009
    // comes before T00010, while unpadded T9 would come after T10.
    const auto name = [](int i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "T%05d", i);
        return std::string(buf);
    };
    for (const bool forwards : {true, false}) {
        ContentFiles files = Files({});
        for (int i = 0; i < kChain; ++i) {
            // Forwards, T00000 instances T00001 and so on up to T07999. Backwards, T07999
            // instances T07998 and so on down to T00000. The template at the end of the chain has
            // no children.
            const int next = forwards ? i + 1 : i - 1;
            const bool last = next < 0 || next >= kChain;
            files["templates/" + name(i) + ".json"] =
                R"({"name": ")" + name(i) + R"(")" +
                (last ? std::string() : R"(, "children": [{"template": ")" + name(next) + R"("}])") + "}";
        }
        // The template whose chain runs through all the others, so the scene asks for the full
        // depth in either direction.
        const std::string top = forwards ? name(0) : name(kChain - 1);
        files["scenes/Main.json"] = R"({"name": "Main", "objects": [{"template": ")" + top + R"("}]})";
        auto lib = ContentLibrary::LoadFiles(files);
        bool named = false;
        // One error has to state the bound and also show part of the chain, for which " -> " is
        // the sign. The failure text is cut to 2000 characters, as a chain this long can produce a
        // great many errors.
        for (const ContentError& e : lib->errors())
            named = named || (e.message.find("templates instance each other more than 32 deep") != std::string::npos &&
                              e.message.find(" -> ") != std::string::npos);
        EXPECT_TRUE(named) << (forwards ? "forwards" : "backwards") << "\n" << Dump(lib->errors()).substr(0, 2000);
        World world;
        std::string error;
        // The scene must be refused, but templates near the end of the chain are still usable:
        // forwards T07980 heads a chain of 20 and backwards T00020 one of 21, both below 32.
        EXPECT_FALSE(lib->InstantiateScene(0, world, error));
        // A chain within the bound still loads.
        EXPECT_NE(lib->FindTemplate(forwards ? name(kChain - 20) : name(20)), nullptr);
    }
}

} // namespace
} // namespace br::test
