// The build indices the game loads by number are checked against the build list: a copy of the
// shipped content with its list reshuffled is refused with the index, the scene and what is wrong.
#include "app/GameSession.h"
#include "app/SceneNumbers.h"
#include "app/catalogue/Catalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace br::app {
namespace {

namespace fs = std::filesystem;

// Each test gets its own copy of the content folder, so it can rewrite project.json and add scene
// files while the shipped content stays as it is. A test replaces the list with SetBuildList, then
// calls Messages, which loads the folder again and returns the findings as text.
struct SceneNumbersTest : ::testing::Test {
    // The process id keeps test processes running side by side apart. Tests within one process
    // share this path, which is why SetUp clears it before copying.
    fs::path dir = fs::path(::testing::TempDir()) / ("scene-numbers-" + std::to_string(::getpid()));

    void SetUp() override {
        fs::remove_all(dir);
        fs::copy(BR_CONTENT_DIR, dir, fs::copy_options::recursive);
        RegisterEverything();
    }
    void TearDown() override { fs::remove_all(dir); }

    /// The shipped project with its build list replaced.
    void SetBuildList(const std::vector<std::string>& scenes) {
        // The reading stream is a temporary that closes at the end of this statement, before the
        // same file is opened for writing and truncated below. Everything in the project but the
        // list is kept.
        nlohmann::json project = nlohmann::json::parse(std::ifstream(dir / "project.json"));
        project["buildList"] = scenes;
        std::ofstream(dir / "project.json") << project.dump(2);
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        // The loaded library is a temporary that, before C++23, is gone once the loop's range is
        // set up, so the errors must not refer back into it.
        for (const ContentError& e : CheckSceneNumbers(*ContentLibrary::Load(dir))) out.push_back(e.ToString());
        return out;
    }
};

// Order matters here, since an entry's position is its build index: level i lands on i + 2, so
// Level1 is 3, Level10 is 12 and home is 13.
std::vector<std::string> ShippedList() {
    std::vector<std::string> list = {"scenes/Entry.json", "scenes/DevMenu.json", "scenes/Tutorial.json"};
    for (int i = 1; i <= 10; ++i) list.push_back("scenes/Level" + std::to_string(i) + ".json");
    list.push_back("scenes/Home.json");
    return list;
}

TEST_F(SceneNumbersTest, TheShippedBuildListPutsEverySceneWhereTheCodeLoadsIt) {
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(SceneNumbersTest, AMovedSceneIsNamedWithItsIndexAndWhatIsWrong) {
    // Level11 has a real scene file, so the first case fails on the list's length and order and
    // not on a missing file.
    fs::copy_file(dir / "scenes" / "Level10.json", dir / "scenes" / "Level11.json");
    struct Case {
        const char* what;
        std::vector<std::string> list;
        std::vector<std::string> expected;
    };
    std::vector<std::string> level11 = ShippedList();
    // Inserting before the last entry puts Level11 at 13 and pushes home to 14.
    level11.insert(level11.end() - 1, "scenes/Level11.json");
    std::vector<std::string> swapped = ShippedList();
    std::swap(swapped.front(), swapped.back());
    std::vector<std::string> noDevMenu = ShippedList();
    // Level1 is now listed twice, at 1 and at 3. Index 3 is still right, so a single message is
    // expected.
    noDevMenu[1] = "scenes/Level1.json";
    const Case cases[] = {
        {"a level copied in before home", level11,
         {"project.json:/buildList: the build list holds 15 scenes; the game loads them by number and needs 14: the "
          "entry scene 0, the developer menu 1, the tutorial 2, the levels 3 to 12, home 13 (see content/README.md)",
          "project.json:/buildList/13: build index 13 must be the home scene, but scenes/Level11.json has no "
          "MainMenuController"}},
        {"entry and home swapped", swapped,
         {"project.json:/buildList/0: build index 0 must be the entry scene, but scenes/Home.json has no Analytics",
          "project.json:/buildList/13: build index 13 must be the home scene, but scenes/Entry.json has no "
          "MainMenuController"}},
        {"a level where the developer menu goes", noDevMenu,
         {"project.json:/buildList/1: build index 1 must be the developer menu, but scenes/Level1.json has a "
          "GameManager (a level)"}},
    };
    for (const Case& c : cases) {
        SetBuildList(c.list);
        EXPECT_EQ(Messages(), c.expected) << c.what;
    }
}

TEST_F(SceneNumbersTest, ValidateReportsTheSceneNumbersWithTheFileErrors) {
    std::vector<std::string> list = ShippedList();
    // Dropping home leaves 13 entries.
    list.pop_back();
    SetBuildList(list);
    std::ostringstream out;
    EXPECT_FALSE(ValidateContentFolder(dir, out));
    EXPECT_NE(out.str().find("project.json:/buildList: the build list holds 13 scenes"), std::string::npos) << out.str();
}

} // namespace
} // namespace br::app
