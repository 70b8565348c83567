// Whole bot runs through the shell's entry point, as `bannerroad --headless --bot` runs them: the
// last line and exit code of a won level, a road walled off (the run stops as stuck after 10 s of
// game time without progress, saying its last events and where the leader stands, instead of
// playing on to the time limit), and two runs with the same seed giving the same trace byte for
// byte.
#include "app/App.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace br::app {
namespace {

namespace fs = std::filesystem;

struct BotRunTest : ::testing::Test {
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("bannerroad-bot-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Run {
        int code = -1;
        std::string out;
    };
    /// Runs the shell with `args` after the program name, each run on a data folder of its own.
    Run Main(std::vector<std::string> args) {
        static int runs = 0;
        args.insert(args.begin(), {"bannerroad", "--data-dir", (dir / ("data" + std::to_string(++runs))).string()});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        Run r;
        testing::internal::CaptureStdout();
        r.code = br::app::Main(static_cast<int>(argv.size()), argv.data());
        r.out = testing::internal::GetCapturedStdout();
        return r;
    }
    static std::string LastLine(const std::string& text) {
        std::string last;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) last = line;
        return last;
    }
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(BotRunTest, AWonTutorialEndsWithItsResultLine) {
    const Run r = Main({"--headless", "--bot", "--scene", "2"});
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string last = LastLine(r.out);
    EXPECT_EQ(last.rfind("bot: result=won game_time=", 0), 0u) << last;
    EXPECT_NE(last.find(" deaths=0 "), std::string::npos) << last;
    // The tutorial's coins come in and nothing is for sale in it.
    EXPECT_EQ(last.find(" gold_earned=0 "), std::string::npos) << last;
    EXPECT_NE(last.find(" purchases=0 "), std::string::npos) << last;
}

TEST_F(BotRunTest, AWalledOffRoadStopsAsStuckWithItsLastEvents) {
    // The shipped content, with a blocker across the road a little after the start.
    const fs::path content = dir / "content";
    fs::copy(BR_CONTENT_DIR, content, fs::copy_options::recursive);
    const fs::path scene = content / "scenes" / "Tutorial.json";
    nlohmann::json tutorial = nlohmann::json::parse(Slurp(scene));
    tutorial["objects"].push_back({{"name", "Wall"},
                                   {"position", {0.0, 0.0, 12.0}},
                                   {"components",
                                    {{{"type", "NavMeshObstacle"},
                                      {"fields", {{"center", {0, 1, 0}}, {"size", {40, 2, 2}}}}}}}});
    std::ofstream(scene) << tutorial.dump(1);

    const Run r = Main({"--headless", "--bot", "--scene", "2", "--content", content.string()});
    EXPECT_EQ(r.code, 3) << r.out;
    EXPECT_NE(r.out.find("bot: stuck: nothing progressed for 10.0 s of game time"), std::string::npos) << r.out;
    // The party's footsteps against the wall are the last events heard.
    EXPECT_NE(r.out.find("bot: the last 12 events:\n  {"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"clip\":\"Footstep\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bot: leader "), std::string::npos) << r.out;
    const std::string last = LastLine(r.out);
    EXPECT_EQ(last.rfind("bot: result=stuck game_time=", 0), 0u) << last;
    // Short of the wall (at z 12, less its half depth and the heroes' radius), long before the limit.
    const auto at = r.out.find("bot: leader ");
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str() + r.out.find("at (", at), "at (%f, %f, %f)", &x, &y, &z), 3) << r.out;
    EXPECT_LT(z, 11.5f) << r.out;
    EXPECT_GT(z, 0.0f) << "the party walked towards the wall\n" << r.out;
}

TEST_F(BotRunTest, TheSameSeedPlaysTheSameTutorial) {
    const fs::path a = dir / "a.jsonl", b = dir / "b.jsonl";
    const Run first = Main({"--headless", "--bot", "--scene", "2", "--seed", "7", "--events", a.string()});
    const Run second = Main({"--headless", "--bot", "--scene", "2", "--seed", "7", "--events", b.string()});
    ASSERT_EQ(first.code, 0) << first.out;
    ASSERT_EQ(second.code, 0) << second.out;
    const std::string ta = Slurp(a), tb = Slurp(b);
    EXPECT_GT(ta.size(), 1000u);
    EXPECT_TRUE(ta == tb) << "the traces differ from byte " << std::mismatch(ta.begin(), ta.end(), tb.begin(), tb.end()).first - ta.begin();
}

} // namespace
} // namespace br::app
