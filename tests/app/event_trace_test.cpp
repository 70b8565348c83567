/*
 * Checks the event trace from opening its file to a disk that runs full. Open either accepts a
 * path or returns false with a reason, and given a data folder it also turns away paths that would
 * touch the game's own files there. Write then adds one JSON object per line, with the frame and
 * time of the world passed to Attach. A write that fails later is reported through the Failed
 * event and failed(), not to the caller of Write.
 */
#include "app/EventTrace.h"

#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace br::app {
namespace {

TEST(EventTrace, WritesOneObjectPerLineWithFrameTimeAndType) {
    // Unique per process: several build trees may run this test at the same time.
    const auto file = std::filesystem::temp_directory_path() /
                      ("bannerroad-trace-test-" + std::to_string(::getpid()) + ".jsonl");
    World w;
    {
        // The trace lives in its own block so that it is destroyed, and its output complete,
        // before the file is read.
        EventTrace trace;
        std::string error;
        ASSERT_TRUE(trace.Open(file, error)) << error;
        trace.Attach(w);
        // Stepping before each write gives the two lines different stamps: frame 1 at 0.5 s, then
        // frame 2.
        w.Step(0.5f);
        trace.Write("SceneLoaded", {{"index", 3}, {"name", "Level1"}});
        w.Step(0.25f);
        trace.Write("SceneUnloaded");
    }
    std::ifstream in(file);
    std::string first, second, extra;
    ASSERT_TRUE(std::getline(in, first));
    ASSERT_TRUE(std::getline(in, second));
    // A third line must not exist, so opening and closing the trace add nothing of their own.
    EXPECT_FALSE(std::getline(in, extra));
    const auto a = nlohmann::json::parse(first);
    const auto b = nlohmann::json::parse(second);
    EXPECT_EQ(a["frame"], 1);
    EXPECT_DOUBLE_EQ(a["t"].get<double>(), 0.5);
    EXPECT_EQ(a["type"], "SceneLoaded");
    EXPECT_EQ(a["index"], 3);
    EXPECT_EQ(a["name"], "Level1");
    EXPECT_EQ(b["frame"], 2);
    EXPECT_EQ(b["type"], "SceneUnloaded");
    std::filesystem::remove(file);
}

TEST(EventTrace, ReportsAFileItCannotWrite) {
    EventTrace trace;
    std::string error;
    // No folder can be created under /proc, so this fails whatever rights the test runs with.
    EXPECT_FALSE(trace.Open("/proc/definitely/not/writable.jsonl", error));
    EXPECT_NE(error.find("/proc/definitely/not/writable.jsonl"), std::string::npos);
}

TEST(EventTrace, RefusesEveryNameForAFileOfTheDataFolderAndLeavesItWhole) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("bannerroad-trace-keepout-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path data = root / "data";
    fs::create_directories(data / "sub");
    // The unnamed stream is destroyed at the end of the statement, so the text is in the file
    // before the links to it are made and tried.
    std::ofstream(data / "settings.db") << "player settings";
    std::ofstream(data / "analytics-outbox.jsonl") << "{}\n";
    fs::create_symlink(data / "settings.db", root / "link.db");
    fs::create_hard_link(data / "analytics-outbox.jsonl", root / "hard.jsonl");
    // Comparing path text would miss the detour and the links, and comparing files on disk would
    // miss the last two, which do not exist yet. The list needs both kinds of check.
    const fs::path refused[] = {
        data / "settings.db",                 // the file itself
        data / "analytics-outbox.jsonl",
        data / ".." / "data" / "settings.db", // by a detour
        root / "link.db",                     // through a symbolic link
        root / "hard.jsonl",                  // a second hard link to the outbox
        data / "analytics-settings.json",     // one the game keeps there, not made yet
        data / "settings.db-wal",             // the store's companion
    };
    std::ofstream(data / "sub" / "old.jsonl") << "kept";
    for (const fs::path& file : refused) {
        EventTrace trace;
        std::string error;
        EXPECT_FALSE(trace.Open(file, error, data)) << file;
        EXPECT_NE(error.find("data folder"), std::string::npos) << error;
    }
    // An existing file in a subfolder and the folder itself are refused too, but the wording of
    // the reason is left open here.
    for (const fs::path& file : {data / "sub" / "old.jsonl", data}) {
        EventTrace trace;
        std::string error;
        EXPECT_FALSE(trace.Open(file, error, data)) << file;
    }
    std::ifstream settings(data / "settings.db");
    std::string text;
    std::getline(settings, text);
    EXPECT_EQ(text, "player settings");
    // The outbox held "{}" and a newline, 3 bytes. An Open that truncated the file before refusing
    // it would leave 0.
    EXPECT_EQ(fs::file_size(data / "analytics-outbox.jsonl"), 3u);
    EXPECT_FALSE(fs::exists(data / "analytics-settings.json"));

    // Being inside the data folder is not enough for a refusal: a name that is new and not one of
    // the game's is accepted there.
    for (const fs::path& file : {root / "trace.jsonl", data / "trace.jsonl"}) {
        EventTrace fine;
        std::string error;
        EXPECT_TRUE(fine.Open(file, error, data)) << error << ": a new file of its own is fine";
    }
    fs::remove_all(root);
}

TEST(EventTrace, ReportsAFailedWriteOnceAndGoesOn) {
    EventTrace trace;
    std::string error;
    // /dev/full opens like a normal file and fails each write with ENOSPC, so Open succeeds and
    // the error only appears in Write.
    ASSERT_TRUE(trace.Open("/dev/full", error)) << error;
    std::vector<std::string> reports;
    trace.Failed.Subscribe([&](const std::string& why) { reports.push_back(why); });
    // Five failing writes must give a single report. No world is attached, so Write has to work
    // without one.
    for (int i = 0; i < 5; ++i) trace.Write("Sound", {{"clip", "Hit"}});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("/dev/full"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find(std::strerror(ENOSPC)), std::string::npos) << reports[0];
    EXPECT_TRUE(trace.failed());
}

} // namespace
} // namespace br::app
