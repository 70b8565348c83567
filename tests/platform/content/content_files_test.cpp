// Whole-folder concerns: project settings, the build list, malformed files, paths that leave the
// content folder, asset kinds and the errors that cross files.
#include "ContentTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace br::test {
namespace {

// The clean scene shared by the tests whose subject is some other file. Its layer must be one that
// ProjectJson names, or those tests would see an extra error.
const char* kMain = R"({"name": "Main", "objects": [{"name": "Ground", "layer": "Ground"}]})";

TEST(ContentFiles, ReadsProjectSettings) {
    // The build list runs against the alphabetical order of the paths, so the index checks below
    // show that scene order comes from the list.
    auto lib = ContentLibrary::LoadFiles(Files({{"scenes/Main.json", kMain}, {"scenes/Other.json", R"({"name": "Other", "objects": []})"}},
                                               {"scenes/Other.json", "scenes/Main.json"}));
    ASSERT_TRUE(lib->ok()) << Dump(lib->errors());
    const ProjectSettings& p = lib->project();
    EXPECT_EQ(p.LayerIndex("Hero"), 6);
    EXPECT_EQ(p.LayerIndex("Nope"), -1);
    EXPECT_TRUE(p.LayersCollide(6, 7));
    EXPECT_TRUE(p.LayersCollide(7, 6)); // symmetric though written once
    EXPECT_TRUE(p.LayersCollide(3, 6));
    // Only pairs that are written down collide. The project lists Hero with Enemy and Ground, so
    // Enemy against Enemy stays off.
    EXPECT_FALSE(p.LayersCollide(7, 7));
    EXPECT_EQ(p.tweenCapacity, 1000);
    EXPECT_EQ(p.sequenceCapacity, 500);
    ASSERT_EQ(p.buildList.size(), 2u);
    EXPECT_EQ(p.buildList[0].name, "Other");
    EXPECT_EQ(p.buildList[1].file, "scenes/Main.json");
    auto entries = lib->SceneEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "Main");

    World world;
    world.SetBuildList(entries);
    // Scene numbers are positions in the build list, so 1 is Main here. Loading 0 afterwards
    // replaces it, which is why Ground can no longer be found.
    ASSERT_TRUE(world.LoadScene(1));
    EXPECT_NE(world.Find("Ground"), nullptr);
    EXPECT_EQ(world.Find("Ground")->layer(), 3);
    ASSERT_TRUE(world.LoadScene(0));
    EXPECT_EQ(world.Find("Ground"), nullptr);
    EXPECT_EQ(world.activeSceneName(), "Other");
}

struct BadProject {
    const char* edit; // a JSON merge patch applied to the valid project
    const char* pointer;
    const char* message;
};

TEST(ContentFiles, ReportsBadProjectSettings) {
    // A missing member has no position of its own, so it is reported at the object that should
    // hold it: "/tweens" for sequenceCapacity, and the empty root pointer for tweens itself.
    const BadProject cases[] = {
        {R"({"buildList": ["scenes/Main.json", "scenes/Missing.json"]})", "/buildList/1", "build list names a missing scene"},
        {R"({"buildList": ["../outside.json"]})", "/buildList/0", "leaves or wanders the content folder"},
        {R"({"buildList": ["/etc/passwd"]})", "/buildList/0", "must be relative to the content folder"},
        {R"({"buildList": ["scenes/./Main.json"]})", "/buildList/0", "leaves or wanders"},
        {R"({"buildList": ["templates/T.json"]})", "/buildList/0", "is not a scene"},
        {R"({"buildList": []})", "/buildList", "the build list is empty"},
        {R"({"layers": ["Default"]})", "/layers", "expected an array of 32 layer names"},
        {R"({"collisions": {"Hero": ["Ghosts"]}})", "/collisions/Hero/0", "unknown layer \"Ghosts\""},
        {R"({"collisions": {"Ghosts": []}})", "/collisions/Ghosts", "unknown layer"},
        {R"({"tweens": {"capacity": -1, "sequenceCapacity": 500}})", "/tweens/capacity", "out of range"},
        {R"({"tweens": {"sequenceCapacity": null}})", "/tweens", "missing \"sequenceCapacity\""},
        {R"({"tweens": null})", "", "missing \"tweens\""},
        {R"({"extra": 1})", "/extra", "unknown key \"extra\""},
    };
    for (const BadProject& c : cases) {
        nlohmann::json project = nlohmann::json::parse(ProjectJson());
        // A merge patch merges objects member by member, replaces arrays whole and deletes a
        // member whose value is null. So {"tweens": {"sequenceCapacity": null}} leaves tweens with
        // its capacity of 1000 alone, while a patched buildList keeps nothing of the old list.
        project.merge_patch(nlohmann::json::parse(c.edit));
        // T.json is present so that the build list entry naming it is refused for its kind and not
        // for being absent.
        auto lib = ContentLibrary::LoadFiles(Files({{"project.json", project.dump()}, {"scenes/Main.json", kMain},
                                                    {"templates/T.json", R"({"name": "T"})"}}));
        EXPECT_TRUE(HasError(*lib, "project.json", c.pointer, c.message))
            << c.edit << "\nwanted " << c.pointer << ": " << c.message << "\ngot:\n" << Dump(lib->errors());
    }
}

