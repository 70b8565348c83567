// Settings that can be read but not written. Run as root, permissions do not stop writes, so
// each case opens the store in a child process that, when the suite runs as root, first becomes
// the unprivileged user "nobody": the files it meets then belong to another user, as on a
// player's machine after a copy made with sudo.
#include "StoreTestSupport.h"
#include "platform/store/SettingsStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace br {
namespace {

namespace fs = std::filesystem;
using br::testing::TempDir;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr uid_t kNobody = 65534;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What the child saw, sent back as text: "persistent level tutorial gold\n" then the log.
struct ChildView {
    bool persistent = false;
    int level = 0, tutorial = 0, gold = 0;
    std::string log;
};

// Opens the store in `dir` in a child process (unprivileged when this one is root), reads the
// progress, writes gold and reads it back.
bool OpenInChild(const fs::path& dir, ChildView& view, std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) return error = "pipe", false;
    const pid_t child = fork();
    if (child < 0) return error = "fork", false;
    if (child == 0) {
        close(fds[0]);
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
        std::ostringstream log, out;
        {
            auto store = OpenSettingsStore(dir, log);
            out << store->persistent() << ' ' << store->GetInt("gk_lastLevelPlayedIndex", 2) << ' '
                << store->GetInt("gk_tutorialState", 0) << ' ';
            store->SetInt("gk_gold", 5);
            out << store->GetInt("gk_gold", 0) << '\n';
        }
        const std::string text = out.str() + log.str();
        const bool written = write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        _exit(written ? 0 : 3);
    }
    close(fds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return error = "the child failed, status " + std::to_string(status), false;
    std::istringstream in(text);
    in >> view.persistent >> view.level >> view.tutorial >> view.gold;
    in.ignore(1);
    view.log.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

struct UnwritableCase {
    const char* name;
    bool rootOnly; ///< needs a file of another owner, which only root can make
    std::function<void(const fs::path& dir)> lock;
    const char* why; ///< part of the one log line
};

class UnwritableSettings : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableSettings, AreReadLeftAsTheyAreAndTheRunSaysOnceThatProgressWillNotBeSaved) {
    if (GetParam().rootOnly && geteuid() != 0) GTEST_SKIP() << "making a file of another owner needs root";
    TempDir dir;
    std::ostringstream setupLog;
    {
        auto store = OpenSettingsStore(dir.path(), setupLog);
        store->SetInt("gk_lastLevelPlayedIndex", 9);
        store->SetInt("gk_tutorialState", 1);
    }
    ASSERT_EQ(setupLog.str(), "");
    // The folder is open to everyone, so that what stops writes is the case alone.
    fs::permissions(dir.path(), fs::perms::all);
    const fs::path file = dir.path() / "settings.db";
    GetParam().lock(dir.path());
    const std::string before = ReadBytes(file);
    std::set<std::string> namesBefore;
    for (const auto& e : fs::directory_iterator(dir.path())) namesBefore.insert(e.path().filename().string());

    ChildView view;
    std::string error;
    ASSERT_TRUE(OpenInChild(dir.path(), view, error)) << error;
    fs::permissions(dir.path(), fs::perms::all); // let TempDir clean up

    EXPECT_EQ(view.level, 9) << "readable progress is read";
    EXPECT_EQ(view.tutorial, 1);
    EXPECT_EQ(view.gold, 5) << "the run goes on with what it writes";
    EXPECT_FALSE(view.persistent);
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), '\n'), 1) << view.log;
    EXPECT_THAT(view.log, StartsWith("bannerroad: settings: "));
    EXPECT_THAT(view.log, HasSubstr("progress will not be saved"));
    EXPECT_THAT(view.log, HasSubstr(GetParam().why));

    EXPECT_TRUE(ReadBytes(file) == before) << "the file is left alone";
    std::set<std::string> namesAfter;
    for (const auto& e : fs::directory_iterator(dir.path())) namesAfter.insert(e.path().filename().string());
    EXPECT_EQ(namesAfter, namesBefore) << "nothing moved aside, nothing left beside it";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableSettings,
    ::testing::Values(
        UnwritableCase{"ReadOnlyFile", false,
                       [](const fs::path& d) { fs::permissions(d / "settings.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read); },
                       "cannot be opened for writing"},
        UnwritableCase{"ReadOnlyFolder", false,
                       [](const fs::path& d) {
                           fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
                       },
                       "is not writable"},
        // 0644 and root's: readable by the unprivileged child, not writable.
        UnwritableCase{"FileOfAnotherOwner", true,
                       [](const fs::path& d) {
                           fs::permissions(d / "settings.db", fs::perms::owner_read | fs::perms::owner_write |
                                                                  fs::perms::group_read | fs::perms::others_read);
                       },
                       "cannot be opened for writing"},
        UnwritableCase{"JournalIsADirectory", false,
                       [](const fs::path& d) {
                           fs::create_directory(d / "settings.db-wal");
                           fs::permissions(d / "settings.db", fs::perms::all);
                       },
                       "unable to open"}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace br
