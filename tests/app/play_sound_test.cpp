// `bannerroad --play-sound NAME` on the shipped content, headless: rendered and measured.
#include "app/PlaySound.h"

#include "app/catalogue/Catalogue.h"
#include "platform/audio/AudioAssets.h"
#include "platform/content/ContentLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include <unistd.h>

namespace br::app {
namespace {

// The process id in the directory name keeps test processes running at the same time out of each
// other's data, and TearDown removes the directory even after a failed assertion.
struct PlaySoundTest : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bannerroad-play-sound-" + std::to_string(::getpid()));
    void TearDown() override { std::filesystem::remove_all(dir); }
    Options Headless(const std::string& name) {
        Options o;
        o.headless = true;
        o.contentDir = BR_CONTENT_DIR;
        o.dataDir = dir;
        o.playSound = name;
        return o;
    }
};

TEST_F(PlaySoundTest, ReportsTheLengthOfTheRenderedSoundOrMusicTrack) {
    RegisterEverything();
    const auto content = ContentLibrary::Load(BR_CONTENT_DIR);
    for (const auto& [kind, name] : {std::pair{"sounds", "Hit"}, std::pair{"music", "AmbientTrack"}}) {
        // The expected length comes from the same content directory that Headless passes on, so
        // replacing a sound file needs no new number here.
        const auto* asset = content->Find<AudioClipAsset>(kind, name);
        ASSERT_TRUE(asset && asset->clip()) << name;
        char length[32];
        // The text stops inside the open parenthesis, which leaves whatever follows the frame
        // count unchecked. The buffer holds 31 characters, and a longer text would be cut to a
        // shorter prefix, weakening the check without failing it.
        std::snprintf(length, sizeof length, "%.3f s (%zu frames", asset->clip()->duration(), asset->clip()->frameCount());
        std::ostringstream out, err;
        EXPECT_EQ(PlayShippedSound(Headless(name), out, err), 0) << err.str();
        const std::string said = out.str();
        // With position 0, rfind can match only at the very start, so this is a prefix test.
        EXPECT_EQ(said.rfind(std::string("play-sound: ") + name + ": " + length, 0), 0u) << said;
        EXPECT_NE(said.find("not played"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
        EXPECT_TRUE(err.str().empty()) << err.str();
    }
}

TEST_F(PlaySoundTest, AnUnknownNameIsOneLineListingTheShippedNames) {
    std::ostringstream out, err;
    EXPECT_EQ(PlayShippedSound(Headless("Hitt"), out, err), 2);
    const std::string e = err.str();
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    EXPECT_NE(e.find("\"Hitt\""), std::string::npos) << e;
    for (const char* shipped : {"Hit", "ButtonClick", "Bowshot", "ArenaTrack"})
        EXPECT_NE(e.find(std::string(" ") + shipped + ","), std::string::npos) << shipped << " in " << e;
    EXPECT_TRUE(out.str().empty());
}

} // namespace
} // namespace br::app
