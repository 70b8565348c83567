/*
 * Turns a run of the game into a text file and checks a later run against it. RecordWriter writes
 * a header, inputs, state hashes and an end as JSON lines; ReadRecording parses them back into a
 * Recording. Replayer walks that Recording with two forward cursors, handing inputs to the
 * scripted pointer before a step and comparing hashes after it. Both sides of a comparison depend
 * on StateHasher::Take naming and ordering its parts the same way, so a change to what is hashed,
 * or in what order, makes earlier recordings differ.
 */
#include "app/bot/Recording.h"

#include "arenas/ArenaEvents.h"
#include "arenas/BaseArena.h"
#include "economy/CurrencyCanvasController.h"
#include "platform/content/PoolRecipe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInputSource.h"
#include "pooling/Pool.h"
#include "pooling/PoolingManager.h"
#include "units/UnitCore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

namespace br::app {

namespace {

/// FNV-1a, 64 bits: small, fixed for ever, and the same on every machine (std::hash is not).
struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    // Width and byte order are part of the result: the same number added as an int and as a
    // std::size_t hashes differently. Give it plain scalars only, since padding bytes or pointers
    // inside a struct would differ from run to run.
    template <class T> void Add(const T& v) { Bytes(&v, sizeof v); }  // bit patterns: a float that moves counts
    // The terminating zero is hashed too, so that "ab" then "c" does not give the same bytes as
    // "a" then "bc". Without this overload the template would hash the string object itself,
    // pointer included.
    void Add(const std::string& s) { Bytes(s.data(), s.size() + 1); }
};

// Padded to 16 digits because FromHex refuses any other length: 255 becomes 00000000000000ff. The
// buffer's 17th character is the terminator.
std::string Hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// The number is stored before the last check, so `v` means something only when this returns true.
// The end pointer catches a stray character: parsing stops at it, short of the string's end.
bool FromHex(const std::string& s, std::uint64_t& v) {
    if (s.size() != 16) return false;
    char* end = nullptr;
    v = std::strtoull(s.c_str(), &end, 16);
    return end == s.c_str() + s.size();
}

const char* ActionName(RecordedInput::Action a) {
    switch (a) {
    case RecordedInput::Action::Press: return "press";
    case RecordedInput::Action::Release: return "release";
    case RecordedInput::Action::Move: break;
    }
    return "move";
}

// Subscribes and queues the matching unsubscribe. The token is copied into the undo step but the
// event is held by reference, so the event must still exist when the step runs.
template <class E, class F>
void Listen(std::vector<std::function<void()>>& undo, E& event, F callback) {
    const auto token = event.Subscribe(std::move(callback));
    undo.push_back([&event, token] { event.Unsubscribe(token); });
}

} // namespace

void RecordedInput::PlayInto(ScriptedInputSource& pointer) const {
    // Stamped in the past, as the bot stamps its moves: played at the next poll, in order.
    switch (action) {
    case Action::Press: pointer.Press(0.0, position); break;
    case Action::Move: pointer.MoveTo(0.0, position); break;
    case Action::Release: pointer.Release(0.0); break;
    }
}

// Paths are taken relative to `dir` and with forward slashes, so the same content in another
// folder hashes the same. A folder that does not exist makes the iterator throw.
std::string ContentHash(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(dir));
    std::sort(files.begin(), files.end());  // the directory's own order is the file system's
    Fnv fnv;
    std::vector<char> bytes;
    for (const auto& rel : files) {
        fnv.Add(rel.generic_string());
        std::ifstream in(dir / rel, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        // The size goes in before the bytes to mark where the file ends; otherwise bytes moved
        // from one file's end into the next file's name could leave the hash unchanged.
        fnv.Add(bytes.size());
        fnv.Bytes(bytes.data(), bytes.size());
    }
    return Hex(fnv.h);
}

