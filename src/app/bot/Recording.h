#pragma once
// A recorded run, as `--record FILE` writes it and `--replay FILE` plays it back: JSON Lines,
//
//   {"kind":"header","version":1,"seed":7,"scene":2,"timestep":0.016666,"content":"9f3c...",
//    "settings":{"gk_gold":24,...}}                                   what the store held at the start
//   {"kind":"input","frame":12,"action":"press","x":540,"y":500}     before that frame's step
//   {"kind":"state","frame":60,"hash":"1a2b...","parts":[["unit Warrior#0","77ef..."],...]}
//   {"kind":"end","frames":5040}
//
// The input is the pointer's presses, moves and releases in the frame they were made; played
// into the same scripted pointer before the same frames they give the same game, as long as the
// content, the seed, the timestep and the stored settings the run started from are the same (the
// content's hash is kept to tell; the settings are kept whole and replayed from memory, so a
// replay neither needs the player's store as it was nor writes to it). Every
// 60 frames the state is hashed in parts (each active unit's position, health and shield; the wallet;
// each arena's start, end and wave; each pool's counts) so that a replay that drifts names the
// frame and the first part that differs, not only that something did.
#include <glm/glm.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace br {
class ScriptedInputSource;
class World;
} // namespace br

namespace br::app {

/// Frames between two state hashes.
constexpr std::uint64_t kStateEvery = 60;

struct RecordedInput {
    enum class Action { Press, Move, Release };
    std::uint64_t frame = 0;
    Action action = Action::Move;
    glm::vec2 position{0.0f};

    /// Gives it to the pointer to happen at its next poll, as the bot does.
    void PlayInto(ScriptedInputSource& pointer) const;
};

struct StateCheck {
    std::uint64_t frame = 0;
    std::uint64_t hash = 0;  ///< of every part, in order
    std::vector<std::pair<std::string, std::uint64_t>> parts;
};

struct Recording {
    std::uint64_t seed = 1;
    int scene = 0;
    double timestep = 1.0 / 60.0;
    std::string contentHash;
    /// The settings store's values when the run started; unset in a recording made before they
    /// were kept (its replay starts from the data folder's store).
    std::optional<std::map<std::string, int>> settings;
    std::vector<RecordedInput> inputs;  ///< in frame order
    std::vector<StateCheck> checks;     ///< in frame order
    std::uint64_t frames = 0;           ///< frames the run lasted (0: the file has no end line)
};

/// A hash of every file under `dir` (names and bytes, in name order), as hex.
std::string ContentHash(const std::filesystem::path& dir);

/// Reads a whole recording; false with "FILE:LINE: reason" in `error`.
bool ReadRecording(const std::filesystem::path& file, Recording& out, std::string& error);

/// "frame 120: unit Troll#3 differs (recorded 1a2b..., now 3c4d...)", or empty when they agree.
std::string FirstDifference(const StateCheck& recorded, const StateCheck& now);

/// Hashes the world's state in parts; it listens to the arenas' events to know their progress.
class StateHasher {
public:
    explicit StateHasher(World& world);
    ~StateHasher();
    StateHasher(const StateHasher&) = delete;
    StateHasher& operator=(const StateHasher&) = delete;

    StateCheck Take() const;

private:
    struct ArenaState {
        std::string name;
        int started = 0, ended = 0, wave = -1;
    };
    ArenaState& Arena(const std::string& name);

    World& world_;
    std::vector<ArenaState> arenas_;  ///< in the order they were first heard of
    std::vector<std::function<void()>> unsubscribe_;
};

/// Plays a recording's input into the pointer frame by frame and checks the state hashes.
class Replayer {
public:
    Replayer(World& world, ScriptedInputSource& pointer, const Recording& recording);

    /// Gives the pointer the input recorded for the coming frame; call before each World::Step.
    void BeforeStep();
    /// Checks the state when the recording has a hash for the frame just stepped. False, with
    /// `difference` set (see FirstDifference), when it differs.
    bool AfterStep(std::string& difference);
    /// True once the recorded run's frames have all been played.
    bool done() const;
    int matched() const { return matched_; }

private:
    World& world_;
    ScriptedInputSource& pointer_;
    const Recording& recording_;
    StateHasher hasher_;
    std::size_t nextInput_ = 0;
    std::size_t nextCheck_ = 0;
    int matched_ = 0;
};

/// Writes a recording line by line (flushed each time: a run that crashes leaves what it had).
class RecordWriter {
public:
    RecordWriter() = default;
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    bool Open(const std::filesystem::path& file, std::string& error);
    void Header(std::uint64_t seed, int scene, double timestep, const std::string& contentHash,
                const std::map<std::string, int>& settings);
    void Input(const RecordedInput& input);
    void State(const StateCheck& check);
    void End(std::uint64_t frames);

private:
    void Line(const std::string& text);
    std::FILE* file_ = nullptr;
};

} // namespace br::app
