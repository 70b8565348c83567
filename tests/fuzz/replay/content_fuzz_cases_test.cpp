// Every input the content fuzzer found is kept in tests/fuzz/cases/ and replayed here, in the
// ordinary build and under the sanitizers, so a loader fault it found cannot come back unseen.
#include "ContentFuzzInput.h"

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
    for (const char* role : kRoles) EXPECT_EQ(base.count(role), 1u) << role;
    auto lib = ContentLibrary::LoadFiles(base);
    EXPECT_EQ(lib->sceneCount(), 1) << "one small scene, not the shipped levels";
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