// `out` is cleared once the file opens and filled as lines are read, so after a failure further on
// it holds only the part before the bad line.
bool ReadRecording(const std::filesystem::path& file, Recording& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the recording '" + file.string() + "'";
        return false;
    }
    out = Recording{};
    bool header = false;
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        if (text.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = file.string() + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        // A missing key, a wrong type or broken JSON all throw from the library; catching them per
        // line gives each one its file and line number.
        try {
            const nlohmann::json line = nlohmann::json::parse(text);
            const std::string kind = line.at("kind").get<std::string>();
            if (!header && kind != "header") return fail("the first line must be the header");
            if (kind == "header") {
                if (line.at("version").get<int>() != 1) return fail("a recording of version 1 was expected");
                out.seed = line.at("seed").get<std::uint64_t>();
                out.scene = line.at("scene").get<int>();
                out.timestep = line.at("timestep").get<double>();
                out.contentHash = line.at("content").get<std::string>();
                if (line.contains("settings")) out.settings = line.at("settings").get<std::map<std::string, int>>();
                header = true;
            } else if (kind == "input") {
                RecordedInput i;
                i.frame = line.at("frame").get<std::uint64_t>();
                const std::string action = line.at("action").get<std::string>();
                if (action == "press") i.action = RecordedInput::Action::Press;
                else if (action == "release") i.action = RecordedInput::Action::Release;
                else if (action == "move") i.action = RecordedInput::Action::Move;
                else return fail("unknown action '" + action + "'");
                if (i.action != RecordedInput::Action::Release)
                    i.position = {line.at("x").get<float>(), line.at("y").get<float>()};
                // Equal frames are allowed, as one frame may hold several inputs. Going backwards
                // is refused because BeforeStep only moves forward and would play the late line in
                // the wrong frame.
                if (!out.inputs.empty() && i.frame < out.inputs.back().frame) return fail("inputs out of frame order");
                out.inputs.push_back(i);
            } else if (kind == "state") {
                StateCheck c;
                c.frame = line.at("frame").get<std::uint64_t>();
                if (!FromHex(line.at("hash").get<std::string>(), c.hash)) return fail("a hash is 16 hex digits");
                for (const auto& part : line.at("parts")) {
                    std::uint64_t h = 0;
                    if (!FromHex(part.at(1).get<std::string>(), h)) return fail("a hash is 16 hex digits");
                    c.parts.emplace_back(part.at(0).get<std::string>(), h);
                }
                out.checks.push_back(std::move(c));
            } else if (kind == "end") {
                out.frames = line.at("frames").get<std::uint64_t>();
            } else {
                return fail("unknown line kind '" + kind + "'");
            }
        } catch (const nlohmann::json::exception& e) {
            return fail(e.what());
        }
    }
    if (!header) {
        error = file.string() + ": no header line";
        return false;
    }
    return true;
}

// Parts are compared by position, so one that is missing or extra shows up as a name mismatch
// where the lists first part ways. The count is compared last, when one list is merely the
// beginning of the other.
std::string FirstDifference(const StateCheck& recorded, const StateCheck& now) {
    if (recorded.hash == now.hash) return {};
    const std::string at = "frame " + std::to_string(now.frame) + ": ";
    const std::size_t n = std::min(recorded.parts.size(), now.parts.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto& [name, hash] = recorded.parts[i];
        if (name != now.parts[i].first)
            return at + "'" + name + "' was recorded where there is now '" + now.parts[i].first + "'";
        if (hash != now.parts[i].second)
            return at + name + " differs (recorded " + Hex(hash) + ", now " + Hex(now.parts[i].second) + ")";
    }
    if (recorded.parts.size() != now.parts.size())
        return at + std::to_string(recorded.parts.size()) + " parts were recorded, there are now " +
               std::to_string(now.parts.size());
    return at + "the state differs";
}

// Only events from here on are counted, so a hasher made after an arena has started reports other
// numbers than one made before. Without the arena service there are no arena parts at all.
StateHasher::StateHasher(World& world) : world_(world) {
    auto* arenas = world_.service<game::ArenaEvents>();
    if (!arenas) return;
    Listen(unsubscribe_, arenas->ArenaStarted, [this](game::BaseArena& a) { ++Arena(a.gameObject().name).started; });
    Listen(unsubscribe_, arenas->ArenaEnded, [this](game::BaseArena& a) { ++Arena(a.gameObject().name).ended; });
    Listen(unsubscribe_, arenas->WaveStarted,
           [this](game::BaseArena& a, int wave, int) { Arena(a.gameObject().name).wave = wave; });
}

StateHasher::~StateHasher() {
    for (auto& undo : unsubscribe_) undo();
}

// The reference is good only until another arena is added, which may move the vector's storage;
// the callbacks use it at once.
StateHasher::ArenaState& StateHasher::Arena(const std::string& name) {
    for (ArenaState& a : arenas_)
        if (a.name == name) return a;
    arenas_.push_back({name});
    return arenas_.back();
}