TEST(ContentFiles, DuplicateLayerNamesAreAnError) {
    nlohmann::json project = nlohmann::json::parse(ProjectJson());
    // ProjectJson leaves slot 9 empty and has Hero at 6, so the error belongs to the later of the
    // two slots. Empty names may repeat, as they do in the unedited project.
    project["layers"][9] = "Hero";
    auto lib = ContentLibrary::LoadFiles(Files({{"project.json", project.dump()}, {"scenes/Main.json", kMain}}));
    EXPECT_TRUE(HasError(*lib, "project.json", "/layers/9", "layer name \"Hero\" is used twice")) << Dump(lib->errors());
}

TEST(ContentFiles, MalformedJsonGivesLineAndColumn) {
    // The third line is two spaces, "objects" with its quotes in columns 3 to 11, a colon, a
    // space, the bracket in 14 and the stray comma in 15, the column expected below.
    auto lib = ContentLibrary::LoadFiles(Files({{"scenes/Main.json", "{\n  \"name\": \"Main\",\n  \"objects\": [,]\n}"}}));
    // The build list names this scene too, yet a file that is there but cannot be parsed is not
    // reported a second time as missing.
    ASSERT_EQ(lib->errors().size(), 1u) << Dump(lib->errors());
    const ContentError& e = lib->errors()[0];
    EXPECT_EQ(e.file, "scenes/Main.json");
    EXPECT_EQ(e.pointer, "");
    EXPECT_NE(e.message.find("malformed JSON at line 3, column 15"), std::string::npos) << e.message;
    // The scene that failed refuses to load, with the reason.
    World world;
    std::string error;
    EXPECT_FALSE(lib->InstantiateScene(0, world, error));
    EXPECT_NE(error.find("malformed JSON"), std::string::npos) << error;
}

TEST(ContentFiles, HostileNestingIsRefusedNotRecursedInto) {
    // The brackets are never closed, so the text is malformed as well. Expecting the nesting
    // message shows that the depth limit stops the reader before it gets to the end; a reader that
    // recursed once per bracket could exhaust the stack.
    std::string deep(100000, '[');
    auto lib = ContentLibrary::LoadFiles(Files({{"scenes/Main.json", kMain}, {"templates/Deep.json", deep}}));
    EXPECT_TRUE(HasError(*lib, "templates/Deep.json", "", "nest deeper than")) << Dump(lib->errors());
}

TEST(ContentFiles, FilesNoKindReadsAreErrors) {
    auto lib = ContentLibrary::LoadFiles(Files({{"scenes/Main.json", kMain}, {"sprits/Coin.json", "{}"}, {"stray.json", "{}"},
                                                {"notes.txt", "not json, ignored"}}));
    EXPECT_TRUE(HasError(*lib, "sprits/Coin.json", "", "no asset kind reads the folder \"sprits\""));
    EXPECT_TRUE(HasError(*lib, "stray.json", "", "only project.json"));
    // The count also covers notes.txt: a file without the .json extension adds no error.
    EXPECT_EQ(lib->errors().size(), 2u) << Dump(lib->errors());
}

