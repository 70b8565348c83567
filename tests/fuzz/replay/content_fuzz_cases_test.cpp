// Every input the content fuzzer found is kept in tests/fuzz/cases/ and replayed here, in the
// ordinary build and under the sanitizers, so a loader fault it found cannot come back unseen.
#include "ContentFuzzInput.h"

#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace br::fuzz {
namespace {

TEST(ContentFuzzInput, TheFirstByteChoosesTheRoleAndTheRestIsTheFile) {
    struct Case {
        std::string bytes;
        const char* path;
        const char* text;
    };
    const Case cases[] = {
        {"", "project.json", ""},
        {"0{}", "project.json", "{}"},
        {"1{\"name\": \"x\"}", "scenes/Fuzz.json", "{\"name\": \"x\"}"},
        {"2[]", "templates/props/Watchtower.json", "[]"},
        {"3{", "recipes/DustPuff.json", "{"},
        {"7", "recipes/DustPuff.json", ""}, // modulo the roles: a mutated byte still picks one
        {std::string(1, '\0') + "x", "project.json", "x"},
    };
    for (const Case& c : cases) {
        const auto input = SplitInput(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(input.path, c.path) << c.bytes;
        EXPECT_EQ(input.text, c.text) << c.bytes;
    }
}

TEST(ContentFuzzInput, TheBaseIsSmallAndEveryRoleIsInIt) {
    const ContentFiles& base = FuzzBase();
    for (const char* role : kRoles) {
        EXPECT_EQ(base.count(role), 1u) << role;
        // A run loads the project and what it reaches, whatever the input: that must take in the
        // file of each role, so that what uses the input is there to fail or instance with it.
        const ContentFiles reached = FilesForInput({"project.json", base.at("project.json")});
        EXPECT_EQ(reached.count(role), 1u) << role;
    }
    auto lib = ContentLibrary::LoadFiles(base, FuzzLoadOptions());
    EXPECT_EQ(lib->sceneCount(), 1) << "one small scene, not the shipped levels";
    // With every type of the game known, the shipped files load as they do in the game: an input
    // then reaches the readers of what it names, not only "unknown component type".
    EXPECT_TRUE(lib->ok()) << lib->errors().front().ToString();
}

TEST(ContentFuzzInput, QuotedStringsAreEveryStringOfTheTextUnescaped) {
    struct Case {
        std::string text;
        std::vector<std::string> strings;
        bool exact;
    };
    const Case cases[] = {
        {R"({"template": "props/Watchtower", "n": 3})", {"template", "props/Watchtower", "n"}, true},
        {R"(["a\"b", "c\\d", "e\/f", "g\nh"])", {"a\"b", "c\\d", "e/f", "g\nh"}, true},
        {R"({"oops": "props/Watch)", {"oops", "props/Watch"}, true}, // cut short: what the quotes hold
        {R"(["props\u002fWatchtower"])", {"props002fWatchtower"}, false}, // not decoded: says so
        {"no strings at all", {}, true},
    };
    for (const Case& c : cases) {
        const auto [strings, exact] = QuotedStrings(c.text);
        EXPECT_EQ(strings, c.strings) << c.text;
        EXPECT_EQ(exact, c.exact) << c.text;
    }
}

// A run loads only what the input can reach; what the loader says about those files, and whether
// the scene instances, must be what loading the input over the whole base says.
TEST(ContentFuzzInput, ARunLoadsLessOfTheBaseAndTheLoaderSaysTheSameAboutIt) {
    const ContentFiles& base = FuzzBase();
    struct Case {
        const char* what;
        std::string bytes;
        bool trims; ///< fewer than half the base's files are loaded
    };
    std::vector<Case> cases = {
        {"a template nesting a hero and an arena",
         R"(2{"name": "T", "children": [{"template": "heroes/Lancer"}, {"template": "arenas/BossArena"}]})", true},
        {"a recipe copying a hero", R"(3{"startingPoolSize": 1, "poolType": "Puff", "poolablePrefab": "heroes/Ranger"})", true},
        {"a scene naming a missing template", R"(1{"name": "S", "objects": [{"template": "props/Nowhere"}]})", true},
        {"a project building a missing scene", R"(0{"buildList": ["scenes/Level1.json"]})", true},
        {"malformed", "2{\"name\": \"T\", \"children\": [{\"template\": \"props/Rock\"", true},
        {"an escape that hides a name", R"(2{"name": "T", "children": [{"template": "props\u002fRock"}]})", false},
    };
    for (std::size_t r = 0; r < kRoleCount; ++r) // every role's own shipped file
        cases.push_back({kRoles[r], std::to_string(r) + base.at(kRoles[r]), true});
    const auto errorLines = [](const ContentLibrary& lib, const ContentFiles* only) {
        std::vector<std::string> out;
        for (const ContentError& e : lib.errors())
            if (!only || only->count(e.file)) out.push_back(e.ToString());
        return out;
    };
    const auto scene = [](const ContentLibrary& lib) {
        World world;
        std::string error;
        return lib.sceneCount() == 0 ? std::string("no scene") : lib.InstantiateScene(0, world, error) ? "ok" : error;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FuzzInput input = SplitInput(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        ContentFiles whole = base;
        whole[input.path] = std::string(input.text);
        const ContentFiles part = FilesForInput(input);
        for (const auto& [path, text] : part) EXPECT_EQ(whole.at(path), text) << path;
        EXPECT_EQ(part.size() * 2 < whole.size(), c.trims) << part.size() << " of " << whole.size() << " files";
        const auto wholeLib = ContentLibrary::LoadFiles(whole, FuzzLoadOptions());
        const auto partLib = ContentLibrary::LoadFiles(part, FuzzLoadOptions());
        EXPECT_EQ(errorLines(*partLib, nullptr), errorLines(*wholeLib, &part));
        EXPECT_EQ(scene(*partLib), scene(*wholeLib));
    }
}

TEST(ContentFuzzCases, EverySavedInputLoadsWithoutFault) {
    namespace fs = std::filesystem;
    std::vector<fs::path> cases;
    for (auto& e : fs::directory_iterator(fs::path(BR_SOURCE_DIR) / "tests" / "fuzz" / "cases"))
        if (e.is_regular_file()) cases.push_back(e.path());
    ASSERT_FALSE(cases.empty());
    for (const fs::path& file : cases) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        RunContentInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

} // namespace
} // namespace br::fuzz