StateCheck StateHasher::Take() const {
    StateCheck check;
    check.frame = world_.time().frameCount;
    auto part = [&](std::string name, const Fnv& f) { check.parts.emplace_back(std::move(name), f.h); };

    // Units in the world's order; a name seen twice gets its count, so each part names one unit.
    std::vector<game::UnitCore*> units;
    world_.FindObjectsOfType(units);
    std::map<std::string, int> seen;
    for (const game::UnitCore* u : units) {
        Fnv f;
        const glm::vec3 p = u->transform().position();
        f.Add(p.x), f.Add(p.y), f.Add(p.z);
        f.Add(u->currentHP), f.Add(u->currentShield);
        const std::string& name = u->gameObject().name;
        // The count is per name: two Trolls become Troll#0 and Troll#1. If the first is gone, the
        // second takes #0, and the difference is reported there.
        part("unit " + name + "#" + std::to_string(seen[name]++), f);
    }
    if (const auto* wallet = game::CurrencyCanvasController::instance(world_)) {
        Fnv f;
        f.Add(wallet->goldCount), f.Add(wallet->diamondCount);
        part("wallet", f);
    }
    for (const ArenaState& a : arenas_) {
        Fnv f;
        f.Add(a.started), f.Add(a.ended), f.Add(a.wave);
        part("arena " + a.name, f);
    }
    if (const auto* pools = game::PoolingManager::instance(world_)) {
        for (const auto& recipe : pools->poolRecipes) {
            const game::Pool* pool = pools->GetPool(recipe);
            Fnv f;
            // A recipe without a pool counts as 0 and 0 instead of being skipped, so the list
            // keeps one part for each recipe.
            f.Add(pool ? pool->actives.size() : std::size_t{0}), f.Add(pool ? pool->copyCount() : std::size_t{0});
            const GameObject* prefab = recipe ? recipe->poolablePrefab.get() : nullptr;
            part("pool " + (prefab ? prefab->name : std::string("?")), f);
        }
    }
    // Names go into the total beside their hashes, so a renamed or reordered part changes it even
    // when the values agree.
    Fnv all;
    for (const auto& [name, hash] : check.parts) all.Add(name), all.Add(hash);
    check.hash = all.h;
    return check;
}

// The recording is kept by reference and must outlive the replayer.
Replayer::Replayer(World& world, ScriptedInputSource& pointer, const Recording& recording)
    : world_(world), pointer_(pointer), recording_(recording), hasher_(world) {}

void Replayer::BeforeStep() {
    const std::uint64_t frame = world_.time().frameCount;
    while (nextInput_ < recording_.inputs.size() && recording_.inputs[nextInput_].frame <= frame)
        recording_.inputs[nextInput_++].PlayInto(pointer_);
}

// Frames without a recorded hash pass: with checks at 60 and 120, frame 61 returns true untested.
// The cursor moves on even after a mismatch, so a further call looks at the next check.
bool Replayer::AfterStep(std::string& difference) {
    const std::uint64_t frame = world_.time().frameCount;
    while (nextCheck_ < recording_.checks.size() && recording_.checks[nextCheck_].frame < frame) ++nextCheck_;
    if (nextCheck_ >= recording_.checks.size() || recording_.checks[nextCheck_].frame != frame) return true;
    difference = FirstDifference(recording_.checks[nextCheck_++], hasher_.Take());
    if (!difference.empty()) return false;
    ++matched_;
    return true;
}

// Without an end line the last check's frame is the finish; with no checks either it is 0, and the
// replay is done at once.
bool Replayer::done() const {
    const std::uint64_t last = recording_.frames ? recording_.frames
                               : recording_.checks.empty() ? 0 : recording_.checks.back().frame;
    return world_.time().frameCount >= last;
}

RecordWriter::~RecordWriter() {
    if (file_) std::fclose(file_);
}

// Opening empties a file that already exists.
bool RecordWriter::Open(const std::filesystem::path& file, std::string& error) {
    file_ = std::fopen(file.c_str(), "w");
    if (!file_) error = "cannot write the recording '" + file.string() + "': " + std::strerror(errno);
    return file_ != nullptr;
}

void RecordWriter::Line(const std::string& text) {
    if (!file_) return;
    std::fputs(text.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

void RecordWriter::Header(std::uint64_t seed, int scene, double timestep, const std::string& contentHash,
                          const std::map<std::string, int>& settings) {
    Line(nlohmann::json{{"kind", "header"}, {"version", 1}, {"seed", seed}, {"scene", scene},
                        {"timestep", timestep}, {"content", contentHash}, {"settings", settings}}
             .dump());
}

void RecordWriter::Input(const RecordedInput& input) {
    nlohmann::json line{{"kind", "input"}, {"frame", input.frame}, {"action", ActionName(input.action)}};
    if (input.action != RecordedInput::Action::Release) line["x"] = input.position.x, line["y"] = input.position.y;
    Line(line.dump());
}

void RecordWriter::State(const StateCheck& check) {
    // Made an array explicitly, so that a state without parts is written as [] and not null.
    nlohmann::json parts = nlohmann::json::array();
    for (const auto& [name, hash] : check.parts) parts.push_back({name, Hex(hash)});
    Line(nlohmann::json{{"kind", "state"}, {"frame", check.frame}, {"hash", Hex(check.hash)}, {"parts", parts}}.dump());
}

void RecordWriter::End(std::uint64_t frames) { Line(nlohmann::json{{"kind", "end"}, {"frames", frames}}.dump()); }

} // namespace br::app
