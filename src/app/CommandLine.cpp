#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>

namespace br::app {

namespace {
// Checks that read as sentences, instead of the library's range dumps.
CLI::Validator NumberCheck(bool (*accept)(double), const char* expectation, const char* name) {
    return CLI::Validator(
        [accept, expectation](std::string& v) -> std::string {
            try {
                std::size_t used = 0;
                const double d = std::stod(v, &used);
                if (used == v.size() && std::isfinite(d) && accept(d)) return {};
            } catch (const std::exception&) {
            }
            return std::string("expected ") + expectation + ", got '" + v + "'";
        },
        name);
}
// A run is at most a day of game time: past that a typo (1e308) would run for ever.
constexpr double kMaxRunSeconds = 86400.0;
constexpr double kMaxRunFrames = 86400.0 * 60.0;
CLI::Validator FrameCount() {
    return NumberCheck([](double d) { return d >= 1.0 && d <= kMaxRunFrames && d == std::floor(d); },
                       "a whole number of frames from 1 to 5184000 (a day at 60 a second)", "N");
}
CLI::Validator RunLength() {
    return NumberCheck([](double d) { return d > 0.0 && d <= kMaxRunSeconds; },
                       "seconds of game time above 0 and at most 86400 (a day)", "S");
}
/// Digits only, within 64 bits: "-1", "1e23" and 2^64 are not seeds (they used to wrap silently).
CLI::Validator Seed() {
    return CLI::Validator(
        [](std::string& v) -> std::string {
            std::uint64_t seed = 0;
            const char* end = v.data() + v.size();
            const bool digits = !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
            const auto [ptr, ec] = std::from_chars(v.data(), end, seed);
            if (digits && ec == std::errc() && ptr == end) return {};
            return "expected a whole number from 0 to 18446744073709551615, got '" + v + "'";
        },
        "SEED");
}
CLI::Validator Timestep() {
    return NumberCheck([](double d) { return d >= 1e-4 && d <= 1.0; }, "seconds per frame from 0.0001 to 1", "DT");
}
/// "WxH" with both sides from 64 to 8192 pixels.
bool ParseWindowSize(const std::string& v, int& w, int& h) {
    const auto x = v.find('x');
    if (x == std::string::npos) return false;
    try {
        std::size_t a = 0, b = 0;
        const int width = std::stoi(v.substr(0, x), &a);
        const int height = std::stoi(v.substr(x + 1), &b);
        if (a != x || b != v.size() - x - 1 || width < 64 || height < 64 || width > 8192 || height > 8192) return false;
        w = width;
        h = height;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
CLI::Validator WindowSize() {
    return CLI::Validator(
        [](std::string& v) -> std::string {
            int w = 0, h = 0;
            return ParseWindowSize(v, w, h) ? std::string{} : "expected WIDTHxHEIGHT from 64x64 to 8192x8192, got '" + v + "'";
        },
        "WxH");
}
} // namespace

ParseOutcome ParseCommandLine(int argc, const char* const* argv, const std::filesystem::path& defaultContent) {
    ParseOutcome out;
    Options& o = out.options;
    o.contentDir = defaultContent;

    CLI::App cli{"Banner Road: steer a party of heroes down a road of arenas.\n"
                 "Without options it opens the entry scene; --headless runs the same frames without a window.",
                 "bannerroad"};
    bool version = false;
    cli.add_flag("--version", version, "Print the version and exit");
    cli.add_flag("--headless", o.headless, "Run without a window on a fixed timestep, as fast as the machine allows");
    cli.add_option("--frames", o.frames, "Stop after N frames (at most 5184000)")->check(FrameCount());
    cli.add_option("--seconds", o.seconds, "Stop after S seconds of game time (at most 86400)")->check(RunLength());
    cli.add_option("--timestep", o.timestep, "Seconds per frame of a headless run (default 1/60)")
        ->check(Timestep());
    cli.add_option("--seed", o.seed, "Seed of the global random source, 0 to 2^64-1 (default 1)")->check(Seed());
    cli.add_option("--data-dir", o.dataDir, "Folder of the settings store and the analytics outbox "
                                            "(default $XDG_DATA_HOME/bannerroad)");
    cli.add_option("--events", o.eventsFile, "Write an event trace (JSON Lines) to FILE");
    cli.add_option("--input", o.inputFile,
                   "Play the player's input from FILE, in place of mouse and keys: JSON Lines of press, move, "
                   "drag, release, tap, keydown, keyup and focus events, timed in seconds since the start");
    cli.add_option("--content", o.contentDir, "Content folder (default: the one shipped with the build)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--scene", o.scene, "Start in this build index instead of the entry scene")->check(CLI::NonNegativeNumber);
    cli.add_flag("--validate", o.validate, "Check every content file, print every error, exit 1 if any");
    cli.add_option("--describe", o.describe, "List every component type (or TYPE) with its fields' types, ranges and defaults")->expected(0, 1);
    cli.add_flag("--progress", o.progress, "Print a progress line each second of game time");
    cli.add_flag("--bot", o.bot,
                 "Headless: a player program steers through the pointer (walks the road, buys what it can pay "
                 "for, fights in the middle of each arena, opens the last chest); implies --progress");
    std::string windowSize;
    cli.add_option("--window", windowSize, "Window size in pixels, e.g. 1280x720 (the default)")->check(WindowSize());
    cli.add_option("--screenshot", o.screenshot,
                   "Run the windowed game for --seconds of game time (default 1) on the fixed timestep, "
                   "save the last frame to FILE (PNG) and exit; renders offscreen without a display");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        out.exit = true;
        out.exitCode = cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "bannerroad: " << e.what() << "\n(try --help)\n";
        out.exit = true;
        out.exitCode = 2;
    }
    if (!windowSize.empty()) ParseWindowSize(windowSize, o.windowWidth, o.windowHeight);
    if (version && !out.exit) {
        std::cout << "bannerroad " << BR_VERSION << "\n";
        out.exit = true;
        out.exitCode = 0;
    }
    return out;
}

} // namespace br::app
