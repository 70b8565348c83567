/*
 * Reads a whole file into memory under a size cap. The path is opened once and the type and size
 * checks run on that descriptor, so the file checked is the file read even if the path is replaced
 * meanwhile. A refusal sets the reason and leaves the text empty.
 */
#include "platform/core/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace br {

namespace {

// Closes the descriptor on every return path; a copy would close it twice.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

std::string ByteSize(std::size_t bytes) {
    // Units appear only for exact multiples, so nothing is rounded: 1536 stays "1536 bytes", 2048
    // becomes "2 KB".
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

FileRead ReadRegularFile(const std::filesystem::path& file, std::string& text, std::string& why,
                         std::size_t maxBytes) {
    text.clear();
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting for one.
    Fd f{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0) {
        // A parent that is a plain file gives ENOTDIR, which is refused, not missing.
        if (errno == ENOENT) return FileRead::Missing;
        why = std::strerror(errno);
        return FileRead::Refused;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) {
        why = std::strerror(errno);
        return FileRead::Refused;
    }
    // Opening a directory read-only succeeds, so it has to be caught here.
    if (S_ISDIR(st.st_mode)) {
        why = "is a directory";
        return FileRead::Refused;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "is not a regular file";
        return FileRead::Refused;
    }
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        why = "is larger than " + ByteSize(maxBytes);
        return FileRead::Refused;
    }
    // Reads until the end, not st_size: the file may grow or shrink while it is read.
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            why = std::strerror(errno);
            text.clear();
            return FileRead::Refused;
        }
        if (n == 0) break;
        // Checked before appending, because the file may have grown since fstat.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            why = "is larger than " + ByteSize(maxBytes);
            text.clear();
            return FileRead::Refused;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    return FileRead::Ok;
}

} // namespace br
