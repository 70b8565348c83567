/*
 * Plays level after level without a window for a set span of world time, printing memory use and
 * results as it goes. Each pass lets the bot act, steps the world, then lets the watch judge the
 * outcome. When a level is over its result is counted, the next scene is chosen, and the bot and
 * watch are replaced around the load. One session and its world serve the whole run, so memory
 * growth across levels shows in the samples.
 */
#include "app/Soak.h"

#include "app/App.h"
#include "app/GameSession.h"
#include "app/bot/RoadPlayer.h"
#include "app/bot/RunWatch.h"
#include "flow/ProgressData.h"
#include "heroes/HeroUnitCore.h"
#include "heroes/PartyView.h"
#include "platform/core/World.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include <unistd.h>

namespace br::app {

namespace {

// As a bot run: a level is over a little after it ends, once its ending has played out.
constexpr double kAfterEnd = 2.5;
constexpr double kSampleEvery = 60.0;

/// The level after a won one, or the starting level again after a loss, a stuck run, the last level.
int NextScene(int current, int first, RunWatch::Result result) {
    if (result == RunWatch::Result::Won && current + 1 <= game::ProgressData::lastLevelIndex) return current + 1;
    return first;
}

struct Counts {
    int levels = 0, won = 0, lost = 0, stuck = 0;
    void Add(RunWatch::Result r) {
        ++levels;
        if (r == RunWatch::Result::Won) ++won;
        if (r == RunWatch::Result::Lost) ++lost;
        if (r == RunWatch::Result::Stuck) ++stuck;
    }
};

/// ", leader at (8.0, 0.0, 91.5)": where a stuck level stopped.
std::string LeaderAt(World& world) {
    const auto* party = world.service<game::PartyView>();
    const game::HeroUnitCore* leader = party ? party->activeHero.get() : nullptr;
    if (!leader) return ", no leader";
    const glm::vec3 p = leader->transform().position();
    char text[96];
    std::snprintf(text, sizeof text, ", leader at (%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return text;
}

} // namespace

// The first two fields of statm are total and resident size in pages: 25600 resident pages of 4096
// bytes give 100.0. Returns 0.0 when the file cannot be read.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0.0;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// `soakMinutes` must be set, as it is read unchecked. The options are a copy, so the changes here
// do not reach the caller.
int RunSoak(Options o) {
    o.headless = true;
    o.bot = true;
    if (!o.scene) o.scene = game::ProgressData::tutorialIndex;
    GameSession session;
    if (!session.Start(o, std::cerr)) return 1;
    World& world = session.world();
    const int first = *o.scene;
    const double limit = *o.soakMinutes * 60.0;
    const auto dt = static_cast<float>(o.timestep);

    auto bot = std::make_unique<RoadPlayer>(world, session.pointer(), RoadPlayer::Options{});
    auto watch = std::make_unique<RunWatch>(world);
    Counts counts;
    double levelStart = 0.0;
    double nextSample = kSampleEvery;
    std::printf("soak: t=0 scene %d rss_mb=%.1f\n", world.activeSceneIndex(), ResidentMegabytes());
    std::fflush(stdout);
    // The small margin lets a clock that rounding left a hair under the limit count as having
    // reached it, instead of running one more step.
    while (world.time().time < limit - 1e-9 && !Interrupted()) {
        bot->Step();
        world.Step(dt);
        if (!world.lastLoadError().empty()) {
            std::cerr << "bannerroad: " << world.lastLoadError() << "\n";
            return 1;
        }
        watch->Step();
        if (world.time().time >= nextSample) {
            std::printf("soak: t=%.0f scene %d rss_mb=%.1f levels=%d won=%d lost=%d stuck=%d objects=%zu\n",
                        world.time().time, world.activeSceneIndex(), ResidentMegabytes(), counts.levels, counts.won,
                        counts.lost, counts.stuck, world.objectCount());
            // Flushed line by line so that a log written to a pipe or file is current even if the
            // process dies.
            std::fflush(stdout);
            // Advances from the previous mark, not from the current time, so samples do not drift
            // off the minute.
            nextSample += kSampleEvery;
        }
        // A negative `endedAt` means the level has not ended. One that ended at 100.0 is left at
        // 102.5; a stuck level is left at once.
        const bool ended = watch->endedAt() >= 0.0 && world.time().time >= watch->endedAt() + kAfterEnd;
        if (!ended && watch->result() != RunWatch::Result::Stuck) continue;
        counts.Add(watch->result());
        std::printf("soak: t=%.0f scene %d %s after %.0f s%s\n", world.time().time, world.activeSceneIndex(),
                    RunWatch::Name(watch->result()), world.time().time - levelStart, LeaderAt(world).c_str());
        std::fflush(stdout);
        // Chosen before the resets and the load, while the watch and the old scene index can still
        // be read.
        const int next = NextScene(world.activeSceneIndex(), first, watch->result());
        // The player and the watch belong to the level they watched; the new one gets its own.
        bot.reset();
        watch.reset();
        world.LoadScene(next);
        levelStart = world.time().time;
        bot = std::make_unique<RoadPlayer>(world, session.pointer(), RoadPlayer::Options{});
        watch = std::make_unique<RunWatch>(world);
    }
    std::printf("soak: done t=%.0f levels=%d won=%d lost=%d stuck=%d rss_mb=%.1f\n", world.time().time, counts.levels,
                counts.won, counts.lost, counts.stuck, ResidentMegabytes());
    std::fflush(stdout);
    // 130 is the shell's convention for a run stopped by SIGINT, 128 + 2.
    return Interrupted() ? 130 : 0;
}

} // namespace br::app
