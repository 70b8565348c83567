#pragma once
// Built walkable meshes, remembered by a hash of the geometry and build settings they came from.
// A cache only stores bytes; the navigation world checks what it reads back and rebuilds from the
// geometry when an entry is missing, stale or damaged.
#include <cstdint>
#include <filesystem>
#include <list>
#include <utility>
#include <vector>

namespace br {

class NavMeshCache {
public:
    virtual ~NavMeshCache() = default;
    /// The bytes stored under `key`, or false.
    virtual bool Load(std::uint64_t key, std::vector<std::uint8_t>& out) = 0;
    virtual void Store(std::uint64_t key, const std::vector<std::uint8_t>& bytes) = 0;
};

/// Keeps the last few meshes of this run.
class MemoryNavMeshCache final : public NavMeshCache {
public:
    explicit MemoryNavMeshCache(std::size_t capacity = 4) : capacity_(capacity) {}
    bool Load(std::uint64_t key, std::vector<std::uint8_t>& out) override;
    void Store(std::uint64_t key, const std::vector<std::uint8_t>& bytes) override;
    std::size_t size() const { return entries_.size(); }

private:
    std::size_t capacity_;
    std::list<std::pair<std::uint64_t, std::vector<std::uint8_t>>> entries_; ///< most recent first
};

/// One file per mesh in a directory (created on first store), surviving between runs. A file that
/// cannot be written is skipped: the cache is only a speed-up.
class DirectoryNavMeshCache final : public NavMeshCache {
public:
    explicit DirectoryNavMeshCache(std::filesystem::path directory) : directory_(std::move(directory)) {}
    bool Load(std::uint64_t key, std::vector<std::uint8_t>& out) override;
    void Store(std::uint64_t key, const std::vector<std::uint8_t>& bytes) override;
    std::filesystem::path PathFor(std::uint64_t key) const;

private:
    std::filesystem::path directory_;
};

} // namespace br