TEST(ContentFiles, AssetsReferToEachOtherAndFailuresSpreadToTheirUsers) {
    // Bell and Gong name each other, so neither could be completed first if references had to be
    // resolved while parsing. The other pair separates a sound with its own error from one whose
    // only fault is what it refers to.
    auto lib = ContentLibrary::LoadFiles(Files({
        {"sounds-test/Bell.json", R"({"volume": 0.5, "fallback": "Gong"})"},
        {"sounds-test/Gong.json", R"({"volume": 0.25, "fallback": "Bell"})"},
        {"sounds-test/Broken.json", R"({"volume": "loud"})"},
        {"sounds-test/UsesBroken.json", R"({"fallback": "Broken"})"},
        {"scenes/Main.json", kMain},
    }));
    EXPECT_TRUE(HasError(*lib, "sounds-test/Broken.json", "/volume", "expected a number"));
    EXPECT_TRUE(HasError(*lib, "sounds-test/UsesBroken.json", "/fallback", "\"Broken\" failed to load")) << Dump(lib->errors());
    auto* bell = lib->Find<TestSound>("sounds-test", "Bell");
    auto* gong = lib->Find<TestSound>("sounds-test", "Gong");
    ASSERT_TRUE(bell && gong);
    EXPECT_EQ(bell->fallback.get(), gong);
    EXPECT_EQ(gong->fallback.get(), bell);
    EXPECT_EQ(bell->name(), "Bell");
    EXPECT_EQ(bell->file(), "sounds-test/Bell.json");
    // The parser returns a sound for Broken in spite of the bad volume, so its absence here comes
    // from the recorded error.
    EXPECT_EQ(lib->Find<TestSound>("sounds-test", "Broken"), nullptr);
    EXPECT_EQ(lib->Find<TestSound>("sounds-test", "UsesBroken"), nullptr);
}

TEST(ContentFiles, SceneThatUsesABrokenTemplateDoesNotLoad) {
    // The template's own error is reported once, in its file; the scene refuses with it.
    auto lib = ContentLibrary::LoadFiles(Files({
        {"templates/Bad.json", R"({"name": "Bad", "components": [{"type": "TestUnit", "fields": {"speed": "x"}}]})"},
        {"templates/Holder.json", R"({"name": "Holder", "components": [{"type": "TestUnit", "fields": {"prefab": {"template": "Bad"}}}]})"},
        {"scenes/Main.json", R"({"name": "Main", "objects": [{"template": "Holder"}]})"},
    }));
    EXPECT_TRUE(HasError(*lib, "templates/Bad.json", "/components/0/fields/speed", "expected a number")) << Dump(lib->errors());
    // Holder's own text is valid. It fails because its prefab field names Bad, and the scene fails
    // in turn because it instances Holder, two steps from the actual error.
    EXPECT_EQ(lib->FindTemplate("Holder"), nullptr);
    World world;
    std::string error;
    EXPECT_FALSE(lib->InstantiateScene(0, world, error));
    // A refused scene must leave the world as it was, with no objects from a partial build.
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST(ContentFiles, RecipesAreOnePoolEach) {
    auto lib = ContentLibrary::LoadFiles(Files({
        {"templates/Spark.json", R"({"name": "Spark"})"},
        {"recipes/A.json", R"({"startingPoolSize": 3, "poolType": "Dynamic", "poolablePrefab": {"template": "Spark"}})"},
        {"recipes/B.json", R"({"startingPoolSize": 3, "poolType": "Dynamic", "poolablePrefab": {"template": "Spark"}})"},
        {"recipes/NoPrefab.json", R"({"startingPoolSize": 3, "poolType": "Static", "poolablePrefab": null})"},
        {"recipes/Partial.json", R"({"poolType": "Sometimes"})"},
        {"scenes/Main.json", kMain},
    }));
    auto* a = lib->Find<PoolRecipe>("recipes", "A");
    auto* b = lib->Find<PoolRecipe>("recipes", "B");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b); // equal fields, two assets: two pools
    EXPECT_EQ(a->poolType, PoolType::Dynamic);
    // A template reference is bound to the library's own template object, so comparing addresses
    // is enough.
    EXPECT_EQ(a->poolablePrefab.get(), lib->FindTemplate("Spark"));
    EXPECT_TRUE(HasError(*lib, "recipes/NoPrefab.json", "/poolablePrefab", "a recipe needs a template"));
    EXPECT_TRUE(HasError(*lib, "recipes/Partial.json", "/poolType", "unknown member \"Sometimes\""));
    // Partial yields two errors from one load: the bad poolType does not stop the check for
    // missing members.
    EXPECT_TRUE(HasError(*lib, "recipes/Partial.json", "", "missing \"startingPoolSize\"")) << Dump(lib->errors());
}

