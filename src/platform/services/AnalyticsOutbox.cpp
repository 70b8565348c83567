#include "platform/services/AnalyticsOutbox.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace br {

nlohmann::ordered_json ParametersToJson(const EventParameters& parameters) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [name, value] : parameters.entries())
        std::visit([&out, &key = name](const auto& v) { out[key] = v; }, value); // clang 14 cannot capture a binding itself
    return out;
}

AnalyticsOutbox::AnalyticsOutbox() = default;

namespace {

void SyncFolder(const std::filesystem::path& dir) {
    // A file's name lives in its folder: sync that too, or a crash can lose the file along with
    // every line synced into it.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string Reason(const char* what, const std::filesystem::path& file) {
    return std::string(what) + " " + file.string() + ": " + std::strerror(errno);
}

} // namespace

AnalyticsOutbox::AnalyticsOutbox(const std::filesystem::path& dataDir, std::size_t capBytes)
    : path_(dataDir / kFileName), dir_(dataDir), cap_(capBytes) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // Owner-only: the outbox says how someone plays.
    const bool existed = std::filesystem::exists(path_, ec);
    // O_NONBLOCK: a FIFO in the file's place must not hold the start up until a reader appears.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd_ < 0) {
        error_ = Reason("cannot open", path_);
        return;
    }
    struct stat kind {};
    if (::fstat(fd_, &kind) != 0 || !S_ISREG(kind.st_mode)) {
        error_ = "cannot use " + path_.string() + ": it is not a regular file";
        ::close(fd_);
        fd_ = -1;
        return;
    }
    ::fcntl(fd_, F_SETFL, O_APPEND); // a regular file: writes may block as usual
    if (!existed) SyncFolder(dataDir);
    // A crash in the middle of a line leaves it without its line break; end it so the next line
    // is whole.
    if (kind.st_size > 0) {
        const int rd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        char last = '\n';
        if (rd >= 0) {
            if (::pread(rd, &last, 1, kind.st_size - 1) != 1) last = '\n';
            ::close(rd);
        }
        if (last != '\n') Append("\n");
    }
}

AnalyticsOutbox::~AnalyticsOutbox() {
    bool unsynced = false;
    {
        const std::lock_guard lock(syncMutex_);
        stopping_ = true;
        unsynced = syncWanted_;
    }
    syncWake_.notify_one();
    if (syncer_.joinable()) syncer_.join();
    if (fd_ >= 0) {
        if (unsynced) ::fsync(fd_);
        ::close(fd_);
    }
}

void AnalyticsOutbox::RequestSync() {
    {
        const std::lock_guard lock(syncMutex_);
        syncWanted_ = true;
        if (!syncer_.joinable()) syncer_ = std::thread([this] { SyncLoop(); });
    }
    syncWake_.notify_one();
}

void AnalyticsOutbox::SyncLoop() {
    std::unique_lock lock(syncMutex_);
    for (;;) {
        syncWake_.wait(lock, [this] { return syncWanted_ || stopping_; });
        if (stopping_) return; // the destructor flushes what is left
        syncWanted_ = false;
        const int fd = ::dup(fd_);
        lock.unlock();
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        lock.lock();
    }
}

bool AnalyticsOutbox::WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

void AnalyticsOutbox::Fail(const std::string& why) {
    error_ = why;
    if (failing_) return;
    failing_ = true;
    Failed.Raise(error_);
}

bool AnalyticsOutbox::Append(const std::string& line) {
    // The length now is the end of the last complete line (another process may have appended).
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        Fail(Reason("cannot read the length of", path_));
        return false;
    }
    const off_t before = st.st_size;
    // One write per line: with O_APPEND the line lands whole at the end even if another
    // process appends too.
    if (WriteAll(fd_, line)) {
        RequestSync();
        return true;
    }
    Fail(Reason("cannot write", path_));
    // Whatever part of the line reached the file goes, or the next line would be glued to it.
    while (::ftruncate(fd_, before) != 0 && errno == EINTR) {
    }
    return false;
}

bool AnalyticsOutbox::MakeRoom(std::size_t incoming) {
    std::string text;
    {
        std::ifstream in(path_, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Keep the newest complete lines that leave room for `incoming` within half the cap.
    const std::size_t budget = cap_ / 2 > incoming ? cap_ / 2 - incoming : 0;
    std::size_t from = text.size() > budget ? text.size() - budget : 0;
    if (from > 0) {
        const std::size_t lineStart = text.find('\n', from - 1);
        from = lineStart == std::string::npos ? text.size() : lineStart + 1;
    }
    const std::filesystem::path fresh = path_.string() + ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Fail(Reason("cannot make room in", path_));
        return false;
    }
    const bool ok = WriteAll(fd, text.substr(from)) && ::fsync(fd) == 0;
    ::close(fd);
    // Renamed over the old file only once whole: a crash leaves one or the other, never half.
    if (!ok || ::rename(fresh.c_str(), path_.c_str()) != 0) {
        Fail(Reason("cannot make room in", path_));
        ::unlink(fresh.c_str());
        return false;
    }
    SyncFolder(dir_);
    const int reopened = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (reopened < 0) {
        Fail(Reason("cannot reopen", path_));
        return false;
    }
    const std::lock_guard lock(syncMutex_); // the flushing thread duplicates fd_ under it
    ::close(fd_);
    fd_ = reopened;
    return true;
}

void AnalyticsOutbox::Flush() {
    while (!pending_.empty()) {
        const std::string& line = pending_.front();
        if (line.size() > cap_ / 2) {
            // Could never fit beside anything: keeping it would stop every later line.
            ++dropped_;
            pending_.pop_front();
            continue;
        }
        struct stat st {};
        const bool full = ::fstat(fd_, &st) == 0 && static_cast<std::size_t>(st.st_size) + line.size() > cap_;
        if (full && !MakeRoom(line.size())) return;
        if (!Append(line)) return;
        pending_.pop_front();
        failing_ = false;
        error_.clear();
    }
}

void AnalyticsOutbox::Record(const AnalyticsCall& call) {
    if (fd_ >= 0) {
        nlohmann::ordered_json line;
        line["service"] = call.service;
        line["call"] = call.call;
        line["args"] = call.args;
        pending_.push_back(line.dump() + "\n");
        if (pending_.size() > kMaxPendingLines) {
            pending_.pop_front();
            ++dropped_;
        }
        Flush();
    }
    Recorded.Raise(call);
}

std::vector<nlohmann::json> AnalyticsOutbox::ReadLines(const std::filesystem::path& file, std::size_t* torn) {
    std::vector<nlohmann::json> lines;
    std::size_t bad = 0;
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty()) continue;
        auto j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded()) ++bad;
        else lines.push_back(std::move(j));
    }
    if (torn) *torn = bad;
    return lines;
}

} // namespace br
