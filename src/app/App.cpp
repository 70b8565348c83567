#include "app/App.h"

#include "app/CommandLine.h"
#include "app/Describe.h"
#include "app/EventTrace.h"
#include "app/GameSession.h"
#include "app/Soak.h"
#include "app/PlaySound.h"
#include "app/bot/Recording.h"
#include "app/bot/RoadPlayer.h"
#include "app/bot/RunWatch.h"
#include "heroes/HeroUnitCore.h"
#include "heroes/PartyView.h"
#include "platform/core/World.h"
#ifdef BR_HAS_WINDOW
#include "app/Windowed.h"
#endif

#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <memory>
#include <iostream>

namespace br::app {

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) { interrupted = 1; }

/// ", leader Warrior at (8.0, 0.0, 91.5) hp 13.5": where the party is, for reading a long run.
std::string LeaderText(World& world) {
    const auto* party = world.service<game::PartyView>();
    const game::HeroUnitCore* leader = party ? party->activeHero.get() : nullptr;
    if (!leader) return {};
    const glm::vec3 p = leader->transform().position();
    char text[160];
    std::snprintf(text, sizeof text, ", leader %s at (%.1f, %.1f, %.1f) hp %.1f", leader->gameObject().name.c_str(), p.x,
                  p.y, p.z, leader->currentHP);
    return text;
}

// A bot run ends a little after its level does (the ending's sound and panel play out), when it
// is stuck, or after a limit long enough for any level: 20 minutes of game time by default.
constexpr double kBotAfterEnd = 2.5;
constexpr double kBotLimit = 1200.0;
constexpr double kReplayLimit = 86400.0;

/// ", arena Arena1 wave 2, gold 24, bot: arena" (or ", road, gold 24, bot: road").
std::string BotText(const RunWatch& watch, const RoadPlayer& bot) {
    char text[200];
    if (watch.arena().empty())
        std::snprintf(text, sizeof text, ", road, gold %d, bot: %s", watch.gold(), bot.doing().c_str());
    else
        std::snprintf(text, sizeof text, ", arena %s wave %d, gold %d, bot: %s", watch.arena().c_str(), watch.wave(),
                      watch.gold(), bot.doing().c_str());
    return text;
}

/// Game and wall seconds of a run, split by where the party was: on the road or in an arena.
struct Pace {
    double game[2] = {0.0, 0.0};
    double wall[2] = {0.0, 0.0};
    static double Speed(double game, double wall) { return wall > 0.0 ? game / wall : 0.0; }
};

/// The bot run's last line, one a script can split on spaces and '=':
/// "bot: result=won game_time=84.30 wall=1.92 speed=43.9x deaths=0 purchases=2 ...".
void PrintBotResult(const RunWatch& watch, double gameTime, double wallSeconds, const Pace& pace) {
    const RunWatch::Tally& t = watch.tally();
    std::printf("bot: result=%s game_time=%.2f wall=%.2f speed=%.1fx road_speed=%.1fx arena_speed=%.1fx deaths=%d "
                "purchases=%d gold_earned=%d gold_spent=%d upgrades=%d top_tier=%d\n",
                RunWatch::Name(watch.result()), gameTime, wallSeconds, Pace::Speed(gameTime, wallSeconds),
                Pace::Speed(pace.game[0], pace.wall[0]), Pace::Speed(pace.game[1], pace.wall[1]), t.deaths, t.purchases,
                t.goldEarned, t.goldSpent, t.upgrades, t.topTier);
    std::fflush(stdout);
}

/// What a stuck run says: for how long nothing moved, the last events and where the leader stands.
void PrintStuck(World& world, const RunWatch& watch, const EventTrace& trace) {
    std::printf("bot: stuck: nothing progressed for %.1f s of game time (last progress at t=%.2f)\n",
                world.time().time - watch.lastProgress(), watch.lastProgress());
    std::printf("bot: the last %zu events:\n", trace.recent().size());
    for (const std::string& line : trace.recent()) std::printf("  %s\n", line.c_str());
    const std::string leader = LeaderText(world);
    std::printf("bot: %s\n", leader.empty() ? "no leader" : leader.substr(2).c_str());
}

/// Reads `o.replayFile` and takes its seed, scene and timestep into `o`; refuses a recording made
/// with other content unless forced. False when the run must not start (said on stderr).
bool PrepareReplay(Options& o, Recording& recording) {
    std::string error;
    if (!ReadRecording(*o.replayFile, recording, error)) {
        std::cerr << "bannerroad: " << error << "\n";
        return false;
    }
    o.seed = recording.seed;
    o.scene = recording.scene;
    o.timestep = recording.timestep;
    if (recording.settings) o.startSettings = recording.settings;
    const std::string content = ContentHash(o.contentDir);
    if (content == recording.contentHash) return true;
    std::cerr << "bannerroad: the recording was made with other content (hash " << recording.contentHash
              << ", this content's is " << content << ")" << (o.forceReplay ? "; replaying it anyway" : "; --force-replay plays it anyway")
              << "\n";
    return o.forceReplay;
}