TEST(ContentFiles, LinksLeavingTheContentFolderAreRefused) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("br_content_link_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Clears what an interrupted run may have left under the same name; create_symlink throws if
    // the link already exists.
    fs::remove_all(root);
    fs::create_directories(root / "content" / "scenes");
    fs::create_directories(root / "elsewhere");
    // This folder is read from disk and does not pass through Files, so the types have to be
    // registered here.
    RegisterTestTypes();
    std::ofstream(root / "content" / "project.json") << ProjectJson();
    std::ofstream(root / "content" / "scenes" / "Main.json") << kMain;
    std::ofstream(root / "elsewhere" / "Secret.json") << R"({"name": "Secret", "objects": []})";
    // The link has an ordinary path inside scenes and its target is a valid scene. Only the place
    // it resolves to, a sibling of the content folder, can cause the error.
    fs::create_symlink(root / "elsewhere" / "Secret.json", root / "content" / "scenes" / "Secret.json");
    auto lib = ContentLibrary::Load(root / "content");
    EXPECT_TRUE(HasError(*lib, "scenes/Secret.json", "", "leads outside the content folder")) << Dump(lib->errors());
    EXPECT_EQ(lib->errors().size(), 1u) << Dump(lib->errors());
    // A folder that does not exist comes back as a single error in the list, not as an exception.
    auto missing = ValidateContent(root / "nothing-here");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].message.find("not a content folder"), std::string::npos);
    fs::remove_all(root);
}

