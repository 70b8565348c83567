/*
 * Turns the command line into an Options value, or into an exit code when the process should stop
 * at once. Check ties an option's test to a shared Refusal, which keeps the first complaint in the
 * program's own words; when the library throws, Reword returns that line or rewrites the library's
 * message. Rules that span several options, and the scene index against the content's build list,
 * are tested once the parse has succeeded. Difficulty and window size are taken as text and
 * converted last. The Refusal must outlive the parser, whose checks hold references to it.
 */
#include "app/CommandLine.h"

#include "platform/content/ContentLibrary.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>

// Every usage error is one line that names the option, the value and what the option takes, in
// the words --help uses, and exits 2. The library's own messages ("Could not convert", range
// dumps, type names) never reach the player: each check below words its own refusal, and the few
// errors the library raises itself (a missing value, an unknown word) are reworded by kind.

namespace br::app {

namespace {

std::string Quoted(const std::string& v) { return "'" + v + "'"; }

/// The first refusal in our words; the library only learns that there was one.
struct Refusal {
    // Empty until something is refused; Reword relies on that to tell our own refusals from the
    // library's.
    std::string line;
    std::map<std::string, std::string> takes; ///< by option: what it takes, for "needs a value"
    // Say("--window", "10x10", kWindowAllowed) gives "--window '10x10': expected WIDTHxHEIGHT from
    // 64x64 to 8192x8192". A later call changes nothing and returns the line already stored, so
    // one error is reported however many checks fail.
    std::string Say(const std::string& option, const std::string& value, const std::string& allowed) {
        if (line.empty()) line = option + " " + Quoted(value) + ": expected " + allowed;
        return line;
    }
};

/// What each option with a value takes, said the same way in --help and in a refusal.
constexpr const char* kFramesAllowed = "a whole number of frames from 1 to 5184000 (a day at 60 a second)";
constexpr const char* kSecondsAllowed = "seconds of game time above 0 and at most 86400 (a day)";
constexpr const char* kSoakAllowed = "minutes above 0 and at most 1440 (a day)";
constexpr const char* kTimestepAllowed = "seconds per frame from 0.0001 to 1";
constexpr const char* kSeedAllowed = "a whole number from 0 to 18446744073709551615";
constexpr const char* kSceneAllowed = "a build index (--help lists the scenes)";
constexpr const char* kWindowAllowed = "WIDTHxHEIGHT from 64x64 to 8192x8192";

// A run is at most a day of game time: past that a typo (1e308) would run for ever.
constexpr double kMaxRunSeconds = 86400.0;
// Comes to 5184000, the figure spelled out in kFramesAllowed; the texts above are not derived from
// these limits, so change both together.
constexpr double kMaxRunFrames = 86400.0 * 60.0;

// std::stod throws when the text holds no number or one too large for a double; the catch turns
// both into a plain refusal.
bool ReadNumber(const std::string& v, double& d) {
    try {
        std::size_t used = 0;
        d = std::stod(v, &used);
        // stod stops at the first character it cannot use, so "5s" reads as 5 with used = 1 of 2
        // and is refused here. It also accepts "inf" and "nan", which the finite test keeps out.
        return used == v.size() && std::isfinite(d);
    } catch (const std::exception&) {
        return false;
    }
}

/// Digits only, within 64 bits: "-1", "+5", "1e23" and 2^64 are refused (they used to wrap silently).
bool ReadWhole(const std::string& v, std::uint64_t& n) {
    const char* end = v.data() + v.size();
    const bool digits = !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
    // from_chars reports a value past 64 bits as an error instead of wrapping it. It runs even
    // when the digit test has failed, so n means something only when the function returns true.
    const auto [ptr, ec] = std::from_chars(v.data(), end, n);
    return digits && ec == std::errc() && ptr == end;
}

/// "WxH" with both sides from 64 to 8192 pixels.
bool ParseWindowSize(const std::string& v, int& w, int& h) {
    // Splits at the first 'x': "1280x720" gives "1280" and "720". In "1x2x3" the second part is
    // "2x3", which ReadWhole refuses, as it does an empty side.
    const auto x = v.find('x');
    if (x == std::string::npos) return false;
    std::uint64_t width = 0, height = 0;
    if (!ReadWhole(v.substr(0, x), width) || !ReadWhole(v.substr(x + 1), height)) return false;
    // Compared while still 64 bits wide, so a huge number cannot shrink into the range through the
    // casts below. The outputs are written only after this, so a refused text leaves w and h as
    // they were.
    if (width < 64 || height < 64 || width > 8192 || height > 8192) return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

/// Empty when a picture can be written at `file`; else why not. Tried for real (and the trial file
/// removed), so a read-only disk or a missing permission is found before a run, not after it.
std::string ScreenshotProblem(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A bare name such as "shot.png" has no parent path and means the current folder.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (fs::is_directory(file, ec)) return "it is a folder, not a file";
    if (!fs::exists(folder, ec)) return "the folder " + Quoted(folder.string()) + " does not exist";
    if (!fs::is_directory(folder, ec)) return Quoted(folder.string()) + " is not a folder";
    // Must be asked before the file is opened: append mode creates a missing file, after which the
    // two cases look the same.
    const bool existed = fs::exists(file, ec);
    errno = 0;
    std::FILE* f = std::fopen(file.c_str(), "ab"); // append: an existing picture stays as it is
    if (!f) return std::string("it cannot be written (") + std::strerror(errno) + ")";
    std::fclose(f);
    // Removes only a file that the trial itself created; a picture that was there before stays.
    if (!existed) fs::remove(file, ec);
    return {};
}

/// A check whose refusal is worded by `refusal`; `accept` sees the raw text.
template <class Accept>
CLI::Validator Check(Refusal& refusal, std::string option, std::string allowed, Accept accept) {
    // Also remembered by option name, for Reword to quote when the value is missing, a case in
    // which the check below never runs.
    refusal.takes[option] = allowed;
    // The library takes an empty string as accepted and any other text as a failure, which it
    // throws as a ParseError. The option's name and wording are captured by copy, the refusal by
    // reference.
    return CLI::Validator(
        [&refusal, option, allowed, accept](std::string& v) -> std::string {
            return accept(v) ? std::string{} : refusal.Say(option, v, allowed);
        },
        "");
}

/// "  0  Entry" per scene of the content folder's build list, read from project.json and each
/// scene's "name" (its file's stem when the file cannot be read). Empty when there is no build list.
std::vector<std::string> SceneNames(const std::filesystem::path& contentDir) {
    std::vector<std::string> names;
    // Read as the loader reads it, so a folder laid over a base lists the base's scenes where it
    // keeps them and its own where it replaces them.
    std::vector<ContentError> ignored;
    // Content errors are dropped on purpose: this list only serves the help text and the index
    // check, and should show whatever can be read.
    const ContentFiles files = ContentLibrary::ReadFolder(contentDir, ignored);
    const auto project = files.find("project.json");
    if (project == files.end()) return names;
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // line tests along with the shape of the document.
    const nlohmann::json p = nlohmann::json::parse(project->second, nullptr, false);
    if (p.is_discarded() || !p.is_object() || !p.contains("buildList") || !p["buildList"].is_array()) return names;
    // Adds one name per entry, even for an entry that is not a string, so that a position in the
    // result stays equal to the build index. Skipping a bad entry would shift the numbers of the
    // scenes after it.
    for (const auto& entry : p["buildList"]) {
        const std::string file = entry.is_string() ? entry.get<std::string>() : std::string{};
        // The fallback name: "scenes/Road.json" gives "Road". The scene's own "name" replaces it
        // below when the file is found and parses.
        std::string name = std::filesystem::path(file).stem().string();
        if (const auto scene = files.find(file); scene != files.end()) {
            const nlohmann::json s = nlohmann::json::parse(scene->second, nullptr, false);
            if (!s.is_discarded() && s.is_object() && s.contains("name") && s["name"].is_string())
                name = s["name"].get<std::string>();
        }
        names.push_back(name.empty() ? "(unnamed)" : name);
    }
    return names;
}

std::string SceneHelp(const std::filesystem::path& contentDir) {
    const std::vector<std::string> names = SceneNames(contentDir);
    if (names.empty()) return "Scenes: none found (no readable build list in " + (contentDir / "project.json").string() + ")\n";
    std::string text = "Scenes (--scene N), from " + contentDir.string() + ":\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Holds only the padded index; the name, whose length is not bounded, is appended as a
        // string.
        char line[32];
        std::snprintf(line, sizeof line, "  %3zu  ", i);
        text += line + names[i] + (i == 0 ? "  (the default)\n" : "\n");
    }
    return text;
}

/// The library's own refusals, reworded: a value that is missing, a word that is not an option.
std::string Reword(const CLI::ParseError& e, const CLI::App& cli, const Refusal& refusal) {
    // A check of ours has already worded the problem, so the library's exception only signals that
    // there was one.
    if (!refusal.line.empty()) return refusal.line;
    // Words the parser could not place: "foo bar" gives "'foo', 'bar' are not options of
    // bannerroad (--help lists them)".
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        std::string words;
        for (const std::string& w : cli.remaining()) words += (words.empty() ? "" : ", ") + Quoted(w);
        return words + (cli.remaining().size() == 1 ? " is not an option" : " are not options") +
               " of bannerroad (--help lists them)";
    }
    const std::string what = e.what();
    for (const CLI::Option* opt : cli.get_options()) {
        const std::string name = opt->get_name();
        // Finds the option the message is about by its leading "name:". The colon matters: without
        // it "--bot" would also match a message about "--bot-secrets".
        if (what.rfind(name + ":", 0) != 0) continue;
        if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
            // A type size of 0 marks a flag, so the mismatch is a value given to something that
            // takes none; for the other options it is a value left out.
            if (opt->get_type_size() == 0) return name + " takes no value";
            const auto takes = refusal.takes.find(name);
            return name + " needs a value: " + (takes != refusal.takes.end() ? takes->second : "see --help");
        }
        return name + ": " + what.substr(name.size() + 1);
    }
    return what;
}

