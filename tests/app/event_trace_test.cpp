#include "app/EventTrace.h"

#include "platform/core/World.h"

#include <gtest/gtest.h>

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
        EventTrace trace;
        std::string error;
        ASSERT_TRUE(trace.Open(file, error)) << error;
        trace.Attach(w);
        w.Step(0.5f);
        trace.Write("SceneLoaded", {{"index", 3}, {"name", "Level1"}});
        w.Step(0.25f);
        trace.Write("SceneUnloaded");
    }
    std::ifstream in(file);
    std::string first, second, extra;
    ASSERT_TRUE(std::getline(in, first));
    ASSERT_TRUE(std::getline(in, second));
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
    EXPECT_FALSE(trace.Open("/proc/definitely/not/writable.jsonl", error));
    EXPECT_NE(error.find("/proc/definitely/not/writable.jsonl"), std::string::npos);
}

} // namespace
} // namespace br::app
