#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace br::app {
namespace {

ParseOutcome Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "bannerroad");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ParseOutcome out = ParseCommandLine(static_cast<int>(args.size()), args.data(), "/content");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return out;
}

TEST(CommandLine, ReadsEveryOption) {
    ParseOutcome out = Parse({"--headless", "--frames", "120", "--seconds", "2.5", "--timestep", "0.02", "--seed",
                              "7", "--data-dir", "/tmp/d", "--events", "/tmp/e.jsonl", "--scene", "5"});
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
    const std::vector<std::vector<const char*>> bad = {
        {"--frames", "-3"}, {"--frames", "0"},      {"--frames", "ten"}, {"--seconds", "0"},
        {"--timestep", "0"}, {"--timestep", "5"},   {"--seed", "x"},     {"--scene", "-1"},
        {"--bogus"},         {"--content", "/definitely/not/here"},
    };
    for (const auto& args : bad) {
        ParseOutcome out = Parse(args);
        EXPECT_TRUE(out.exit) << args[0];
        EXPECT_EQ(out.exitCode, 2) << args[0];
    }
}

TEST(CommandLine, ErrorMessagesNameTheOption) {
    std::vector<const char*> args = {"bannerroad", "--frames", "ten"};
    testing::internal::CaptureStderr();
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
