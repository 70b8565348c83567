#include "StoreTestSupport.h"
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <sstream>
#include <thread>

namespace br {
namespace {

// Writes the pair ("k_a", "k_b") = (i, i) for i = 1, 2, ... forever and tells the parent each i
// once it has been written. Apart, "k_a" goes first, so at any moment the file must hold
// k_a == k_b or k_a == k_b + 1; together (SetInts), k_a == k_b. Either way k_b is at least the
// last i reported.
[[noreturn]] void WritePairsForever(const std::filesystem::path& dir, int reportFd, bool together) {
    std::ostringstream log;
    auto store = OpenSettingsStore(dir, log);
    if (!store->persistent() || !log.str().empty()) _exit(2);
    int i = store->GetInt("k_a", 0);
    if (store->GetInt("k_b", 0) != i) store->SetInt("k_b", i); // finish the pair a kill cut short
    for (;;) {
        ++i;
        if (together) {
            const IntWrite pair[] = {{"k_a", i}, {"k_b", i}};
            store->SetInts(pair);
        } else {
            store->SetInt("k_a", i);
            store->SetInt("k_b", i);
        }
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(3);
    }
}

void KillWriterAtRandomMoments(bool together) {
    br::testing::TempDir dir;
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    constexpr int kRounds = 30;
    int confirmed = 0; // highest i any child reported as saved
    int previousA = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WritePairsForever(dir.path(), fds[1], together);
        }
        close(fds[1]);
        // Odd rounds kill at any moment, even while the child opens the file and replays the
        // log the last one left; even rounds wait until it has saved something.
        if (round % 2 == 0) {
            int first = 0;
            ASSERT_EQ(read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first)) << "child died early";
            confirmed = std::max(confirmed, first);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, code " << WEXITSTATUS(status);
        for (int reported = 0; read(fds[0], &reported, sizeof reported) == sizeof reported;)
            confirmed = std::max(confirmed, reported);
        close(fds[0]);

        std::ostringstream log;
        auto store = OpenSettingsStore(dir.path(), log);
        ASSERT_TRUE(store->persistent());
        ASSERT_EQ(log.str(), "") << "a killed writer must never leave a file that reads as corrupt";
        const int a = store->GetInt("k_a", 0), b = store->GetInt("k_b", 0);
        if (together) EXPECT_EQ(a, b) << "a pair written together was torn";
        else EXPECT_TRUE(a == b || a == b + 1) << "k_a " << a << ", k_b " << b;
        EXPECT_GE(b, confirmed) << "a write the child was told had been saved is missing";
        EXPECT_GE(a, previousA) << "the counter went backwards";
        previousA = a;
    }
    // Every other round waited for a saved pair, so the children got somewhere.
    EXPECT_GE(confirmed, kRounds / 2);
}

TEST(SqliteSettingsStore, KilledAtRandomMomentsItKeepsEveryConfirmedWriteAndNothingHalfDone) {
    KillWriterAtRandomMoments(false);
}

TEST(SqliteSettingsStore, KilledAtRandomMomentsItNeverTearsValuesWrittenTogether) { KillWriterAtRandomMoments(true); }

} // namespace
} // namespace br
