/*
 * Keeps a short record of content fingerprints in a cache folder, so that content already recorded
 * by the same program can be recognised. ContentFingerprint folds the program's build id and the
 * content files into one number, RecordKnownGood puts that number at the head of the record, and
 * IsKnownGood looks it up. Problems with the folder or the file are not reported to the caller.
 */
#include "platform/content/internal/KnownGoodContent.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <elf.h>
#include <link.h>
#include <unistd.h>

namespace br {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kKeptFingerprints = 8;

fs::path RecordFile(const fs::path& folder) { return folder / "content-known-good"; }

/// The GNU build id of the main program (the first object dl_iterate_phdr reports), as bytes.
std::string ProgramBuildId() {
    // Stays empty when the program carries no build id note, which ContentFingerprint takes as "no
    // fingerprint possible".
    std::string id;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) -> int {
            auto& text = *static_cast<std::string*>(out);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) continue;
                const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
                const unsigned char* end = p + ph.p_memsz;
                while (p + sizeof(ElfW(Nhdr)) <= end) {
                    ElfW(Nhdr) note;
                    std::memcpy(&note, p, sizeof note);
                    const unsigned char* name = p + sizeof note;
                    // Name and descriptor are each padded to a multiple of 4 bytes: a length of 5
                    // takes up 8, a length of 4 stays 4.
                    const unsigned char* desc = name + ((note.n_namesz + 3u) & ~3u);
                    const unsigned char* next = desc + ((note.n_descsz + 3u) & ~3u);
                    // A note whose stated lengths run past the segment ends the walk before its
                    // name or descriptor is read.
                    if (next > end) break;
                    if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                        text.assign(reinterpret_cast<const char*>(desc), note.n_descsz);
                        return 1;
                    }
                    p = next;
                }
            }
            // A nonzero result stops dl_iterate_phdr, so shared libraries are not searched.
            return 1; // only the main program counts
        },
        &id);
    return id;
}

std::uint64_t Mix(std::uint64_t h, std::string_view bytes) {
    const std::uint64_t v = std::hash<std::string_view>{}(bytes);
    // Order matters (a file's text belongs to its path): fold like a boost hash_combine, 64-bit.
    return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 12) + (h >> 4));
}

// Always 16 digits with leading zeros, 255 giving 00000000000000ff, because ReadRecord drops lines
// of other lengths. The 17th char is the terminator.
std::string Hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

std::vector<std::string> ReadRecord(const fs::path& folder) {
    std::vector<std::string> lines;
    std::ifstream in(RecordFile(folder));
    for (std::string line; std::getline(in, line) && lines.size() < kKeptFingerprints;)
        if (line.size() == 16) lines.push_back(line);
    return lines;
}

} // namespace

std::optional<std::uint64_t> ContentFingerprint(const ContentFiles& files) {
    static const std::string buildId = ProgramBuildId();
    // Without a build id, different programs would share one fingerprint for the same content, so
    // none is given.
    if (buildId.empty()) return std::nullopt;
    std::uint64_t h = Mix(0, buildId);
    h = Mix(h, std::to_string(files.size()));
    // The fold depends on order: the same files must be iterated in the same order to give the
    // same number.
    for (const auto& [path, text] : files) {
        h = Mix(h, path);
        h = Mix(h, std::to_string(text.size()));
        h = Mix(h, text);
    }
    return h;
}

bool IsKnownGood(const fs::path& cacheFolder, std::uint64_t fingerprint) {
    if (cacheFolder.empty()) return false;
    const std::vector<std::string> kept = ReadRecord(cacheFolder);
    return std::find(kept.begin(), kept.end(), Hex(fingerprint)) != kept.end();
}

void RecordKnownGood(const fs::path& cacheFolder, std::uint64_t fingerprint) {
    if (cacheFolder.empty()) return;
    std::vector<std::string> kept = ReadRecord(cacheFolder);
    const std::string line = Hex(fingerprint);
    // An entry already present moves to the front instead of appearing twice. With eight kept, a
    // new one pushes out the last, which is the one recorded longest ago.
    kept.erase(std::remove(kept.begin(), kept.end(), line), kept.end());
    kept.insert(kept.begin(), line);
    if (kept.size() > kKeptFingerprints) kept.resize(kKeptFingerprints);
    std::error_code ec;
    fs::create_directories(cacheFolder, ec);
    if (ec) return;
    // Written aside and renamed in, so a reader never sees half a record.
    fs::path temp = RecordFile(cacheFolder);
    // The process id keeps two processes from writing to the same temporary file.
    temp += ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const std::string& k : kept) out << k << "\n";
        // Closing first flushes the buffer, so fail() also sees errors that appear only at that
        // point. The old record is then left as it was.
        out.close();
        if (out.fail()) {
            fs::remove(temp, ec);
            return;
        }
    }
    fs::rename(temp, RecordFile(cacheFolder), ec);
    if (ec) fs::remove(temp, ec);
}

} // namespace br
