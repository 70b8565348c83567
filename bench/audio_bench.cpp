// Mixing cost per device buffer (the audio callback's budget), clip rendering at load, and the
// price of a durable analytics line.
#include "AllocCounter.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/services/AnalyticsOutbox.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

BR_DEFINE_ALLOC_COUNTER()

namespace {

br::SoundLibrary& Library() {
    static br::SoundLibrary library = [] {
        br::SoundLibrary l;
        std::vector<br::ClipLoadError> errors;
        l.AddDirectory(std::filesystem::path(BR_CONTENT_DIR) / "sounds", br::ClipSource::Sound, errors);
        l.AddDirectory(std::filesystem::path(BR_CONTENT_DIR) / "music", br::ClipSource::Music, errors);
        return l;
    }();
    return library;
}

// 512 stereo frames (11.6 ms at 44.1 kHz) with the arena track and N overlapping one-shots.
void BM_MixBuffer(benchmark::State& state) {
    const auto voices = static_cast<std::size_t>(state.range(0));
    br::Mixer mixer(2, 64);
    mixer.SetMusicClip(Library().Find("ArenaTrack"));
    mixer.PlayMusic();
    const br::AudioClipPtr clips[] = {Library().Find("Death"), Library().Find("Win"), Library().Find("Fail")};
    std::vector<float> out(512 * 2);
    std::size_t allocs = 0, mixes = 0;
    for (auto _ : state) {
        // Keep N voices alive: start the clips again as they run out (as a busy fight does).
        const std::size_t before = br::bench::AllocationCount();
        while (mixer.activeVoices() < voices) mixer.PlayOneShot(clips[mixer.activeVoices() % 3], 1.0f);
        mixer.Mix(out.data(), 512);
        allocs += br::bench::AllocationCount() - before;
        ++mixes;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs_per_mix"] = static_cast<double>(allocs) / static_cast<double>(mixes);
}
BENCHMARK(BM_MixBuffer)->Arg(0)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

// What loading every shipped sound and music definition costs.
void BM_RenderShippedClips(benchmark::State& state) {
    for (auto _ : state) {
        br::SoundLibrary l;
        std::vector<br::ClipLoadError> errors;
        l.AddDirectory(std::filesystem::path(BR_CONTENT_DIR) / "sounds", br::ClipSource::Sound, errors);
        l.AddDirectory(std::filesystem::path(BR_CONTENT_DIR) / "music", br::ClipSource::Music, errors);
        benchmark::DoNotOptimize(l.size());
    }
}
BENCHMARK(BM_RenderShippedClips)->Unit(benchmark::kMillisecond);

// One analytics call: a JSON line appended and synced to disk.
void BM_OutboxRecord(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("br-outbox-bench-" + std::to_string(::getpid()));
    {
        br::AnalyticsOutbox outbox(dir);
        const br::AnalyticsCall call{"publisher", "levelStarted", {{"level", 103}, {"parameters", nlohmann::ordered_json::object()}}};
        for (auto _ : state) outbox.Record(call);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OutboxRecord)->Unit(benchmark::kMicrosecond);

} // namespace
