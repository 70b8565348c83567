/*
 * These tests pin how the command line is read, what is refused and with which words. Most go
 * through Parse, which calls ParseCommandLine and collects what it printed; those about bad
 * content and warnings run the whole program through RunMain, since those messages come from a
 * run. An outcome's exit flag only says to stop: the exit code tells help and version (0) from a
 * usage error (2). Tests that need files build them in a TempFolder, which must be created inside
 * a running test because its path holds that test's name.
 */
#include "app/CommandLine.h"

#include "app/App.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace br::app {
namespace {

/// `err` and `out`, when given, receive what the parse printed.
ParseOutcome Parse(std::vector<const char*> args, std::string* err = nullptr, std::string* out = nullptr) {
    // A parser given argc and argv takes the first entry as the program's name, so without this
    // the first option would be lost. The list is a copy, so the caller's tables stay unchanged.
    args.insert(args.begin(), "bannerroad");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ParseOutcome parsed = ParseCommandLine(static_cast<int>(args.size()), args.data(), "/content");
    // Both captures have to be ended on each call: googletest allows one capture per stream at a
    // time, and the next Parse starts new ones.
    const std::string o = testing::internal::GetCapturedStdout();
    const std::string e = testing::internal::GetCapturedStderr();
    if (err) *err = e;
    if (out) *out = o;
    return parsed;
}

/// A usage error as a player reads it: one line of ours, none of the parser library's words.
void ExpectOneLineInOurWords(const std::string& err, const std::string& what) {
    // rfind with position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(err.rfind("bannerroad: ", 0), 0u) << what << ": " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << what << ": " << err;
    // The search is case-sensitive and covers the quoted value too, so a case whose own argument
    // held one of these words would fail here. A value such as '-1' passes, as " - " needs a space
    // on both sides.
    for (const char* jargon : {"Could not convert", "not expected", "required", "UINT", "INT", "TEXT", " - ", "Run with"})
        EXPECT_EQ(err.find(jargon), std::string::npos) << what << " says '" << jargon << "': " << err;
}

/// A folder of its own per test, removed afterwards.
struct TempFolder {
    // The process id keeps test programs running side by side apart, and the test's name keeps
    // tests apart. Two of these in one test would share a folder, and the second would empty it.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("bannerroad-cli-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempFolder() {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

/// A content folder whose build list has two scenes: "Alpha" and one whose file is missing.
std::filesystem::path TwoSceneContent(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "scenes");
    // Each temporary stream closes at the end of its statement, so the files are complete on disk
    // before a parse reads them. The scene's name differs from its file's name so that a test can
    // tell which of the two was shown.
    std::ofstream(dir / "project.json") << R"({"buildList": ["scenes/First.json", "scenes/Gone.json"]})";
    std::ofstream(dir / "scenes" / "First.json") << R"({"name": "Alpha", "objects": []})";
    return dir;
}

/// Runs the whole program as `bannerroad args...` and returns its exit code and what it wrote to stderr.
int RunMain(std::vector<std::string> args, std::string& err) {
    args.insert(args.begin(), "bannerroad");
    // The pointers lead into the strings of args, which must not grow or change from here until
    // Main returns.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // A real argv ends in a null pointer that argc does not count, hence the size of args, not of
    // argv, is passed below.
    argv.push_back(nullptr);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int code = Main(static_cast<int>(args.size()), argv.data());
    testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    return code;
}

TEST(CommandLine, ReadsEveryOption) {
    ParseOutcome out = Parse({"--headless", "--frames", "120", "--seconds", "2.5", "--timestep", "0.02", "--seed",
                              "7", "--data-dir", "/tmp/d", "--events", "/tmp/e.jsonl", "--scene", "5"});
    // Stops the test on failure, because the optionals read below may then be empty and reading an
    // empty one is undefined.
    ASSERT_FALSE(out.exit);
    const Options& o = out.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120u);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_DOUBLE_EQ(o.timestep, 0.02);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(*o.dataDir, "/tmp/d");
    EXPECT_EQ(*o.eventsFile, "/tmp/e.jsonl");
    EXPECT_EQ(o.scene, 5);
    EXPECT_EQ(o.contentDir, "/content");
}

TEST(CommandLine, DefaultsAreAMinuteAtSixtyFramesASecond) {
    ParseOutcome out = Parse({});
    EXPECT_FALSE(out.exit);
    EXPECT_DOUBLE_EQ(out.options.timestep, 1.0 / 60.0);
    EXPECT_FALSE(out.options.frames.has_value());
    EXPECT_EQ(out.options.seed, 1u);
}

