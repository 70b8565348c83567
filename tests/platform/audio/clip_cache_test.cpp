// Rendered clips kept on disk: what is read back must be exactly what a render gives, and nothing
// damaged, foreign or unwritable may change what the game hears.
#include "platform/audio/internal/ClipCache.h"
#include "platform/audio/internal/MusicDefinition.h"
#include "platform/audio/internal/SoundDefinition.h"
#include "platform/audio/internal/Synthesiser.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace br {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Slide, envelope, filter and noise are all used, so exact comparison covers each of them. Noise
// has to come out the same on every render of one definition, or a kept clip could not equal a
// fresh one.
const json kSound = json::parse(R"({ "gain": 0.7, "voices": [
    { "wave": "square", "frequency": 660, "slideTo": 990, "duration": 0.12,
      "envelope": { "attack": 0.002, "decay": 0.04, "sustain": 0.5, "release": 0.05 },
      "filter": { "type": "lowpass", "cutoff": 3000, "cutoffEnd": 800 } },
    { "wave": "noise", "duration": 0.05, "gain": 0.3 } ] })");

const json kMusic = json::parse(R"({ "tempo": 150, "steps": 8, "instruments": {
    "bass": { "voices": [ { "wave": "saw", "frequency": 440, "duration": 0.2 } ] },
    "hat": { "voices": [ { "wave": "noise", "duration": 0.03 } ] } },
    "tracks": [ { "instrument": "bass", "pan": -0.4, "notes": [ [0, "E2", 2], [4, "G2", 3, 0.7] ] },
                { "instrument": "hat", "pattern": "x.o." } ] })");

/// A definition and how to render it afresh, as the content loader does.
struct Case {
    // Goes into the definition text along with the JSON, so the same JSON under another kind is
    // another clip.
    const char* kind;
    // Points at one of the constants above, which live as long as the program; a pointer to a
    // local json would dangle once Cases returns.
    const json* definition;
    std::function<AudioClip()> render;
};

// The order is relied on: tests take the sound as Cases()[0] and the music as Cases()[1]. Parse
// results are dereferenced unchecked, so both constants must stay valid definitions.
std::vector<Case> Cases() {
    auto sound = [] {
        std::vector<DefinitionError> errors;
        return RenderSound(*ParseSoundDefinition(kSound, errors), "");
    };
    auto music = [] {
        std::vector<DefinitionError> errors;
        return RenderMusic(*ParseMusicDefinition(kMusic, errors), "");
    };
    return {{"sounds", &kSound, sound}, {"music", &kMusic, music}};
}

struct ClipCacheTest : ::testing::Test {
    fs::path folder;
    int renders = 0;

    void SetUp() override {
        // Process id and test name together give each test its own folder, so tests running side
        // by side cannot read each other's clips.
        folder = fs::temp_directory_path() / ("bannerroad-clip-cache-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
    }
    void TearDown() override {
        std::error_code ec;
        // One test takes write permission from clips, and without it the files inside could not be
        // removed. The error code swallows the usual case where there is no such folder.
        fs::permissions(folder / "clips", fs::perms::owner_all, ec);
        fs::remove_all(folder);
    }

    // The lambda runs only when the cache has to render, so renders counts the loads that were not
    // served from a file. Tests set it back to 0 before the loads they count.
    AudioClip Get(const Case& c, const fs::path& where) {
        return CachedOrRendered(where, c.kind, *c.definition, [&] {
            ++renders;
            return c.render();
        });
    }
    // The path is worked out from the definition text, so a test can find the file without being
    // told where Get put it.
    fs::path FileOf(const Case& c) const { return CachedClipPath(folder, ClipDefinitionText(c.kind, *c.definition)); }
};

// Binary mode keeps every byte as it is. A file that cannot be opened gives an empty string.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void Overwrite(const fs::path& file, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the caller reads them back.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(ClipCacheTest, AKeptClipReadsBackAsExactlyTheSamplesOfAFreshRender) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.kind);
        renders = 0;
        const AudioClip fresh = c.render();
        // Finds nothing, renders and keeps the clip; the next call has to be served from that
        // file.
        const AudioClip first = Get(c, folder);
        const AudioClip kept = Get(c, folder);
        EXPECT_EQ(renders, 1) << "the second load must read the kept clip";
        EXPECT_TRUE(fs::is_regular_file(FileOf(c)));
        EXPECT_EQ(kept.channels, fresh.channels);
        ASSERT_EQ(kept.samples.size(), fresh.samples.size());
        EXPECT_EQ(kept.samples, fresh.samples); // bit for bit, not nearly
        EXPECT_EQ(first.samples, fresh.samples);
    }
}

