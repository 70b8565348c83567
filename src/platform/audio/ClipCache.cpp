#include "platform/audio/internal/ClipCache.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef BR_SYNTHESISER_HASH
#error "BR_SYNTHESISER_HASH is set by src/platform/audio/CMakeLists.txt from the synthesis sources"
#endif

namespace br {

namespace fs = std::filesystem;

namespace {

// The file: a fixed header, the definition text padded with zeros to a multiple of 4 bytes, then
// the samples as native floats (aligned, so they are copied straight out of the mapped file).
constexpr char kMagic[8] = {'B', 'R', 'C', 'L', 'I', 'P', '1', '\n'};

struct Header {
    char magic[8];
    std::uint32_t channels;
    std::uint32_t reserved; ///< 0
    std::uint64_t textBytes;
    std::uint64_t sampleCount;
    std::uint64_t checksum; ///< of the fields above, the text and the samples
};
static_assert(sizeof(Header) == 40);

constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;

std::uint64_t Round(std::uint64_t acc, std::uint64_t word) { return std::rotl(acc + word * kP2, 31) * kP1; }

std::uint64_t Avalanche(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

// Not a cryptographic hash: it only has to notice a damaged or truncated file, and be fast enough
// that checking a music loop of several megabytes costs far less than rendering it. Four lanes let
// the multiplies of neighbouring words overlap.
std::uint64_t Hash(const void* data, std::size_t bytes, std::uint64_t seed) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t lane[4] = {seed + kP1 + kP2, seed + kP2, seed, seed - kP1};
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32)
        for (int l = 0; l < 4; ++l) {
            std::uint64_t w;
            std::memcpy(&w, p + i + 8 * static_cast<std::size_t>(l), 8);
            lane[l] = Round(lane[l], w);
        }
    std::uint64_t h = std::rotl(lane[0], 1) + std::rotl(lane[1], 7) + std::rotl(lane[2], 12) + std::rotl(lane[3], 18);
    for (; i < bytes; ++i) h = Round(h, p[i]);
    return Avalanche(h ^ bytes);
}

std::uint64_t Checksum(const Header& h, const std::string& text, const float* samples) {
    std::uint64_t sum = Hash(&h.channels, offsetof(Header, checksum) - offsetof(Header, channels), 1);
    sum = Hash(text.data(), text.size(), sum);
    return Hash(samples, h.sampleCount * sizeof(float), sum);
}

constexpr std::uint64_t PaddedText(std::uint64_t textBytes) { return (textBytes + 3) / 4 * 4; }
static_assert(sizeof(Header) % alignof(float) == 0);

std::string Hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

} // namespace

std::uint64_t SynthesiserVersion() { return BR_SYNTHESISER_HASH; }

std::string ClipDefinitionText(std::string_view kind, const nlohmann::json& definition) {
    std::string text = "kind ";
    text += kind;
    text += "\nsynthesiser " + Hex(SynthesiserVersion()) + "\n";
    text += definition.dump(); // object keys come out sorted: the canonical form
    return text;
}

fs::path CachedClipPath(const fs::path& folder, const std::string& definitionText) {
    return folder / "clips" / (Hex(Hash(definitionText.data(), definitionText.size(), 0)) + ".clip");
}

namespace {

/// A file mapped read-only for as long as it lives; empty when it cannot be opened or is empty.
class MappedFile {
public:
    explicit MappedFile(const fs::path& file) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            // Populated up front: the whole file is read right away, and mapping its pages in one
            // go costs far less than a fault for each.
            void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (p != MAP_FAILED) {
                data_ = static_cast<const unsigned char*>(p);
                size_ = static_cast<std::size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_) ::munmap(const_cast<unsigned char*>(data_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace

std::optional<AudioClip> ReadCachedClip(const fs::path& file, const std::string& definitionText) {
    const MappedFile map(file);
    Header h{};
    if (map.size() < sizeof h) return std::nullopt;
    std::memcpy(&h, map.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || (h.channels != 1 && h.channels != 2) || h.reserved != 0)
        return std::nullopt;
    // The sizes must add up to the file's exactly: a truncated or padded file is not ours.
    const std::uint64_t rest = map.size() - sizeof h;
    if (h.textBytes != definitionText.size() || PaddedText(h.textBytes) > rest) return std::nullopt;
    const std::uint64_t sampleBytes = rest - PaddedText(h.textBytes);
    if (sampleBytes % sizeof(float) != 0 || h.sampleCount != sampleBytes / sizeof(float) || h.sampleCount % h.channels != 0)
        return std::nullopt;
    const unsigned char* text = map.data() + sizeof h;
    if (std::memcmp(text, definitionText.data(), definitionText.size()) != 0) return std::nullopt;

    AudioClip clip;
    clip.channels = static_cast<int>(h.channels);
    // The map starts on a page and the samples at a multiple of 4 bytes from it.
    const auto* first = reinterpret_cast<const float*>(text + PaddedText(h.textBytes));
    clip.samples.assign(first, first + h.sampleCount);
    if (Checksum(h, definitionText, clip.samples.data()) != h.checksum) return std::nullopt;
    return clip;
}

bool WriteCachedClip(const fs::path& file, const std::string& definitionText, const AudioClip& clip) {
    if (clip.channels != 1 && clip.channels != 2) return false;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return false;

    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.channels = static_cast<std::uint32_t>(clip.channels);
    h.textBytes = definitionText.size();
    h.sampleCount = clip.samples.size();
    h.checksum = Checksum(h, definitionText, clip.samples.data());

    // Unique per process and call: two runs, or two loads in one process, never share a half file.
    static std::atomic<unsigned> counter{0};
    fs::path temp = file;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    bool ok = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(reinterpret_cast<const char*>(&h), sizeof h);
            out.write(definitionText.data(), static_cast<std::streamsize>(definitionText.size()));
            const char zeros[4] = {};
            out.write(zeros, static_cast<std::streamsize>(PaddedText(definitionText.size()) - definitionText.size()));
            out.write(reinterpret_cast<const char*>(clip.samples.data()),
                      static_cast<std::streamsize>(clip.samples.size() * sizeof(float)));
            out.close();
            ok = !out.fail();
        }
    }
    if (ok) {
        fs::rename(temp, file, ec);
        ok = !ec;
    }
    if (!ok) fs::remove(temp, ec);
    return ok;
}

AudioClip CachedOrRendered(const fs::path& folder, std::string_view kind, const nlohmann::json& definition,
                           const std::function<AudioClip()>& render) {
    if (folder.empty()) return render();
    return CachedOrRendered(folder, ClipDefinitionText(kind, definition), render);
}

AudioClip CachedOrRendered(const fs::path& folder, const std::string& definitionText,
                           const std::function<AudioClip()>& render, bool* onDisk) {
    if (onDisk) *onDisk = false;
    if (folder.empty()) return render();
    const fs::path file = CachedClipPath(folder, definitionText);
    if (auto kept = ReadCachedClip(file, definitionText)) {
        if (onDisk) *onDisk = true;
        return std::move(*kept);
    }
    AudioClip clip = render();
    const bool written = WriteCachedClip(file, definitionText, clip); // if not, the next run renders it again
    if (onDisk) *onDisk = written;
    return clip;
}

} // namespace br
