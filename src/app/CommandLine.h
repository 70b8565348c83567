#pragma once
// The command line of `bannerroad`.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace br::app {

struct Options {
    bool headless = false;
    std::optional<std::uint64_t> frames;  ///< stop after this many frames
    std::optional<double> seconds;        ///< stop after this much game time
    double timestep = 1.0 / 60.0;         ///< seconds per frame in headless runs [> 0]
    std::uint64_t seed = 1;               ///< the global random source's seed
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> eventsFile;
    /// The player's input played from a JSON Lines timeline (app/InputTimeline.h), in place of the
    /// mouse and keys even when there is a window.
    std::optional<std::filesystem::path> inputFile;
    std::filesystem::path contentDir;
    std::optional<int> scene;             ///< build index to start in (default: the entry scene)
    bool validate = false;
    std::optional<std::string> describe;  ///< --describe [TYPE]: "" for every component type
    std::optional<std::string> playSound; ///< --play-sound NAME: play (or, headless, render) one sound and exit
    bool progress = false;                ///< print a progress line each second of game time
    bool bot = false;                     ///< the road player steers (headless runs)
    bool botSecrets = false;              ///< --bot-secrets: the road player takes the secret paths
    std::optional<std::filesystem::path> recordFile;  ///< --record: the bot run's input and state hashes
    std::optional<std::filesystem::path> replayFile;  ///< --replay: a recording played back, checked
    /// --difficulty: stored before the first scene loads (0 Easy, 1 Medium, 2 Hard); unset keeps
    /// what the settings hold.
    std::optional<int> difficulty;
    bool forceReplay = false;             ///< replay even when the content's hash differs
    /// --soak MINUTES: bot play, level after level in one process, for this much game time,
    /// printing the resident memory each game minute (app/Soak.h).
    std::optional<double> soakMinutes;
    /// Not an option: the settings a replay starts from (its recording's), held in memory; the
    /// data folder's store is then neither read nor written.
    std::optional<std::map<std::string, int>> startSettings;
    int windowWidth = 1280;               ///< --window WxH: the window's size in pixels
    int windowHeight = 720;
    /// Run the windowed game for --seconds of game time on the fixed timestep, save the last
    /// frame here as PNG and exit.
    std::optional<std::filesystem::path> screenshot;
};

struct ParseOutcome {
    Options options;
    bool exit = false;  ///< true when the process should stop now (help, version, usage error)
    int exitCode = 0;   ///< 0 for help and version, 2 for a usage error
};

/// Parses argv. Help (the options with their defaults, then the scenes of the content folder's build
/// list) and version go to stdout. A usage error is one line on stderr naming the option, the value
/// and what the option takes, with exit code 2; that covers a --scene past a build list that can be
/// read, --headless with --screenshot, and a --screenshot file that cannot be written (tried, and
/// left as it was).
ParseOutcome ParseCommandLine(int argc, const char* const* argv, const std::filesystem::path& defaultContent);

} // namespace br::app