// The damages use fixed offsets: the magic at byte 0, the channel count at 8, a byte of the
// definition at 45, and a sample 7 bytes before the end. A change to the file layout moves these,
// and each damage must then be aimed again. The music's file is undamaged in itself, so refusing
// it needs a check of the definition and not only of the file's condition.
TEST_F(ClipCacheTest, ADamagedOrForeignFileIsRenderedAgainAndRewritten) {
    const Case sound = Cases()[0];
    const Case music = Cases()[1];
    // Each damage is done to the file kept for the sound; the foreign one is the music's file.
    const std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>> damages = {
        {"empty", [](const std::string&) { return std::string(); }},
        {"cut short by one byte", [](const std::string& b) { return b.substr(0, b.size() - 1); }},
        {"cut inside the header", [](const std::string& b) { return b.substr(0, 20); }},
        {"one byte too many", [](const std::string& b) { return b + '\0'; }},
        {"a sample bit flipped", [](std::string b) { b[b.size() - 7] ^= 0x10; return b; }},
        {"the channel count changed", [](std::string b) { b[8] = 2; return b; }},
        {"the magic changed", [](std::string b) { b[0] = 'X'; return b; }},
        {"a byte of the definition changed", [](std::string b) { b[45] ^= 0x01; return b; }},
        {"another definition's clip", [&](const std::string&) { return Bytes(FileOf(music)); }},
    };
    // Puts the music's file on disk for the last damage to copy. Without it Bytes would give an
    // empty string and that case would only repeat the first one.
    Get(music, folder);
    const AudioClip fresh = sound.render();
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        // Makes sure a good file is there to damage. The first pass creates it, and later passes
        // find the one rewritten at the end of the pass before, so damages do not pile up.
        Get(sound, folder);
        const fs::path file = FileOf(sound);
        Overwrite(file, damage(Bytes(file)));
        // Shows that the reader itself refuses the file, so the single render counted below is due
        // to the damage.
        ASSERT_FALSE(ReadCachedClip(file, ClipDefinitionText("sounds", kSound)));

        renders = 0;
        EXPECT_EQ(Get(sound, folder).samples, fresh.samples);
        EXPECT_EQ(renders, 1);
        // Reads the file directly, without Get, because Get would hide a missing rewrite by
        // rendering once more.
        const auto rewritten = ReadCachedClip(file, ClipDefinitionText("sounds", kSound));
        ASSERT_TRUE(rewritten);
        EXPECT_EQ(rewritten->samples, fresh.samples);
    }
}

TEST_F(ClipCacheTest, AnEditedDefinitionIsKeptApartWhileLayoutDoesNotMatter) {
    const std::string text = ClipDefinitionText("sounds", kSound);
    json edited = kSound;
    // A change of 1 Hz, from 660 to 661, is enough to need another file.
    edited["voices"][0]["frequency"] = 661;
    EXPECT_NE(CachedClipPath(folder, ClipDefinitionText("sounds", edited)), CachedClipPath(folder, text));
    EXPECT_NE(CachedClipPath(folder, ClipDefinitionText("music", kSound)), CachedClipPath(folder, text));
    // Key order and spacing are the file's layout, not the sound.
    const json reordered = json::parse(R"({ "voices": [
        { "duration": 0.12, "slideTo": 990, "frequency": 660, "wave": "square",
          "filter": { "cutoffEnd": 800, "cutoff": 3000, "type": "lowpass" },
          "envelope": { "release": 0.05, "sustain": 0.5, "decay": 0.04, "attack": 0.002 } },
        { "gain": 0.3, "duration": 0.05, "wave": "noise" } ], "gain": 0.7 })");
    // nlohmann::json keeps object keys sorted, so both spellings give one text. Arrays keep their
    // order, which is why the two voices are not swapped above.
    EXPECT_EQ(ClipDefinitionText("sounds", reordered), text);
    // A file kept for one definition is never handed out for another.
    Get(Cases()[0], folder);
    // Gives the reader the original's file with the edited text. The text is compared with what
    // the file holds, so even two definitions sharing a path could not swap clips.
    EXPECT_FALSE(ReadCachedClip(FileOf(Cases()[0]), ClipDefinitionText("sounds", edited)));
}

TEST_F(ClipCacheTest, AFolderThatCannotBeWrittenStillGivesTheRenderedClip) {
    const Case sound = Cases()[0];
    const AudioClip fresh = sound.render();
    struct Blocker {
        const char* what;
        std::function<bool(const fs::path&)> block; ///< false when it cannot block this process
    };
    // Each blocker gets a folder that does not exist yet and must create what it needs, as an
    // ofstream makes no parent folders. The second leaves read and execute permission, so the
    // folder can still be searched but takes no new file.
    const std::vector<Blocker> blockers = {
        {"a file where the folder should be", [](const fs::path& f) {
             fs::create_directories(f);
             std::ofstream(f / "clips") << "in the way";
             return true;
         }},
        {"a folder without write permission", [](const fs::path& f) {
             fs::create_directories(f / "clips");
             fs::permissions(f / "clips", fs::perms::owner_read | fs::perms::owner_exec);
             return ::access((f / "clips").c_str(), W_OK) != 0; // the superuser writes anyway
         }},
    };
    for (const Blocker& b : blockers) {
        SCOPED_TRACE(b.what);
        // Called by hand to give back permissions and clear what the previous blocker left.
        TearDown();
        if (!b.block(folder)) continue;
        renders = 0;
        EXPECT_EQ(Get(sound, folder).samples, fresh.samples);
        EXPECT_EQ(Get(sound, folder).samples, fresh.samples);
        EXPECT_EQ(renders, 2) << "nothing could be kept, so each load renders";
        // Failure to write is told by the return value and not by an exception, which is what lets
        // a load carry on with its rendered clip.
        EXPECT_FALSE(WriteCachedClip(FileOf(sound), ClipDefinitionText("sounds", kSound), fresh));
    }
}

TEST_F(ClipCacheTest, NoFolderMeansEveryLoadRendersAndNothingIsWritten) {
    Get(Cases()[0], {});
    Get(Cases()[0], {});
    EXPECT_EQ(renders, 2);
    // SetUp removed this folder, so its absence shows that neither load created it.
    EXPECT_FALSE(fs::exists(folder));
}

} // namespace
} // namespace br
