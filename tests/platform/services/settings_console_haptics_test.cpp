/*
 * Checks the loading of analytics settings from a JSON file, the console writer and the recorder
 * of haptic pulses. The loader reports trouble through a list of messages and falls back to
 * defaults, so a bad file must not stop the start. The haptics recorder takes its time from a
 * function passed in, which lets the tests move time by changing a local variable.
 */
#include "platform/services/AnalyticsSettings.h"
#include "platform/services/ConsoleLog.h"
#include "platform/services/HeadlessHaptics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace br {
namespace {

TEST(AnalyticsSettings, KeysDefaultToEmpty) {
    const AnalyticsSettings s;
    EXPECT_TRUE(s.gameAnalyticsGameKey.empty());
    EXPECT_TRUE(s.gameAnalyticsSecretKey.empty());
    EXPECT_TRUE(s.appEventsAppId.empty());
    EXPECT_TRUE(s.appEventsClientToken.empty());
    EXPECT_FALSE(s.appEventsFailInit);
}

TEST(AnalyticsSettings, ReadsTheFileAndReportsBadFieldsWithTheirPointer) {
    const auto file = std::filesystem::temp_directory_path() / ("br-analytics-settings-" + std::to_string(::getpid()) + ".json");
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // loaded. Two fields are good; the others are a frame count of zero, a number where a string
    // belongs and an unknown key.
    std::ofstream(file) << R"({ "gameAnalyticsGameKey": "gk", "appEventsFailInit": true, "appEventsInitFrames": 0,
                                "appEventsAppId": 42, "colour": "red" })";
    std::vector<std::string> errors;
    const AnalyticsSettings s = LoadAnalyticsSettings(file, errors);
    std::filesystem::remove(file);
    EXPECT_EQ(s.gameAnalyticsGameKey, "gk");
    EXPECT_TRUE(s.appEventsFailInit);
    // A bad field falls back to its own default while the good fields beside it are kept.
    EXPECT_EQ(s.appEventsInitFrames, AnalyticsSettings{}.appEventsInitFrames);
    EXPECT_TRUE(s.appEventsAppId.empty());
    ASSERT_EQ(errors.size(), 3u);
    // Joined so that the check does not depend on the order in which the fields are reported.
    const std::string all = errors[0] + errors[1] + errors[2];
    for (const char* p : {"/appEventsInitFrames", "/appEventsAppId", "/colour"}) EXPECT_NE(all.find(p), std::string::npos) << p;
    EXPECT_NE(errors[0].find(file.string()), std::string::npos);

    errors.clear();
    (void)LoadAnalyticsSettings(file, errors); // now missing: the defaults, quietly
    EXPECT_TRUE(errors.empty());
}

TEST(AnalyticsSettings, WhatIsNotAReadableSettingsFileIsOneLineAndTheDefaults) {
    // Each used to abort the start (an uncaught exception) or hang it (the FIFO's open).
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("br-analytics-odd-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* what;
        // Puts the odd thing at the given path; the lambdas below capture nothing, so they convert
        // to plain function pointers.
        void (*make)(const fs::path&);
        const char* reason;
    };
    // 1e400 is past the largest double, about 1.8e308. The huge file is valid JSON after its 100
    // KB of spaces, so only a limit on size can refuse it.
    const Case cases[] = {
        {"a number past double", [](const fs::path& f) { std::ofstream(f) << R"({"appEventsInitFrames": 1e400})"; }, "not valid JSON"},
        {"a directory", [](const fs::path& f) { fs::create_directory(f); }, "is a directory"},
        {"a FIFO without a writer", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "not a regular file"},
        {"a huge file", [](const fs::path& f) { std::ofstream(f) << std::string(100 * 1024, ' ') << "{}"; }, "larger than 64 KB"},
        {"truncated JSON", [](const fs::path& f) { std::ofstream(f) << R"({"appEventsInitFrames": )"; }, "not valid JSON"},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / AnalyticsSettings::kFileName;
        // The previous case may have left a directory here, which a plain remove would also handle
        // only while it is empty.
        fs::remove_all(file);
        c.make(file);
        std::vector<std::string> errors;
        const AnalyticsSettings s = LoadAnalyticsSettings(file, errors);
        EXPECT_EQ(s.appEventsInitFrames, AnalyticsSettings{}.appEventsInitFrames) << c.what;
        // Exactly one message per file, on one line and naming the file, so that it reads well in
        // a log.
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << c.what << ": " << errors[0];
        EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
        EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];
    }
    fs::remove_all(dir);
}

TEST(ConsoleLog, StandardOutputGetsOneLinePerCall) {
    StdoutConsoleLog console;
    ::testing::internal::CaptureStdout();
    console.WriteLine("(Analytics) Begin game.");
    console.WriteLine("LevelStarted: 103");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "(Analytics) Begin game.\nLevelStarted: 103\n");
}

TEST(HeadlessHaptics, RecordsEachPulseWithItsStrengthAndTime) {
    double now = 0.5;
    // The clock reads now by reference at the time of each pulse, so changing the variable moves
    // time on.
    HeadlessHaptics haptics([&] { return now; });
    std::vector<std::string> raised;
    haptics.Pulsed.Subscribe([&](const HapticPulse& p) { raised.emplace_back(HapticStrengthName(p.strength)); });
    // Called through the interface, as the game does, while the results are read from the
    // recorder.
    HapticsService& service = haptics;
    service.Impact(HapticStrength::Medium);
    now = 2.0;
    service.Impact(HapticStrength::Heavy);
    ASSERT_EQ(haptics.pulses().size(), 2u);
    EXPECT_EQ(haptics.pulses()[0].strength, HapticStrength::Medium);
    EXPECT_DOUBLE_EQ(haptics.pulses()[1].time, 2.0);
    EXPECT_EQ(raised, (std::vector<std::string>{"medium", "heavy"}));
}

} // namespace
TEST(HeadlessHaptics, KeepsOnlyTheLatestPulsesAndRaisesEveryOne) {
    double now = 0.0;
    HeadlessHaptics haptics([&] { return now; });
    int raised = 0;
    haptics.Pulsed.Subscribe([&](const HapticPulse&) { ++raised; });
    // Time moves on after each impact, so pulse i carries time i and the last one 999.
    for (int i = 0; i < 1000; ++i, now += 1.0) haptics.Impact(HapticStrength::Medium);
    ASSERT_EQ(haptics.pulses().size(), HeadlessHaptics::kDefaultKeep);
    // With the newest at 999, the oldest one kept is at 1000 minus the number kept.
    EXPECT_DOUBLE_EQ(haptics.pulses().front().time, 1000.0 - HeadlessHaptics::kDefaultKeep);
    // A smaller limit trims at once, without waiting for the next pulse: 998 and 999 remain.
    haptics.Keep(2);
    EXPECT_EQ(haptics.pulses().size(), 2u);
    EXPECT_DOUBLE_EQ(haptics.pulses().front().time, 998.0);
    // With a limit of zero nothing is stored, but the event is still raised, which makes 1000 + 1
    // calls.
    haptics.Keep(0);
    haptics.Impact(HapticStrength::Heavy);
    EXPECT_TRUE(haptics.pulses().empty());
    EXPECT_EQ(raised, 1001);
}

} // namespace br
