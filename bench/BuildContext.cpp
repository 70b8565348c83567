// Every benchmark program names the build it ran in, beside Google Benchmark's own context lines:
// the dev preset keeps assertions on (and its figures are not the game's), the release preset
// does not. Google Benchmark's "Library was built as DEBUG" speaks of the benchmark library
// itself, not of the code measured.
#include <benchmark/benchmark.h>

namespace {

const char* BuildKind() {
#if defined(NDEBUG)
    return "release: assertions off";
#else
    return "development: assertions on, not the figures of a release build";
#endif
}

const bool kNamed = [] {
    benchmark::AddCustomContext("build", BuildKind());
    return true;
}();

} // namespace
