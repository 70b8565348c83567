// Whole bot runs through the shell's entry point, as `bannerroad --headless --bot` runs them: the
// last line and exit code of a won level, a road walled off (the run stops as stuck after 10 s of
// game time without progress, saying its last events and where the leader stands, instead of
// playing on to the time limit), and two runs with the same seed giving the same trace byte for
// byte; a recorded run replayed identically, and refused or diverging once the content changes.
#include "app/App.h"
#include "app/CommandLine.h"
#include "app/bot/Recording.h"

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
        std::string err;
    };
    /// Runs the shell with `args` after the program name, each run on a data folder of its own.
    Run Main(std::vector<std::string> args) {
        static int runs = 0;
        args.insert(args.begin(), {"bannerroad", "--data-dir", (dir / ("data" + std::to_string(++runs))).string()});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        Run r;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        r.code = br::app::Main(static_cast<int>(argv.size()), argv.data());
        r.err = testing::internal::GetCapturedStderr();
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
    /// The shipped content copied into the test's folder, to be changed.
    fs::path CopyOfContent() {
        const fs::path content = dir / "content";
        fs::copy(BR_CONTENT_DIR, content, fs::copy_options::recursive);
        return content;
    }
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// A soak plays level after level in one world: the tutorial, level 1, the unfinished level 2 (stuck,
// with the bot's finger down when it gives up), then the tutorial again, which must still be won —
// a pointer left down by the last player turned the next one's first press into a stale drag.
TEST_F(BotRunTest, ASoakPlaysLevelAfterLevelInOneProcessAndSaysItsMemoryEachMinute) {
    // The shipped content, with level 2's road walled off a little after its start: the soak
    // meets a stuck level wherever the shipped levels stand.
    const fs::path content = CopyOfContent();
    const fs::path scene = content / "scenes" / "Level2.json";
    nlohmann::json level2 = nlohmann::json::parse(Slurp(scene));
    level2["objects"].push_back({{"name", "Wall"},
                                 {"position", {0.0, 0.0, 12.0}},
                                 {"components",
                                  {{{"type", "NavMeshObstacle"},
                                    {"fields", {{"center", {0, 1, 0}}, {"size", {40, 2, 2}}}}}}}});
    std::ofstream(scene) << level2.dump(1);
    const Run r = Main({"--soak", "5", "--content", content.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> ends;
    int samples = 0;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("soak: ", 0) != 0) continue;
        if (line.find(" after ") != std::string::npos) ends.push_back(line.substr(line.find(" scene ") + 1));
        if (const auto at = line.find("rss_mb="); at != std::string::npos && line.rfind("soak: t=", 0) == 0 && line.find(" levels=") != std::string::npos) {
            ++samples;
            EXPECT_GT(std::stod(line.substr(at + 7)), 1.0) << line;
        }
    }
    EXPECT_EQ(samples, 5) << r.out;
    ASSERT_GE(ends.size(), 4u) << r.out;
    EXPECT_EQ(ends[0].rfind("scene 2 won", 0), 0u) << ends[0];
    EXPECT_EQ(ends[1].rfind("scene 3 won", 0), 0u) << ends[1];
    EXPECT_EQ(ends[2].rfind("scene 4 stuck", 0), 0u) << ends[2];
    EXPECT_EQ(ends[3].rfind("scene 2 won", 0), 0u) << ends[3];
    EXPECT_EQ(LastLine(r.out).rfind("soak: done t=300 ", 0), 0u) << LastLine(r.out);
}

TEST_F(BotRunTest, AWonTutorialSaysItsProgressAndEndsWithItsResultLine) {
    const Run r = Main({"--headless", "--bot", "--scene", "2"});
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string last = LastLine(r.out);
    EXPECT_EQ(last.rfind("bot: result=won game_time=", 0), 0u) << last;
    EXPECT_NE(last.find(" deaths=0 "), std::string::npos) << last;
    // The tutorial's coins come in and nothing is for sale in it.
    EXPECT_EQ(last.find(" gold_earned=0 "), std::string::npos) << last;
    EXPECT_NE(last.find(" purchases=0 "), std::string::npos) << last;
    // The progress lines say where the party is: on the road, then in the arena's first wave.
    EXPECT_NE(r.out.find(", road, gold 0, bot: road"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(", arena Arena1 wave 1, gold "), std::string::npos) << r.out;
}

TEST_F(BotRunTest, AWalledOffRoadStopsAsStuckWithItsLastEvents) {
    // The shipped content, with a blocker across the road a little after the start.
    const fs::path content = CopyOfContent();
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

TEST_F(BotRunTest, ARecordedTutorialReplaysIdentically) {
    const fs::path file = dir / "run.jsonl";
    const Run recorded = Main({"--headless", "--bot", "--scene", "2", "--seed", "3", "--record", file.string()});
    ASSERT_EQ(recorded.code, 0) << recorded.out << recorded.err;
    Recording recording;
    std::string error;
    ASSERT_TRUE(ReadRecording(file, recording, error)) << error;
    EXPECT_EQ(recording.seed, 3u);
    EXPECT_EQ(recording.scene, 2);
    EXPECT_EQ(recording.contentHash, ContentHash(BR_CONTENT_DIR));
    ASSERT_GT(recording.frames, 600u);
    EXPECT_EQ(recording.checks.size(), recording.frames / kStateEvery);
    EXPECT_GT(recording.inputs.size(), 100u);

    // No --seed or --scene: the recording brings them.
    const Run replayed = Main({"--replay", file.string()});
    EXPECT_EQ(replayed.code, 0) << replayed.out << replayed.err;
    EXPECT_NE(replayed.out.find("replay: " + std::to_string(recording.checks.size()) + " state hashes matched over " +
                                std::to_string(recording.frames) + " frames"),
              std::string::npos)
        << replayed.out;
}

// A replay starts from the settings the recorded run started from (here the hard difficulty its
// --difficulty stored), not from whatever the replaying player's store holds, and writes nothing
// to that store.
TEST_F(BotRunTest, AReplayStartsFromTheRecordedSettingsAndLeavesTheStoreAlone) {
    const fs::path file = dir / "hard.jsonl";
    ASSERT_EQ(Main({"--headless", "--bot", "--scene", "2", "--difficulty", "hard", "--record", file.string()}).code, 0);
    Recording recording;
    std::string error;
    ASSERT_TRUE(ReadRecording(file, recording, error)) << error;
    ASSERT_TRUE(recording.settings.has_value());
    EXPECT_FALSE(recording.settings->empty()) << "the stored difficulty at least";

    const Run replayed = Main({"--replay", file.string()}); // on a data folder of its own, empty
    EXPECT_EQ(replayed.code, 0) << replayed.out << replayed.err;
    EXPECT_NE(replayed.out.find("replay: " + std::to_string(recording.checks.size()) + " state hashes matched"),
              std::string::npos)
        << replayed.out;
    int stores = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) stores += entry.path().filename() == "settings.db";
    EXPECT_EQ(stores, 1) << "only the recorded run's data folder holds a store";
}

TEST_F(BotRunTest, AReplayRefusesChangedContentAndForcedDivergesAtANamedFrame) {
    const fs::path file = dir / "run.jsonl";
    ASSERT_EQ(Main({"--headless", "--bot", "--scene", "2", "--record", file.string()}).code, 0);
    // The first troll of the tutorial's arena gets one more hit point.
    const fs::path content = CopyOfContent();
    const fs::path scene = content / "scenes" / "Tutorial.json";
    std::string text = Slurp(scene);
    const auto at = text.find("\"maxHP\": 8");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 10, "\"maxHP\": 9");
    std::ofstream(scene) << text;

    const Run refused = Main({"--replay", file.string(), "--content", content.string()});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("the recording was made with other content"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out.find("replay:"), std::string::npos) << "nothing was played\n" << refused.out;

    const Run forced = Main({"--replay", file.string(), "--content", content.string(), "--force-replay"});
    EXPECT_EQ(forced.code, 6) << forced.out << forced.err;
    const auto line = forced.out.find("replay: diverged at frame ");
    ASSERT_NE(line, std::string::npos) << forced.out;
    unsigned long long frame = 0;
    ASSERT_EQ(std::sscanf(forced.out.c_str() + line, "replay: diverged at frame %llu:", &frame), 1);
    EXPECT_EQ(frame % kStateEvery, 0u);
    EXPECT_NE(forced.out.find(": unit Arena1 Troll1A#0 differs (recorded ", line), std::string::npos) << forced.out;
}

TEST(BotOptions, AreReadAndTheirConflictsAreUsageErrors) {
    auto parse = [](std::vector<const char*> args) {
        args.insert(args.begin(), "bannerroad");
        testing::internal::CaptureStderr();
        ParseOutcome out = ParseCommandLine(static_cast<int>(args.size()), args.data(), "/content");
        testing::internal::GetCapturedStderr();
        return out;
    };
    const ParseOutcome ok = parse({"--headless", "--bot", "--difficulty", "hard", "--record", "/tmp/r.jsonl"});
    ASSERT_FALSE(ok.exit);
    EXPECT_EQ(ok.options.difficulty, 2);
    EXPECT_EQ(*ok.options.recordFile, "/tmp/r.jsonl");
    EXPECT_FALSE(parse({"--bot"}).options.difficulty.has_value()) << "unset keeps the stored difficulty";
    EXPECT_FALSE(ok.options.botSecrets) << "secrets are off unless asked for";
    EXPECT_TRUE(parse({"--bot", "--bot-secrets"}).options.botSecrets);
    const fs::path existing = fs::path(BR_CONTENT_DIR) / "project.json";
    const std::vector<std::vector<const char*>> wrong = {
        {"--difficulty", "Nightmare"},
        {"--record", "/tmp/r.jsonl"},                       // recording needs the bot
        {"--bot-secrets", "--headless"},                    // so does taking secrets
        {"--replay", existing.c_str(), "--bot"},            // a replay plays without it
        {"--replay", existing.c_str(), "--input", "/tmp/i"},
        {"--replay", "/no/such/recording.jsonl"},
    };
    for (const auto& args : wrong) {
        const ParseOutcome out = parse(args);
        EXPECT_TRUE(out.exit) << args[0] << " " << args[1];
        EXPECT_EQ(out.exitCode, 2) << args[0] << " " << args[1];
    }
}

TEST(RecordingFile, BrokenLinesAreRefusedWithTheirPlace) {
    const fs::path file = fs::temp_directory_path() / ("bannerroad-recording-" + std::to_string(::getpid()) + ".jsonl");
    const std::string header = R"({"kind":"header","version":1,"seed":1,"scene":2,"timestep":0.02,"content":"00"})";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {R"({"kind":"input","frame":1,"action":"press","x":1,"y":2})", ":1: the first line must be the header"},
        {header + "\n" + R"({"kind":"input","frame":1,"action":"wave","x":1,"y":2})", ":2: unknown action 'wave'"},
        {header + "\n" + R"({"kind":"input","frame":5,"action":"release"})" + "\n" +
             R"({"kind":"input","frame":4,"action":"release"})",
         ":3: inputs out of frame order"},
        {header + "\n" + R"({"kind":"state","frame":60,"hash":"xyz","parts":[]})", ":2: a hash is 16 hex digits"},
        {header + "\nnot json", ":2: "},
    };
    for (const auto& c : cases) {
        std::ofstream(file) << c.text << "\n";
        Recording r;
        std::string error;
        EXPECT_FALSE(ReadRecording(file, r, error)) << c.text;
        EXPECT_NE(error.find(file.string() + c.error), std::string::npos) << error;
    }
    fs::remove(file);
}

} // namespace
} // namespace br::app