TEST(ContentFiles, AFileLargerThanTheLimitIsAnErrorNamingIt) {
    // A 300 MB file used to take over a gigabyte to parse; one past the limit is refused unread.
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("br_content_big_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    RegisterTestTypes();
    std::ofstream(root / "project.json") << ProjectJson();
    std::ofstream(root / "scenes" / "Main.json") << kMain;
    {
        // The inner block closes the stream before the load. Otherwise the end of the file could
        // still sit in the buffer and the size on disk would be too small.
        std::ofstream big(root / "scenes" / "Big.json");
        // The padding alone is kMaxFileBytes long, so the text around it takes the file just past
        // the limit. Spaces inside an array are legal JSON, which leaves size as the only reason
        // to refuse it.
        big << R"({"name": "Big", "objects": [)" << std::string(ContentLibrary::kMaxFileBytes, ' ') << "]}";
    }
    auto lib = ContentLibrary::Load(root);
    EXPECT_TRUE(HasError(*lib, "scenes/Big.json", "", "larger than 16 MB")) << Dump(lib->errors());
    EXPECT_EQ(lib->errors().size(), 1u) << Dump(lib->errors());
    fs::remove_all(root);
}

TEST(ContentFiles, ARecipeWithAnErrorThatNamesATemplateLeavesNothingBehind) {
    // The recipe's reference to its template is queued before its error is found; the recipe is
    // then thrown away, and binding the reference later wrote into freed memory.
    struct Case {
        const char* recipe;
        const char* pointer;
        const char* message;
    };
    // Each recipe names Spark, so each has a reference to queue, and each fails differently: a
    // value out of range, a missing member, an unknown key. The empty message in the first accepts
    // any wording at that pointer.
    const Case cases[] = {
        {R"({"startingPoolSize": -1, "poolType": "Dynamic", "poolablePrefab": {"template": "Spark"}})", "/startingPoolSize", ""},
        {R"({"startingPoolSize": 3, "poolablePrefab": {"template": "Spark"}})", "", "missing \"poolType\""},
        {R"({"startingPoolSize": 3, "poolType": "Dynamic", "poolablePrefab": {"template": "Spark"}, "colour": 1})", "/colour", "unknown"},
    };
    for (const Case& c : cases) {
        auto lib = ContentLibrary::LoadFiles(Files({
            {"templates/Spark.json", R"({"name": "Spark"})"},
            {"recipes/Bad.json", c.recipe},
            {"scenes/Main.json", kMain},
        }));
        EXPECT_TRUE(HasError(*lib, "recipes/Bad.json", c.pointer, c.message)) << c.recipe << "\n" << Dump(lib->errors());
        EXPECT_EQ(lib->Find<PoolRecipe>("recipes", "Bad"), nullptr);
        // Failure spreads from an asset to those that use it, not the other way: Spark stays
        // loaded though the recipe naming it is gone.
        EXPECT_NE(lib->FindTemplate("Spark"), nullptr);
    }
}

// A folder laid over a base: its files replace the base's at the same path, its project members
// replace the base's one by one, and a chain that loops or a base that is not there is one error.
TEST(ContentFiles, AFolderNamingABaseIsReadOverIt) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("br_content_base_" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* d : {"base/scenes", "base/templates", "over/scenes", "loop"}) fs::create_directories(root / d);
    std::ofstream(root / "base" / "project.json") << ProjectJson({"scenes/Main.json", "scenes/Other.json"});
    std::ofstream(root / "base" / "scenes" / "Main.json") << kMain;
    std::ofstream(root / "base" / "scenes" / "Other.json") << R"({"name": "Other", "objects": [{"template": "T"}]})";
    std::ofstream(root / "base" / "templates" / "T.json") << R"({"name": "T"})";
    // The base path is taken relative to the folder that names it, so "../base" is the sibling
    // created above. Layers and build list are left out here and must come from the base.
    std::ofstream(root / "over" / "project.json") << R"({"base": "../base", "tweens": {"capacity": 7, "sequenceCapacity": 3}})";
    // Template T exists only in the base, so this scene loads only if references are resolved over
    // the combined files.
    std::ofstream(root / "over" / "scenes" / "Main.json") << R"({"name": "Showcase", "objects": [{"template": "T"}]})";

    auto lib = ContentLibrary::Load(root / "over");
    ASSERT_TRUE(lib->ok()) << Dump(lib->errors());
    // Both entries come from the base's build list; the scene names below tell which folder
    // supplied each file.
    ASSERT_EQ(lib->project().buildList.size(), 2u);
    EXPECT_EQ(lib->project().buildList[0].name, "Showcase"); // the folder's own scene at the base's path
    EXPECT_EQ(lib->project().buildList[1].name, "Other");    // the base's, kept
    EXPECT_EQ(lib->project().tweenCapacity, 7);
    EXPECT_EQ(lib->project().LayerIndex("Hero"), 6);         // the base's layers, kept
    EXPECT_NE(lib->FindTemplate("T"), nullptr);

    struct Case {
        const char* base; // the over folder's "base"
        const char* message;
    };
    // Each base is pasted into the project as raw JSON, so the strings carry their own quotes and
    // the bare 3 arrives as a number.
    const Case cases[] = {
        {R"("../nowhere")", "not a content folder"},
        {R"("../loop")", "stack more than"}, // loop names itself
        {"3", "expected the path of a content folder"},
    };
    // "." resolves to loop itself, so following the chain would never end; the limit on stacked
    // folders turns it into an error.
    std::ofstream(root / "loop" / "project.json") << R"({"base": "."})";
    for (const Case& c : cases) {
        // Opening the stream truncates the file, so each case replaces the project.json of the one
        // before. The temporary closes at the end of the statement, before ReadFolder opens the
        // file.
        std::ofstream(root / "over" / "project.json") << std::string(R"({"base": )") + c.base + "}";
        std::vector<ContentError> errors;
        // A bad base is found while the folders are being gathered, so the returned files are not
        // needed and no library is built.
        ContentLibrary::ReadFolder(root / "over", errors);
        // Searches the whole printed error, file and pointer included, so a case fixes the wording
        // but not the place.
        const bool found = std::any_of(errors.begin(), errors.end(), [&](const ContentError& e) {
            return e.ToString().find(c.message) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.base << "\n" << Dump(errors);
    }
    fs::remove_all(root);
}

} // namespace
} // namespace br::test
