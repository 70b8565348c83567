/*
 * Runs argument lists through ParseCommandLine and checks the window size, screenshot path and
 * exit outcome it returns, along with the defaults and the usage error for malformed sizes.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace br::app {
namespace {

// Puts a program name in front, since argv[0] is not an option, and holds back stderr during the
// parse; the text goes to `err` only if the caller passed one.
ParseOutcome ParseQuietly(std::vector<const char*> args, std::string* err = nullptr) {
    args.insert(args.begin(), "bannerroad");
    testing::internal::CaptureStderr();
    ParseOutcome out = ParseCommandLine(static_cast<int>(args.size()), args.data(), "/content");
    const std::string e = testing::internal::GetCapturedStderr();
    if (err) *err = e;
    return out;
}

TEST(WindowOptions, WindowSizeAndScreenshotAreRead) {
    ParseOutcome out = ParseQuietly({"--window", "640x360", "--screenshot", "/tmp/shot.png", "--seconds", "2"});
    ASSERT_FALSE(out.exit);
    EXPECT_EQ(out.options.windowWidth, 640);
    EXPECT_EQ(out.options.windowHeight, 360);
    EXPECT_EQ(*out.options.screenshot, "/tmp/shot.png");

    const Options defaults = ParseQuietly({}).options;
    EXPECT_EQ(defaults.windowWidth, 1280);
    EXPECT_EQ(defaults.windowHeight, 720);
    EXPECT_FALSE(defaults.screenshot.has_value());
}

TEST(WindowOptions, MalformedWindowSizesAreUsageErrorsNamingTheValue) {
    // Form alone is not enough: 10x10 and 99999x100 are well formed but still refused, and the
    // separator must be a lowercase x.
    for (const char* bad : {"640", "640x", "x360", "640x360x2", "10x10", "640X360", "99999x100", "-640x360", "6a0x360"}) {
        std::string err;
        const ParseOutcome out = ParseQuietly({"--window", bad}, &err);
        EXPECT_TRUE(out.exit) << bad;
        EXPECT_EQ(out.exitCode, 2) << bad;
        EXPECT_NE(err.find("WIDTHxHEIGHT"), std::string::npos) << bad << ": " << err;
    }
}

} // namespace
} // namespace br::app
