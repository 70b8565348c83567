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
        // Past a day of game time, and seeds that used to wrap to 2^64 - 1 without a word.
        {"--seconds", "1e308"}, {"--seconds", "86401"}, {"--frames", "5184001"}, {"--frames", "2.5"},
        {"--seed", "-1"},       {"--seed", "18446744073709551616"},              {"--seed", "1e23"},
        {"--seed", "+5"},
    };
    for (const auto& args : bad) {
        ParseOutcome out = Parse(args);
        EXPECT_TRUE(out.exit) << args[0];
        EXPECT_EQ(out.exitCode, 2) << args[0];
    }
}

TEST(CommandLine, TheLimitsThemselvesAreAccepted) {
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