TEST(CommandLine, BadValuesAndUnknownOptionsAreUsageErrors) {
    // Several entries sit just past a limit: 5184001 frames is one more than a day at 60 a second
    // (86400 * 60 = 5184000), and 18446744073709551616 is 2^64, one more than a 64-bit seed holds.
    const std::vector<std::vector<const char*>> bad = {
        {"--frames", "-3"}, {"--frames", "0"},      {"--frames", "ten"}, {"--seconds", "0"},
        {"--timestep", "0"}, {"--timestep", "5"},   {"--seed", "x"},     {"--scene", "-1"},
        {"--bogus"},         {"--content", "/definitely/not/here"},
        // Past a day of game time, and seeds that used to wrap to 2^64 - 1 without a word.
        {"--seconds", "1e308"}, {"--seconds", "86401"}, {"--frames", "5184001"}, {"--frames", "2.5"},
        {"--seed", "-1"},       {"--seed", "18446744073709551616"},              {"--seed", "1e23"},
        {"--seed", "+5"},
    };
    for (const auto& args : bad) {
        std::string err;
        ParseOutcome out = Parse(args, &err);
        EXPECT_TRUE(out.exit) << args[0];
        EXPECT_EQ(out.exitCode, 2) << args[0];
        ExpectOneLineInOurWords(err, args[0]);
    }
}

TEST(CommandLine, UsageErrorsNameTheOptionTheValueAndWhatIsAllowed) {
    struct Case {
        std::vector<const char*> args;
        std::vector<const char*> says;
    };
    const std::vector<Case> cases = {
        {{"--scene", "-1"}, {"--scene '-1'", "build index", "--help lists the scenes"}},
        {{"--seed", "abc"}, {"--seed 'abc'", "0 to 18446744073709551615"}},
        {{"--frames"}, {"--frames needs a value", "1 to 5184000"}},
        {{"--headless", "--seconds"}, {"--seconds needs a value", "at most 86400"}},
        {{"--bogus"}, {"'--bogus' is not an option", "--help"}},
        {{"stray", "words"}, {"'stray', 'words' are not options"}},
        {{"--content", "/definitely/not/here"}, {"--content '/definitely/not/here'", "existing folder"}},
        {{"--timestep", "fast"}, {"--timestep 'fast'", "0.0001 to 1"}},
    };
    for (const Case& c : cases) {
        std::string err;
        ParseOutcome out = Parse(c.args, &err);
        EXPECT_EQ(out.exitCode, 2) << c.args[0];
        ExpectOneLineInOurWords(err, c.args[0]);
        // Each fragment must turn up somewhere in the line; their order is not checked.
        for (const char* words : c.says) EXPECT_NE(err.find(words), std::string::npos) << words << " in: " << err;
    }
}

TEST(CommandLine, ASceneBeyondTheBuildListIsRefusedBeforeAnythingStarts) {
    TempFolder tmp;
    // Kept in a named string because the argument list holds only a pointer into it.
    const std::string content = TwoSceneContent(tmp.path / "content").string();
    std::string err;
    // Two scenes in the build list make 0 and 1 the valid indexes, so 2 is the first one refused.
    ParseOutcome past = Parse({"--scene", "2", "--content", content.c_str()}, &err);
    EXPECT_EQ(past.exitCode, 2);
    ExpectOneLineInOurWords(err, "--scene 2");
    EXPECT_NE(err.find("from 0 to 1"), std::string::npos) << err;

    // Scene 1's file does not exist, yet the index is accepted: the check is against the build
    // list, not the files it names.
    ParseOutcome last = Parse({"--scene", "1", "--content", content.c_str()});
    EXPECT_FALSE(last.exit);
    EXPECT_EQ(last.options.scene, 1);
}

TEST(CommandLine, HelpListsTheScenesTheHeadlessMinuteAndEveryDefault) {
    TempFolder tmp;
    const std::string content = TwoSceneContent(tmp.path / "content").string();
    std::string help;
    EXPECT_EQ(Parse({"--content", content.c_str(), "--help"}, nullptr, &help).exitCode, 0);
    EXPECT_NE(help.find("0  Alpha  (the default)"), std::string::npos) << "named by the scene's own name:\n" << help;
    // The line break right after the name also shows that this scene is not marked as the default.
    EXPECT_NE(help.find("1  Gone\n"), std::string::npos) << "named by its file when it cannot be read:\n" << help;
    EXPECT_NE(help.find("alone it stops after 60 s of game time"), std::string::npos) << help;

    // Every option but help and version says what it is when it is not given.
    std::istringstream lines(help);
    int options = 0;
    for (std::string line; std::getline(lines, line);) {
        // Only lines that open an option's entry count, so the word "default" has to stand on that
        // same line, not on a continuation below it.
        if (line.rfind("  --", 0) != 0 || line.rfind("  --help", 0) == 0 || line.rfind("  --version", 0) == 0) continue;
        ++options;
        EXPECT_NE(line.find("default"), std::string::npos) << line;
    }
    // Without a lower bound the loop would pass on a help text in which no line matched.
    EXPECT_GE(options, 15) << help;

    std::string shipped;
    Parse({"--content", BR_CONTENT_DIR, "--help"}, nullptr, &shipped);
    EXPECT_NE(shipped.find("0  Entry"), std::string::npos) << shipped;
}

