#pragma once
// The calling thread's own CPU time, for the `*_cpu_us` counters beside the wall-clock ones. On a
// shared machine a pinned benchmark still waits while other programs run on its core; the wall
// clock counts those waits, the thread's CPU time does not, so a ratio of two CPU times taken
// minutes apart compares the two pieces of work rather than how busy the core was each time.
#include <time.h>

namespace br::bench {

/// Microseconds of CPU time this thread has used.
inline double ThreadCpuMicros() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1.0e6 + static_cast<double>(t.tv_nsec) * 1.0e-3;
}

} // namespace br::bench
