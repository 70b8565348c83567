// Start-up on the shipped content: from an empty process state to the first frame, as
// `bannerroad --headless --frames 1` makes it (goal: 30 ms on one core), on to the home scene,
// and the phases of it.
//
// BM_StartToFirstFrame keeps its data folder between iterations, as a player's machine does from
// the second start on; BM_StartToFirstFrameFirstRun gives every iteration a fresh one (no
// settings, nothing cached), which is a player's very first start. The phases are timed alone so
// a change shows where it lands: reading and building the content, then the entry scene with its
// walkable mesh.
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/catalogue/Catalogue.h"
#include "platform/content/ContentLibrary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace br::app {
namespace {

namespace fs = std::filesystem;

/// A data folder of its own under the temporary folder, removed when the benchmark ends.
struct ScratchFolder {
    fs::path path;
    explicit ScratchFolder(const std::string& name)
        : path(fs::temp_directory_path() / ("bannerroad-start-bench-" + std::to_string(::getpid()) + "-" + name)) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchFolder() { fs::remove_all(path); }
    void Empty() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
};

Options HeadlessOptions(const fs::path& dataDir) {
    Options o;
    o.headless = true;
    o.frames = 1;
    o.contentDir = BR_CONTENT_DIR;
    o.dataDir = dataDir;
    return o;
}

/// Start and one frame; false (and the benchmark stops with the reason) when the start failed.
/// The session is ended untimed: quitting is not part of starting.
bool StartAndStep(const Options& o, benchmark::State& state, bool timed = true) {
    auto session = std::make_unique<GameSession>();
    std::ostringstream err;
    if (!session->Start(o, err)) {
        state.SkipWithError(("the session did not start: " + err.str()).c_str());
        return false;
    }
    session->world().Step(static_cast<float>(o.timestep));
    benchmark::DoNotOptimize(session->world().objectCount());
    if (timed) state.PauseTiming();
    session.reset();
    if (timed) state.ResumeTiming();
    return true;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    ScratchFolder data("warm");
    const Options o = HeadlessOptions(data.path);
    if (!StartAndStep(o, state, false)) return; // the first start fills the data folder
    for (auto _ : state)
        if (!StartAndStep(o, state)) return;
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrameFirstRun(benchmark::State& state) {
    ScratchFolder data("first");
    const Options o = HeadlessOptions(data.path);
    for (auto _ : state) {
        state.PauseTiming();
        data.Empty();
        state.ResumeTiming();
        if (!StartAndStep(o, state)) return;
    }
}
BENCHMARK(BM_StartToFirstFrameFirstRun)->Unit(benchmark::kMillisecond);

/// From an empty process state to the home scene's first frame, on a data folder kept between
/// iterations that has seen the tutorial: the splash's frames and the rest of the content's load
/// behind it. Counters: frames is how many the splash showed.
void BM_StartToHomeScene(benchmark::State& state) {
    ScratchFolder data("home");
    Options o = HeadlessOptions(data.path);
    o.startSettings = std::map<std::string, int>{{"gk_tutorialState", 1}};
    constexpr int kHome = 13;
    int frames = 0;
    const auto toHome = [&](bool timed) {
        auto session = std::make_unique<GameSession>();
        std::ostringstream err;
        if (!session->Start(o, err)) {
            state.SkipWithError(("the session did not start: " + err.str()).c_str());
            return false;
        }
        World& world = session->world();
        frames = 0;
        while (world.activeSceneIndex() != kHome && frames < 600) {
            world.Step(static_cast<float>(o.timestep));
            ++frames;
        }
        world.Step(static_cast<float>(o.timestep));
        if (world.activeSceneIndex() != kHome) {
            state.SkipWithError("the home scene never came");
            return false;
        }
        if (timed) state.PauseTiming();
        session.reset();
        if (timed) state.ResumeTiming();
        return true;
    };
    if (!toHome(false)) return; // the first start fills the data folder
    for (auto _ : state)
        if (!toHome(true)) return;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_StartToHomeScene)->Unit(benchmark::kMillisecond);

/// Reading, parsing and building every content file (templates, scenes, assets, sounds).
void BM_LoadShippedContent(benchmark::State& state) {
    RegisterEverything();
    for (auto _ : state) {
        auto content = ContentLibrary::Load(BR_CONTENT_DIR);
        if (!content->ok()) {
            state.SkipWithError("the shipped content has errors");
            return;
        }
        benchmark::DoNotOptimize(content.get());
    }
}
BENCHMARK(BM_LoadShippedContent)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace br::app