/// 0 easy, 1 medium, 2 hard (the stored values); -1 for anything else.
int DifficultyValue(const std::string& v) {
    if (v == "easy") return 0;
    if (v == "medium") return 1;
    if (v == "hard") return 2;
    return -1;
}
} // namespace

ParseOutcome ParseCommandLine(int argc, const char* const* argv, const std::filesystem::path& defaultContent) {
    ParseOutcome out;
    Options& o = out.options;
    // Set before the options are declared, so it stands when --content is not given.
    o.contentDir = defaultContent;
    // Declared ahead of the parser because the checks keep a reference to it.
    Refusal refusal;

    CLI::App cli{"Banner Road: steer a party of heroes down a road of arenas.\n"
                 "Without options it opens the entry scene in a window; --headless plays the same frames "
                 "without one.",
                 "bannerroad"};
    cli.set_help_flag("--help", "Print this help and exit");
    // A callback, so the scenes are read only when help text is built, from the folder
    // o.contentDir holds by then.
    cli.footer([&o] { return SceneHelp(o.contentDir); });
    // Makes a text check out of a numeric range. The range test sees only finite numbers, since
    // ReadNumber has to succeed first; it is a plain function pointer, so the lambdas passed in
    // cannot capture.
    const auto number = [](bool (*accept)(double)) {
        return [accept](const std::string& v) {
            double d = 0;
            return ReadNumber(v, d) && accept(d);
        };
    };

    // These three have no Check to record their wording, so it is entered by hand. The assignment
    // replaces the whole map and therefore has to come before the first Check.
    refusal.takes = {{"--data-dir", "a folder"}, {"--events", "a file to write"}, {"--input", "a file to read"}};
    bool version = false;
    cli.add_flag("--version", version, "Print the version and exit");
    auto* headless = cli.add_flag("--headless", o.headless,
                                  "Run without a window on a fixed timestep, as fast as the machine allows; alone "
                                  "it stops after 60 s of game time (default: a window when there is a display)");
    cli.add_option("--frames", o.frames, std::string("Stop after N frames: ") + kFramesAllowed + " (default: no limit)")
        ->type_name("N")
        ->check(Check(refusal, "--frames", kFramesAllowed,
                      number([](double d) { return d >= 1.0 && d <= kMaxRunFrames && d == std::floor(d); })));
    cli.add_option("--seconds", o.seconds,
                   std::string("Stop after S ") + kSecondsAllowed +
                       " (default: 60 headless without --frames, 1 with --screenshot, no limit in a window)")
        ->type_name("S")
        ->check(Check(refusal, "--seconds", kSecondsAllowed,
                      number([](double d) { return d > 0.0 && d <= kMaxRunSeconds; })));
    cli.add_option("--timestep", o.timestep,
                   std::string("Length of a frame on the fixed timestep: ") + kTimestepAllowed + " (default 1/60)")
        ->type_name("DT")
        ->check(Check(refusal, "--timestep", kTimestepAllowed, number([](double d) { return d >= 1e-4 && d <= 1.0; })));
    // Checked as whole digits and not through ReadNumber: a double holds integers exactly only up
    // to 2^53, while a seed may use all 64 bits.
    cli.add_option("--seed", o.seed, std::string("Seed of the global random source: ") + kSeedAllowed + " (default 1)")
        ->type_name("SEED")
        ->check(Check(refusal, "--seed", kSeedAllowed, [](const std::string& v) {
            std::uint64_t n = 0;
            return ReadWhole(v, n);
        }));
    cli.add_option("--data-dir", o.dataDir, "Folder of the settings store and the analytics outbox "
                                            "(default $XDG_DATA_HOME/bannerroad)")
        ->type_name("DIR");
    cli.add_option("--events", o.eventsFile, "Write an event trace (JSON Lines) to FILE (default: none)")
        ->type_name("FILE");
    cli.add_option("--input", o.inputFile,
                   "Play the player's input from FILE, in place of mouse and keys: JSON Lines of press, move, "
                   "drag, release, tap, keydown, keyup and focus events, timed in seconds since the start "
                   "(default: none)")
        ->type_name("FILE");
    cli.add_option("--content", o.contentDir, "Content folder (default: " + defaultContent.string() + ")")
        ->type_name("DIR")
        ->check(Check(refusal, "--content", "an existing folder", [](const std::string& v) {
            // The error_code overload does not throw, so a path that cannot be examined simply
            // counts as no folder.
            std::error_code ec;
            return std::filesystem::is_directory(v, ec);
        }));
    cli.add_option("--scene", o.scene, "Start in build index N, listed below (default 0, the entry scene)")
        ->type_name("N")
        ->check(Check(refusal, "--scene", kSceneAllowed, [](const std::string& v) {
            std::uint64_t n = 0;
            // Only a coarse cap; the real bound depends on the content folder and is tested after
            // the parse.
            return ReadWhole(v, n) && n <= 1000000;
        }));
    cli.add_flag("--validate", o.validate, "Check every content file, print every error, exit 1 if any (default: off)");
    cli.add_option("--describe", o.describe,
                   "List every component type (or TYPE) with its fields' types, ranges and defaults (default: off)")
        ->type_name("[TYPE]")
        ->expected(0, 1);
    cli.add_option("--play-sound", o.playSound,
                   "Play one shipped sound or music track through the sound device and exit; with --headless "
                   "render it and report its length and peak (default: none)")
        ->type_name("NAME");
    cli.add_flag("--progress", o.progress, "Print a progress line each second of game time (default: off)");
    cli.add_flag("--bot", o.bot,
                 "A player program steers through the pointer (walks the road, buys what it can pay "
                 "for, fights short of the middle of each arena, opens the last chest); headless it implies --progress, "
                 "in the window it plays in real time (or into a --screenshot). Ends after "
                 "the level with a result line; exit 0 won, 3 stuck (10 s of game time without progress), "
                 "4 lost, 5 unfinished at the time limit of 1200 s (default: off)");
    cli.add_flag("--bot-secrets", o.botSecrets,
                 "With --bot: walk into each secret path passed, take its chest or its merchant's spots "
                 "and walk back out or on (default: off)")
        ->needs("--bot");
    // Kept as text until the parse is over: still empty then means the option was not given, and
    // o.difficulty is left alone.
    std::string difficulty;
    cli.add_option("--difficulty", difficulty,
                   "Play on easy, medium or hard (stored in the settings, as the menu does; default: the stored one)")
        ->type_name("LEVEL")
        ->check(Check(refusal, "--difficulty", "easy, medium or hard",
                      [](const std::string& v) { return DifficultyValue(v) >= 0; }));
    cli.add_option("--record", o.recordFile,
                   "With --bot: write the seed, the content's hash, the pointer's input by frame and a state "
                   "hash every 60 frames to FILE (default: none)")
        ->type_name("FILE")
        ->needs("--bot");
    cli.add_option("--replay", o.replayFile,
                   "Headless: play a --record FILE's input back without the bot (its seed, scene and timestep) "
                   "and stop with exit 6 at the first state hash that differs, naming the frame and what differs "
                   "(default: none)")
        ->type_name("FILE")
        ->check(Check(refusal, "--replay", "a recording made with --record",
                      [](const std::string& v) { return std::filesystem::is_regular_file(v); }));
    cli.add_flag("--force-replay", o.forceReplay,
                 "Replay even when the content differs from the recording's, to see where it diverges (default: off)");
    cli.add_option("--soak", o.soakMinutes,
                   std::string("Headless: the bot plays level after level in one process (the next after a win, "
                               "the first again otherwise) for MINUTES of game time: ") + kSoakAllowed +
                       "; prints the resident memory each game minute (default: off)")
        ->type_name("MINUTES")
        ->check(Check(refusal, "--soak", kSoakAllowed, number([](double d) { return d > 0.0 && d <= 1440.0; })));
    std::string windowSize;
    cli.add_option("--window", windowSize, std::string("Window size in pixels: ") + kWindowAllowed + " (default 1280x720)")
        ->type_name("WxH")
        ->check(Check(refusal, "--window", kWindowAllowed, [](const std::string& v) {
            // Thrown away: the check only asks whether the text parses, and the size is stored
            // after the parse.
            int w = 0, h = 0;
            return ParseWindowSize(v, w, h);
        }));
    auto* screenshot =
        cli.add_option("--screenshot", o.screenshot,
                       "Run the windowed game for --seconds of game time (default 1) on the fixed timestep, "
                       "save the last frame to FILE (PNG) and exit; renders offscreen without a display (default: none)")
            ->type_name("FILE");
    screenshot->check(Check(refusal, "--screenshot", "a PNG file to write", [&refusal](const std::string& v) {
        const std::string why = ScreenshotProblem(v);
        // Stores the exact reason before Check words its general one. Say then finds the line
        // taken and returns it, so the player reads "--screenshot 'x/a.png': the folder 'x' does
        // not exist" and not "expected a PNG file to write".
        if (!why.empty() && refusal.line.empty()) refusal.line = "--screenshot " + Quoted(v) + ": " + why;
        return why.empty();
    }));

    // Prints the one line, marks the outcome as a usage error with code 2 and returns a copy of
    // it, so that callers can write "return refuse(...)".
    const auto refuse = [&out](const std::string& line) {
        std::cerr << "bannerroad: " << line << "\n";
        out.exit = true;
        out.exitCode = 2;
        return out;
    };
    try {
        // A request for help arrives as an exception too. CallForHelp derives from ParseError, so
        // its handler has to stand first or help would be reported as a usage error.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        out.exit = true;
        out.exitCode = cli.exit(e);
        return out;
    } catch (const CLI::ParseError& e) {
        return refuse(Reword(e, cli, refusal));
    }
    // Names one clash at a time, in the order tested: with both --replay and --screenshot, the
    // line speaks of --replay.
    if (o.soakMinutes && (o.replayFile || o.recordFile || o.screenshot))
        return refuse(std::string("--soak plays with the bot on its own: it cannot go with ") +
                      (o.replayFile ? "--replay" : o.recordFile ? "--record" : "--screenshot"));
    // --record needs no mention here: it requires --bot, which this test already refuses.
    if (o.replayFile && (o.bot || o.inputFile))
        return refuse(std::string("--replay plays the recording's own input: it cannot go with ") +
                      (o.bot ? "--bot" : "--input"));
    // Asks whether both options were typed, through the option objects kept above.
    if (*headless && *screenshot)
        return refuse("--screenshot takes its picture through the window (offscreen without a display), so it "
                      "cannot go with --headless: drop one of them");
    // An index past the build list is refused here, before anything starts, when the list can be
    // read; otherwise the session refuses it once the content is loaded.
    const std::vector<std::string> scenes = o.scene ? SceneNames(o.contentDir) : std::vector<std::string>{};
    // An empty list means the build list could not be read, and the index passes. With five
    // scenes, 5 is refused as "expected a build index from 0 to 4".
    if (o.scene && !scenes.empty() && static_cast<std::size_t>(*o.scene) >= scenes.size()) {
        return refuse("--scene " + Quoted(std::to_string(*o.scene)) + ": expected a build index from 0 to " +
                      std::to_string(scenes.size() - 1) + " (--help lists the scenes)");
    }
    if (!difficulty.empty()) o.difficulty = DifficultyValue(difficulty);
    // The result can be ignored because the same text passed the option's check; without --window
    // the sizes in o keep their defaults.
    if (!windowSize.empty()) ParseWindowSize(windowSize, o.windowWidth, o.windowHeight);
    // Comes after the refusals, so "--version --frames 0" is still a usage error with exit code 2.
    if (version) {
        std::cout << "bannerroad " << BR_VERSION << "\n";
        out.exit = true;
        out.exitCode = 0;
    }
    return out;
}

} // namespace br::app