TEST(CommandLine, AScreenshotIsRefusedWithHeadlessOrWhereItCannotBeWritten) {
    TempFolder tmp;
    // A plain file standing where a parent folder is expected, for the "is not a folder" case.
    std::ofstream(tmp.path / "plain") << "a file, not a folder";
    const std::string inFile = (tmp.path / "plain" / "shot.png").string();
    const std::string folder = tmp.path.string();
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    // Each path fails for a different reason. /proc exists on Linux but takes no new files, even
    // from root, so it stands for a folder that is there and cannot be written to.
    const std::vector<Case> cases = {
        {{"--headless", "--screenshot", "/tmp/shot.png"}, "cannot go with --headless"},
        {{"--screenshot", "/definitely/not/here/shot.png"}, "the folder '/definitely/not/here' does not exist"},
        {{"--screenshot", inFile.c_str()}, "is not a folder"},
        {{"--screenshot", folder.c_str()}, "it is a folder"},
        {{"--screenshot", "/proc/shot.png"}, "cannot be written"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(Parse(c.args, &err).exitCode, 2) << c.says;
        ExpectOneLineInOurWords(err, c.says);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }

    // The trial leaves nothing behind, and a picture already there stays as it was.
    const auto fresh = tmp.path / "fresh.png";
    EXPECT_FALSE(Parse({"--screenshot", fresh.c_str()}).exit);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    const auto kept = tmp.path / "kept.png";
    std::ofstream(kept) << "old picture";
    EXPECT_FALSE(Parse({"--screenshot", kept.c_str()}).exit);
    // "old picture" is 11 bytes long; a trial that opened the file by truncating it would leave 0.
    EXPECT_EQ(std::filesystem::file_size(kept), 11u);
}

TEST(CommandLine, ARunOnBadContentListsItsErrorsWithoutSendingToValidate) {
    TempFolder tmp;
    const auto content = tmp.path / "content";
    std::filesystem::copy(BR_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    // Overwrites one scene of a copy of the shipped content with an unknown component type, so
    // this is the fault the run should report, located by file and JSON path.
    std::ofstream(content / "scenes" / "Entry.json") << R"({"name": "Entry", "objects": [{"name": "x", "components": [{"type": "Nope"}]}]})";
    std::string err;
    // Bad content ends with 1, apart from the 2 of a usage error. The data folder lies in the
    // temporary one so that the run does not touch the user's own.
    EXPECT_EQ(RunMain({"--headless", "--frames", "1", "--content", content.string(), "--data-dir", (tmp.path / "data").string()}, err), 1);
    EXPECT_NE(err.find("scenes/Entry.json:/objects/0/components/0/type"), std::string::npos) << err;
    EXPECT_EQ(err.find("--validate"), std::string::npos) << "the errors were just listed:\n" << err;
}

TEST(CommandLine, WarningsSayWhatTheyAreAbout) {
    TempFolder tmp;
    const auto data = tmp.path / "data";
    std::filesystem::create_directories(data);
    // An unknown key is worth a warning but does not stop the run, so the exit code stays 0 and
    // the message names both the settings and the key.
    std::ofstream(data / "analytics-settings.json") << R"({"colour": "blue"})";
    std::string err;
    EXPECT_EQ(RunMain({"--headless", "--frames", "1", "--data-dir", data.string()}, err), 0) << err;
    EXPECT_NE(err.find("bannerroad: analytics settings: "), std::string::npos) << err;
    EXPECT_NE(err.find("colour"), std::string::npos) << err;
}

TEST(CommandLine, TheLimitsThemselvesAreAccepted) {
    // The limits are inclusive: 18446744073709551615 is 2^64 - 1, the largest 64-bit seed, and the
    // smallest, 0, is tried below.
    ParseOutcome out = Parse({"--seconds", "86400", "--seed", "18446744073709551615", "--frames", "5184000"});
    ASSERT_FALSE(out.exit);
    EXPECT_DOUBLE_EQ(*out.options.seconds, 86400.0);
    EXPECT_EQ(out.options.seed, 18446744073709551615u);
    EXPECT_EQ(*out.options.frames, 5184000u);
    EXPECT_EQ(Parse({"--seed", "0"}).options.seed, 0u);
}

TEST(CommandLine, ErrorMessagesNameTheOption) {
    std::vector<const char*> args = {"bannerroad", "--frames", "ten"};
    testing::internal::CaptureStderr();
    // The count must match the three entries of args, program name included.
    ParseCommandLine(3, args.data(), "/content");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("--frames"), std::string::npos) << err;
    EXPECT_NE(err.find("ten"), std::string::npos) << err;
}

TEST(CommandLine, HelpAndVersionExitZero) {
    for (const char* flag : {"--help", "--version"}) {
        ParseOutcome out = Parse({flag});
        EXPECT_TRUE(out.exit);
        EXPECT_EQ(out.exitCode, 0);
    }
}

} // namespace
} // namespace br::app
