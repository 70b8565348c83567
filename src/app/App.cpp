#include "app/App.h"

#include "app/CommandLine.h"
#include "app/Describe.h"
#include "app/EventTrace.h"
#include "app/GameSession.h"
#include "app/bot/RoadPlayer.h"
#include "heroes/HeroUnitCore.h"
#include "heroes/PartyView.h"
#include "platform/core/World.h"
#ifdef BR_HAS_WINDOW
#include "app/Windowed.h"
#endif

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

/// `note`, when given, is said once the session has started: a run the content refuses says only why.
int RunHeadless(const Options& o, const std::string& note = {}) {
    GameSession session;
    if (!session.Start(o, std::cerr)) return 1;
    if (!note.empty()) {
        std::fflush(stdout); // after what the session's start printed, not in the middle of it
        std::cerr << note;
    }
    World& world = session.world();

    // Without a limit a headless run is one minute of game time: long enough to watch, never endless.
    const double seconds = o.seconds.value_or(o.frames ? 0.0 : 60.0);
    const auto dt = static_cast<float>(o.timestep);
    double nextReport = 1.0;
    std::unique_ptr<RoadPlayer> bot;
    if (o.bot) bot = std::make_unique<RoadPlayer>(world, session.pointer(), RoadPlayer::Options{});
    for (std::uint64_t frame = 0;; ++frame) {
        if (o.frames && frame >= *o.frames) break;
        if (!o.frames && world.time().time >= seconds - 1e-9) break;
        if (o.frames && o.seconds && world.time().time >= *o.seconds - 1e-9) break;
        if (bot) bot->Step();
        world.Step(dt);
        if (!world.lastLoadError().empty()) {
            std::cerr << "bannerroad: " << world.lastLoadError() << "\n";
            return 1;
        }
        if ((o.progress || bot) && world.time().time >= nextReport) {
            std::printf("t=%6.1fs frame %-7llu scene %d (%s), %zu objects%s%s%s\n", world.time().time,
                        static_cast<unsigned long long>(world.time().frameCount), world.activeSceneIndex(),
                        world.activeSceneName().c_str(), world.objectCount(), LeaderText(world).c_str(),
                        bot ? ", bot: " : "", bot ? bot->doing().c_str() : "");
            std::fflush(stdout);
            nextReport += 1.0;
        }
        if (session.quitRequested() || Interrupted()) break;
    }
    return 0;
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
    CatchInterrupts();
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
        note = "bannerroad: " + problem + "; running headless with progress (--screenshot FILE takes a picture)\n";
        o.headless = true;
        o.progress = true;
    }
    return Finish(RunHeadless(o, note));
}

} // namespace br::app
