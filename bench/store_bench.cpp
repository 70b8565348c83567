// What a settings read and a committed write cost on this disk.
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

// Times integer settings reads, writes and opens against a store on disk, with an in-memory store
// as the baseline for reads. The disk benchmarks each wipe and reuse one folder named after the
// process id, so they must run one after another.
class ScratchDir {
public:
    ScratchDir() : path_(std::filesystem::temp_directory_path() / ("br_store_bench_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path_);
    }
    ~ScratchDir() {
        // The error code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void BM_SqliteSetInt(benchmark::State& state) {
    // Declared before the store, so the store is destroyed first and the folder is removed after
    // it.
    ScratchDir dir;
    std::ostringstream log;
    auto store = br::OpenSettingsStore(dir.path(), log);
    if (!store->persistent()) state.SkipWithError("no persistent store in the scratch directory");
    int i = 0;
    // The rising value makes each write differ from the one before.
    for (auto _ : state) store->SetInt("gk_gold", ++i); // each one committed
}
BENCHMARK(BM_SqliteSetInt);

void BM_SqliteGetInt(benchmark::State& state) {
    ScratchDir dir;
    std::ostringstream log;
    auto store = br::OpenSettingsStore(dir.path(), log);
    for (int k = 0; k < 11; ++k) store->SetInt("gk_key_" + std::to_string(k), k);
    // Built outside the loop, so string construction is not timed.
    const std::string key = "gk_key_5";
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt(key, 0));
}
BENCHMARK(BM_SqliteGetInt);

void BM_OpenSettingsStore(benchmark::State& state) {
    ScratchDir dir;
    std::ostringstream log;
    br::OpenSettingsStore(dir.path(), log)->SetInt("gk_gold", 1);
    // The result is dropped within each iteration, so its teardown is timed too.
    for (auto _ : state) benchmark::DoNotOptimize(br::OpenSettingsStore(dir.path(), log));
}
BENCHMARK(BM_OpenSettingsStore);

void BM_MemoryGetInt(benchmark::State& state) {
    br::MemorySettingsStore store;
    for (int k = 0; k < 11; ++k) store.SetInt("gk_key_" + std::to_string(k), k);
    const std::string key = "gk_key_5";
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(key, 0));
}
BENCHMARK(BM_MemoryGetInt);

} // namespace
