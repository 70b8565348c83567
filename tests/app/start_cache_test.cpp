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
            if (started)
                while (session.world().time().time < 3.0) session.world().Step(1.0f / 60.0f);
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
    std::size_t definitions = 0;
    for (const char* folder : {"sounds", "music"})
        for (const auto& f : fs::directory_iterator(fs::path(BR_CONTENT_DIR) / folder))
            definitions += f.path().extension() == ".json";
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(kept), {})), definitions);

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
