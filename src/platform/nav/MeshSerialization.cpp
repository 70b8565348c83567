/*
 * Writes a built mesh to a flat byte list and reads it back: magic, format, key, the two parameter
 * structs, tile count, then each tile as size and bytes. Values are raw memory copies, so the data
 * depends on the byte order and struct layout of the build that wrote it; a layout change needs a
 * new kFormat.
 */
#include "platform/nav/internal/MeshSerialization.h"

#include <DetourTileCacheBuilder.h>

#include <cstring>

namespace br::navdetail {

namespace {
constexpr std::uint32_t kMagic = 0x4d4e5242; // "BRNM"
constexpr std::uint32_t kFormat = 1;

// Only fit for trivially copyable types, as it copies the object's bytes, padding included.
template <class T> void Put(std::vector<std::uint8_t>& out, const T& v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

struct Reader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
    template <class T> bool Get(T& v) {
        // `at` never passes the end, so the subtraction cannot wrap. A failed read changes neither
        // `v` nor `at`.
        if (bytes.size() - at < sizeof v) return false;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
        return true;
    }
};
} // namespace

void Serialize(const BuiltMesh& mesh, std::uint64_t key, std::vector<std::uint8_t>& out) {
    out.clear();
    Put(out, kMagic);
    Put(out, kFormat);
    Put(out, key);
    Put(out, mesh.mesh);
    Put(out, mesh.cache);
    Put(out, static_cast<std::uint32_t>(mesh.tiles.size()));
    for (const auto& t : mesh.tiles) {
        Put(out, static_cast<std::uint32_t>(t.size()));
        out.insert(out.end(), t.begin(), t.end());
    }
}

// On false `out` may be partly filled, so the caller must not use it.
bool Deserialize(const std::vector<std::uint8_t>& bytes, std::uint64_t key, BuiltMesh& out) {
    Reader r{bytes};
    std::uint32_t magic = 0, format = 0, count = 0;
    std::uint64_t storedKey = 0;
    if (!r.Get(magic) || magic != kMagic || !r.Get(format) || format != kFormat || !r.Get(storedKey) ||
        storedKey != key || !r.Get(out.mesh) || !r.Get(out.cache) || !r.Get(count))
        return false;
    // Checked before the list is sized, so a bad count cannot ask for more entries than maxTiles.
    if (count == 0 || static_cast<int>(count) > out.cache.maxTiles) return false;
    out.tiles.assign(count, {});
    for (auto& t : out.tiles) {
        std::uint32_t size = 0;
        // The minimum size guarantees that the header copy below stays inside the tile.
        if (!r.Get(size) || size < sizeof(dtTileCacheLayerHeader) || bytes.size() - r.at < size) return false;
        t.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.at), bytes.begin() + static_cast<std::ptrdiff_t>(r.at + size));
        r.at += size;
        dtTileCacheLayerHeader header;
        // Copied out because a byte vector's contents need not be aligned for the struct.
        std::memcpy(&header, t.data(), sizeof header);
        if (header.magic != DT_TILECACHE_MAGIC || header.version != DT_TILECACHE_VERSION) return false;
    }
    // Leftover bytes mean the data does not match its own counts.
    return r.at == bytes.size();
}

} // namespace br::navdetail
