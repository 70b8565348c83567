/*
 * Loads sound and music definitions from disk into a library and checks the clips it yields and
 * the errors it reports. One test reads the shipped content directory and measures the length and
 * peak of each named clip. The other writes good and faulty files into a temporary directory that
 * its fixture creates and removes, then loads them. Each test passes in its own error vector and
 * reads it after the load.
 */
#include "platform/audio/SoundLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <unistd.h>

namespace br {
namespace {

namespace fs = std::filesystem;

float Peak(const AudioClip& c) {
    float p = 0.0f;
    for (float s : c.samples) p = std::max(p, std::fabs(s));
    return p;
}

TEST(SoundLibrary, RendersEveryShippedDefinitionToAnAudibleUnclippedClip) {
    SoundLibrary library;
    std::vector<ClipLoadError> errors;
    library.AddDirectory(fs::path(BR_CONTENT_DIR) / "sounds", ClipSource::Sound, errors);
    library.AddDirectory(fs::path(BR_CONTENT_DIR) / "music", ClipSource::Music, errors);
    for (const auto& e : errors) ADD_FAILURE() << e.file << " " << e.pointer << ": " << e.reason;

    for (const char* name : {"Win", "Fail", "ButtonClick", "Hit", "Death", "Footstep", "CoinPickup", "AmbientTrack", "ArenaTrack"}) {
        const AudioClipPtr clip = library.Find(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name, name);
        EXPECT_GT(clip->duration(), 0.01) << name;
        const float peak = Peak(*clip);
        EXPECT_GT(peak, 0.05f) << name << " is nearly silent";
        EXPECT_LE(peak, 1.0f) << name << " clips before any volume scale";
    }
    // The music loops are whole bars; the effects are short.
    EXPECT_NEAR(library.Find("AmbientTrack")->duration(), 64 * 60.0 / (84 * 4), 1e-3);
    EXPECT_EQ(library.Find("ArenaTrack")->channels, 2);
    EXPECT_LT(library.Find("Footstep")->duration(), 0.2);
}

class BadFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directories.
        dir = fs::temp_directory_path() / ("br-sounds-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anyone loads the file.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    fs::path dir;
};

TEST_F(BadFiles, ABadDefinitionIsReportedWithFileAndPointerAndLoadsNothing) {
    const fs::path good = Write("good.json", R"({ "voices": [ { "wave": "sine", "frequency": 440, "duration": 0.1 } ] })");
    const fs::path bad = Write("bad.json", R"({ "voices": [ { "wave": "sine", "frequency": 440, "duration": "long" } ] })");
    const fs::path broken = Write("broken.json", "{ \"voices\": [ \n ");
    SoundLibrary library;
    std::vector<ClipLoadError> errors;
    EXPECT_FALSE(library.AddDirectory(dir, ClipSource::Sound, errors));
    // The checks below index the errors by position, so they also require bad.json to be reported
    // before broken.json.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].file, bad.string());
    EXPECT_EQ(errors[0].pointer, "/voices/0/duration");
    EXPECT_EQ(errors[1].file, broken.string());
    EXPECT_NE(errors[1].reason.find("line 2"), std::string::npos) << errors[1].reason;
    EXPECT_EQ(library.Names(), std::vector<std::string>{"good"});

    errors.clear();
    // The earlier load of the directory already took the name "good" from this same file, as a
    // sound.
    EXPECT_FALSE(library.AddFile(good, ClipSource::Music, errors)) << "names are shared by sounds and music";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].reason.find("already"), std::string::npos);
}

} // namespace
} // namespace br
