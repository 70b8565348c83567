#pragma once
// How much of the process sits in memory now, for the `rss_*` benchmark counters: the resident set
// the kernel reports in /proc/self/statm (pages actually mapped in, shared libraries included),
// which is what a player's system monitor shows. Peak figures (getrusage's ru_maxrss) would hide
// a fight whose memory grows and falls; a benchmark reads this before and after its loop instead.
#include <unistd.h>

#include <cstdio>

namespace br::bench {

/// Resident set size in mebibytes; 0 when /proc cannot be read.
inline double ResidentMiB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0.0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    if (read != 2) return 0.0;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace br::bench