/// `note`, when given, is said once the session has started: a run the content refuses says only why.
int RunHeadless(Options o, const std::string& note = {}) {
    Recording recording;
    if (o.replayFile && !PrepareReplay(o, recording)) return 1;
    GameSession session;
    if (!session.Start(o, std::cerr)) return 1;
    if (!note.empty()) {
        std::fflush(stdout); // after what the session's start printed, not in the middle of it
        std::cerr << note;
    }
    World& world = session.world();

    // Without a limit a headless run is one minute of game time: long enough to watch, never endless.
    // A replay lasts as long as its recording.
    const double seconds = o.replayFile ? kReplayLimit : o.seconds.value_or(o.frames ? 0.0 : (o.bot ? kBotLimit : 60.0));
    const auto dt = static_cast<float>(o.timestep);
    double nextReport = 1.0;
    std::unique_ptr<RoadPlayer> bot;
    std::unique_ptr<RunWatch> watch;
    RecordWriter writer;
    std::unique_ptr<StateHasher> hasher;
    RoadPlayer::Options play;
    play.secrets = o.botSecrets;
    if (o.recordFile) {
        std::string error;
        if (!writer.Open(*o.recordFile, error)) {
            std::cerr << "bannerroad: " << error << "\n";
            return 1;
        }
        writer.Header(o.seed, world.activeSceneIndex(), o.timestep, ContentHash(o.contentDir), session.startSettings());
        hasher = std::make_unique<StateHasher>(world);
        play.heard = [&writer](const RecordedInput& i) { writer.Input(i); };
    }
    if (o.bot) {
        bot = std::make_unique<RoadPlayer>(world, session.pointer(), play);
        watch = std::make_unique<RunWatch>(world);
    }
    std::unique_ptr<Replayer> replay;
    if (o.replayFile) replay = std::make_unique<Replayer>(world, session.pointer(), recording);
    // Wall time only measures the run's speed for its last line; nothing in the game reads it.
    const auto wallStart = std::chrono::steady_clock::now();
    Pace pace;
    for (std::uint64_t frame = 0;; ++frame) {
        if (o.frames && frame >= *o.frames) break;
        if (!o.frames && world.time().time >= seconds - 1e-9) break;
        if (o.frames && o.seconds && world.time().time >= *o.seconds - 1e-9) break;
        if (replay && replay->done()) break;
        const int fighting = watch && !watch->arena().empty() ? 1 : 0;
        const auto frameStart = watch ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
        if (bot) bot->Step();
        if (replay) replay->BeforeStep();
        world.Step(dt);
        if (watch) {
            pace.game[fighting] += dt;
            pace.wall[fighting] += std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
        }
        if (hasher && world.time().frameCount % kStateEvery == 0) writer.State(hasher->Take());
        if (std::string difference; replay && !replay->AfterStep(difference)) {
            std::printf("replay: diverged at %s\n", difference.c_str());
            return 6;
        }
        if (!world.lastLoadError().empty()) {
            std::cerr << "bannerroad: " << world.lastLoadError() << "\n";
            return 1;
        }
        if ((o.progress || bot) && world.time().time >= nextReport) {
            std::printf("t=%6.1fs frame %-7llu scene %d (%s), %zu objects%s%s\n", world.time().time,
                        static_cast<unsigned long long>(world.time().frameCount), world.activeSceneIndex(),
                        world.activeSceneName().c_str(), world.objectCount(), LeaderText(world).c_str(),
                        watch ? BotText(*watch, *bot).c_str() : "");
            std::fflush(stdout);
            nextReport += 1.0;
        }
        if (session.quitRequested() || Interrupted()) break;
        if (!watch) continue;
        watch->Step();
        if (watch->result() == RunWatch::Result::Stuck) break;
        if (watch->endedAt() >= 0.0 && world.time().time >= watch->endedAt() + kBotAfterEnd) break;
    }
    if (replay) {
        std::printf("replay: %d state hashes matched over %llu frames\n", replay->matched(),
                    static_cast<unsigned long long>(world.time().frameCount));
        return replay->done() ? 0 : 5;
    }
    if (!watch) return 0;
    if (o.recordFile) writer.End(world.time().frameCount);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (watch->result() == RunWatch::Result::Stuck) PrintStuck(world, *watch, session.trace());
    PrintBotResult(*watch, world.time().time, wall, pace);
    return RunWatch::ExitCode(watch->result());
}

/// The run's exit code, or 130 and a word when Ctrl-C ended it (the session closed in order).
int Finish(int code) {
    if (!Interrupted()) return code;
    std::cerr << "bannerroad: interrupted; the run stopped at the end of its frame\n";
    return 130;
}

} // namespace

void CatchInterrupts() {
    interrupted = 0;
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
}

bool Interrupted() { return interrupted != 0; }

int Main(int argc, char** argv) {
    ParseOutcome parsed = ParseCommandLine(argc, argv, BR_CONTENT_DIR);
    if (parsed.exit) return parsed.exitCode;
    Options& o = parsed.options;
    if (o.validate) return ValidateContentFolder(o.contentDir, std::cout) ? 0 : 1;
    if (o.describe) return DescribeComponentTypes(*o.describe, std::cout) ? 0 : 1;
    if (o.playSound) return PlayShippedSound(o, std::cout, std::cerr);
    if (o.replayFile) o.headless = true;  // a replay checks the game, it shows nothing
    CatchInterrupts();
    if (o.soakMinutes) return Finish(RunSoak(o));
    std::string note;
    if (!o.headless) {
#ifdef BR_HAS_WINDOW
        const std::string problem = WindowProblem();
        if (problem.empty() || o.screenshot) {
            return Finish(RunWindowed(o, std::cerr));
        }
#else
        const std::string problem = "this build has no window";
#endif
        // Nowhere to show a window: play the same frames headless and say how it goes.
        note = "bannerroad: window: " + problem + "; running headless with progress (--screenshot FILE takes a picture)\n";
        o.headless = true;
        o.progress = true;
    }
    return Finish(RunHeadless(o, note));
}

} // namespace br::app
