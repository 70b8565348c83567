#include "platform/services/AnalyticsOutbox.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace br {

nlohmann::ordered_json ParametersToJson(const EventParameters& parameters) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [name, value] : parameters.entries())
        std::visit([&out, &name](const auto& v) { out[name] = v; }, value);
    return out;
}

AnalyticsOutbox::AnalyticsOutbox() = default;

AnalyticsOutbox::AnalyticsOutbox(const std::filesystem::path& dataDir) : path_(dataDir / kFileName) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // Owner-only: the outbox says how someone plays.
    const bool existed = std::filesystem::exists(path_, ec);
    // O_NONBLOCK: a FIFO in the file's place must not hold the start up until a reader appears.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd_ < 0) {
        error_ = "cannot open " + path_.string() + ": " + std::strerror(errno);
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
    if (!existed) {
        // A new file's name lives in its folder: sync that too, or a crash can lose the file
        // along with every line synced into it.
        const int dir = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    // A crash in the middle of a line leaves it without its line break; end it so the next line
    // is whole.
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_size > 0) {
        const int rd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        char last = '\n';
        if (rd >= 0) {
            if (::pread(rd, &last, 1, st.st_size - 1) != 1) last = '\n';
            ::close(rd);
        }
        if (last != '\n') WriteAll("\n");
    }
}

AnalyticsOutbox::~AnalyticsOutbox() {
    if (fd_ >= 0) ::close(fd_);
}

bool AnalyticsOutbox::WriteAll(const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = "cannot write " + path_.string() + ": " + std::strerror(errno);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

void AnalyticsOutbox::Record(const AnalyticsCall& call) {
    if (fd_ >= 0) {
        nlohmann::ordered_json line;
        line["service"] = call.service;
        line["call"] = call.call;
        line["args"] = call.args;
        // One write per line: with O_APPEND the line lands whole at the end even if another
        // process appends too.
        if (WriteAll(line.dump() + "\n") && ::fsync(fd_) != 0)
            error_ = "cannot sync " + path_.string() + ": " + std::strerror(errno);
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
