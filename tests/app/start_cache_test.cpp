// A start reads the sounds an earlier start rendered (kept in the data folder) and must hear and
// trace exactly what a start that renders them does; a data folder that cannot keep them still
// starts.
#include "app/GameSession.h"

#include "platform/audio/HeadlessAudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <unistd.h>

namespace br::app {
namespace {

namespace fs = std::filesystem;

struct StartCacheTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("bannerroad-start-cache-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// What a run of three seconds from the entry scene traced (the tutorial's music starts on the
    /// way), and the first half second that the player's device mixes of what it was asked to play.
    struct Heard {
        std::string trace;
        std::vector<float> mix;
        bool musicSet = false;
    };
    /// How the last Run's content was loaded.
    bool staged = false;
    bool wholeAtTheEnd = false;

    Heard Run(const fs::path& dataDir, const std::string& name) {
        Options o;
        o.headless = true;
        o.contentDir = BR_CONTENT_DIR;
        o.dataDir = dataDir;
        o.eventsFile = dir / (name + ".jsonl");
        HeadlessAudioDevice player;
        Heard heard;
        {
            GameSession session;
            std::ostringstream err;
            testing::internal::CaptureStdout();
            const bool started = session.Start(o, err, {.audio = &player});
            staged = session.content().staged();
            if (started)
                while (session.world().time().time < 3.0) session.world().Step(1.0f / 60.0f);
            wholeAtTheEnd = session.content().whole();
            testing::internal::GetCapturedStdout();
            EXPECT_TRUE(started) << err.str();
            heard.musicSet = player.musicClip() != nullptr;
            const std::size_t frames = kAudioSampleRate / 2;
            heard.mix.resize(2 * frames); // the device mixes stereo
            player.Render(heard.mix.data(), frames);
        }
        std::ifstream in(*o.eventsFile);
        heard.trace.assign(std::istreambuf_iterator<char>(in), {});
        return heard;
    }
};

TEST_F(StartCacheTest, AStartFromKeptSoundsHearsAndTracesWhatARenderingStartDoes) {
    const Heard rendering = Run(dir / "first", "first");
    const fs::path kept = dir / "first" / "cache" / "clips";
    ASSERT_TRUE(fs::is_directory(kept));
    // Every sound effect is made as content loads; a music loop only when first played, so the
    // folder holds the effects and the tracks this run played.
    std::size_t sounds = 0;
    for (const auto& f : fs::recursive_directory_iterator(fs::path(BR_CONTENT_DIR) / "sounds"))
        sounds += f.path().extension() == ".json";
    std::set<std::string> tracks;
    std::istringstream lines(rendering.trace);
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"type\":\"Sound\"") != std::string::npos && line.find("\"music\":true") != std::string::npos) {
            const std::size_t at = line.find("\"clip\":\"") + 8;
            tracks.insert(line.substr(at, line.find('"', at) - at));
        }
    EXPECT_FALSE(tracks.empty());
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(kept), {})), sounds + tracks.size());

    // A fresh data folder holding only the kept sounds: the same first start, read instead of rendered.
    fs::create_directories(dir / "second" / "cache");
    fs::copy(kept, dir / "second" / "cache" / "clips");
    const Heard reading = Run(dir / "second", "second");

    EXPECT_TRUE(rendering.musicSet);
    EXPECT_NE(rendering.trace.find("\"Sound\""), std::string::npos) << "the run plays something";
    EXPECT_TRUE(std::any_of(rendering.mix.begin(), rendering.mix.end(), [](float s) { return s != 0.0f; }));
    EXPECT_EQ(reading.trace, rendering.trace);
    EXPECT_EQ(reading.mix, rendering.mix);
}

// The second start on files the first found clean builds the splash from the few files it uses
// and loads the rest as the game moves on; it must play exactly what the first start played.
TEST_F(StartCacheTest, AStartOnContentCheckedBeforeLoadsItInStagesAndPlaysTheSame) {
    const Heard checking = Run(dir / "data", "checking");
    EXPECT_FALSE(staged);
    const Heard staging = Run(dir / "data", "staging");
    EXPECT_TRUE(staged);
    EXPECT_TRUE(wholeAtTheEnd) << "three seconds in, the game has left the splash";
    EXPECT_NE(checking.trace.find("\"SceneLoaded\""), checking.trace.rfind("\"SceneLoaded\"")) << "two scenes played";
    EXPECT_EQ(staging.trace, checking.trace);
    EXPECT_EQ(staging.mix, checking.mix);

    // Content edited since: checked whole again, at the start.
    fs::create_directories(dir / "edited");
    fs::copy(BR_CONTENT_DIR, dir / "edited", fs::copy_options::recursive);
    std::ofstream(dir / "edited" / "sounds" / "zz_Extra.json") << R"({ "voices": [ { "wave": "sine", "frequency": 300, "duration": 0.05 } ] })";
    Options o;
    o.headless = true;
    o.frames = 1;
    o.contentDir = dir / "edited";
    o.dataDir = dir / "data";
    GameSession session;
    std::ostringstream err;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(session.Start(o, err)) << err.str();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(session.content().staged());
    EXPECT_TRUE(session.content().whole());
}

TEST_F(StartCacheTest, ADataFolderThatCannotKeepSoundsStillStarts) {
    const Heard normal = Run(dir / "normal", "normal");
    fs::create_directories(dir / "blocked");
    std::ofstream(dir / "blocked" / "cache") << "a file where the cache folder would go";
    const Heard blocked = Run(dir / "blocked", "blocked");
    EXPECT_EQ(blocked.trace, normal.trace);
    EXPECT_EQ(blocked.mix, normal.mix);
}

} // namespace
} // namespace br::app
