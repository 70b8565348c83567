/*
 * Keeps byte blobs under 64-bit keys, either in a most-recent-first list in memory or as one file
 * per key on disk. Neither store looks inside the bytes, so a true Load says only that something
 * was read. A disk Store that fails returns quietly.
 */
#include "platform/nav/NavMeshCache.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace br {

bool MemoryNavMeshCache::Load(std::uint64_t key, std::vector<std::uint8_t>& out) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first != key) continue;
        // Moving the hit to the front makes eviction least recently used; splice relinks the node
        // without copying its blob.
        entries_.splice(entries_.begin(), entries_, it);
        out = entries_.front().second;
        return true;
    }
    return false;
}

void MemoryNavMeshCache::Store(std::uint64_t key, const std::vector<std::uint8_t>& bytes) {
    // Dropping the old entry first keeps one per key, so replacing a key never pushes out another.
    std::erase_if(entries_, [key](const auto& e) { return e.first == key; });
    entries_.emplace_front(key, bytes);
    while (entries_.size() > capacity_) entries_.pop_back();
}

std::filesystem::path DirectoryNavMeshCache::PathFor(std::uint64_t key) const {
    char name[32];
    // Zero-padded hex: key 255 gives 00000000000000ff.navmesh, 24 characters plus the terminator.
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(key));
    return directory_ / name;
}

bool DirectoryNavMeshCache::Load(std::uint64_t key, std::vector<std::uint8_t>& out) {
    std::ifstream in(PathFor(key), std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    // An empty file, or a failed tellg (-1), counts as a miss.
    if (size <= 0) return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

void DirectoryNavMeshCache::Store(std::uint64_t key, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    // Written beside and renamed, so a crash mid-write never leaves a half file under the key.
    const std::filesystem::path final = PathFor(key);
    std::filesystem::path temp = final;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            // Closed first because Windows refuses to delete an open file.
            out.close();
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, final, ec);
    if (ec) std::filesystem::remove(temp, ec);
}

} // namespace br
