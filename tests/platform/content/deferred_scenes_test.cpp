// A load of files that this program already loaded without an error builds scenes only when they
// are first wanted; every other load checks every file, and only a clean one is remembered.
#include "ContentTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace br::test {
namespace {

namespace fs = std::filesystem;

// Main instances a template and points into itself; Other names itself after its objects, so its
// name cannot be read from the head of the file alone.
ContentFiles Game() {
    return Files({{"templates/Crate.json", R"({"name": "Crate", "components": [{"type": "TestUnit", "fields": {"count": 3}}]})"},
                  {"scenes/Main.json", R"({"name": "Main", "objects": [
                        {"name": "Ground", "layer": "Ground"},
                        {"name": "Box", "template": "Crate"},
                        {"name": "Scout", "components": [{"type": "TestUnit", "fields": {"target": "Ground"}}]}]})"},
                  {"scenes/Other.json", R"({"objects": [{"name": "Lone"}], "name": "Other"})"}},
                 {"scenes/Main.json", "scenes/Other.json"});
}

struct DeferredScenes : ::testing::Test {
    fs::path cache;
    void SetUp() override {
        RegisterTestTypes();
        cache = fs::temp_directory_path() / ("bannerroad-deferred-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(cache);
    }
    void TearDown() override { fs::remove_all(cache); }
    std::unique_ptr<ContentLibrary> Load(const ContentFiles& files) {
        return ContentLibrary::LoadFiles(files, {.cacheFolder = cache, .deferKnownGoodScenes = true});
    }
};

/// What a scene instances into a live world, as names and the fields the fixture sets.
std::string Played(const ContentLibrary& lib, int index) {
    World world;
    std::string error;
    if (!lib.InstantiateScene(index, world, error)) return "refused: " + error;
    std::string out;
    std::vector<GameObject*> roots;
    world.RootObjects(roots);
    for (GameObject* g : roots) {
        out += g->name + "(layer " + std::to_string(g->layer()) + ")";
        if (const auto* u = g->GetComponent<TestUnit>())
            out += " count " + std::to_string(u->count) + (u->target ? " -> " + u->target->name : "");
        out += "; ";
    }
    return out;
}

TEST_F(DeferredScenes, AKnownCleanLoadBuildsEachSceneWhenFirstWantedAndPlaysTheSame) {
    const auto checked = Load(Game());
    ASSERT_TRUE(checked->ok()) << Dump(checked->errors());
    EXPECT_EQ(checked->deferredSceneCount(), 0) << "files never seen are checked whole";

    const auto known = Load(Game());
    ASSERT_TRUE(known->ok()) << Dump(known->errors());
    ASSERT_EQ(known->deferredSceneCount(), 2) << "this program must carry a build id (the linker's --build-id)";
    const auto entries = known->SceneEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Main");
    EXPECT_EQ(entries[1].name, "Other");
    EXPECT_EQ(known->project().buildList[1].name, "Other");

    EXPECT_EQ(Played(*known, 1), Played(*checked, 1));
    EXPECT_EQ(known->deferredSceneCount(), 1);
    ASSERT_NE(known->SceneRoots(0), nullptr);
    EXPECT_EQ(known->deferredSceneCount(), 0);
    EXPECT_EQ(Played(*known, 0), Played(*checked, 0));
    EXPECT_EQ(Played(*known, 0), "Ground(layer 3); Box(layer 0) count 3; Scout(layer 0) count 0 -> Ground; ");
    EXPECT_TRUE(known->ok());
}

TEST_F(DeferredScenes, AnythingNotSeenCleanBeforeIsCheckedWhole) {
    ASSERT_TRUE(Load(Game())->ok()); // remembered
    const struct {
        const char* what;
        ContentFiles files;
        bool defer;
    } cases[] = {
        {"the same files", Game(), true},
        {"a file edited", [] { auto f = Game(); f["scenes/Other.json"] += " "; return f; }(), false},
        {"a file added", [] { auto f = Game(); f["templates/Extra.json"] = R"({"name": "Extra"})"; return f; }(), false},
        {"a file removed", [] { auto f = Game(); f.erase("templates/Crate.json"); return f; }(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.files)->deferredSceneCount() > 0, c.defer);
    }
    // Without the option, or without a cache folder to remember in, everything is checked.
    EXPECT_EQ(ContentLibrary::LoadFiles(Game(), {.cacheFolder = cache})->deferredSceneCount(), 0);
    EXPECT_EQ(ContentLibrary::LoadFiles(Game(), {.deferKnownGoodScenes = true})->deferredSceneCount(), 0);
}

TEST_F(DeferredScenes, ALoadWithAnErrorIsNeverRememberedAndKeepsReportingIt) {
    ContentFiles files = Game();
    files["scenes/Other.json"] = R"({"name": "Other", "objects": [{"name": "Lone", "layer": "Nowhere"}]})";
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        const auto lib = Load(files);
        EXPECT_EQ(lib->deferredSceneCount(), 0);
        EXPECT_TRUE(HasError(*lib, "scenes/Other.json", "/objects/0/layer", "Nowhere")) << Dump(lib->errors());
        EXPECT_EQ(Played(*lib, 1).rfind("refused: scene scenes/Other.json has errors", 0), 0u);
    }
    EXPECT_FALSE(fs::exists(cache / "content-known-good"));
}

// The first scene alone, from the files it names (and they name), plays as from the whole folder.
TEST_F(DeferredScenes, TheFirstSceneStandsOnTheFilesItNames) {
    ContentFiles files = Game();
    files["templates/Crate.json"] = R"({"name": "Crate", "components": [{"type": "TestUnit", "fields": {"count": 3, "prefab": {"template": "Lid"}}}]})";
    files["templates/Lid.json"] = R"({"name": "Lid"})";
    files["templates/Unused.json"] = R"({"name": "Unused"})";
    const ContentFiles part = ContentLibrary::FirstSceneFiles(files);
    for (const char* path : {"project.json", "scenes/Main.json", "scenes/Other.json", "templates/Crate.json", "templates/Lid.json"})
        EXPECT_TRUE(part.contains(path)) << path;
    EXPECT_FALSE(part.contains("templates/Unused.json"));

    const auto whole = ContentLibrary::LoadFiles(files);
    const auto first = ContentLibrary::LoadFiles(part, {.deferAllScenes = true});
    ASSERT_TRUE(first->ok()) << Dump(first->errors());
    EXPECT_EQ(first->deferredSceneCount(), 2);
    EXPECT_EQ(Played(*first, 0), Played(*whole, 0));
}

} // namespace
} // namespace br::test
