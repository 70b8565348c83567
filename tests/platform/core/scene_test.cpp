#include "CoreTestSupport.h"

#include "platform/core/Logger.h"
#include "platform/core/MonoSingleton.h"

#include <gtest/gtest.h>

namespace br {
namespace {

using test::kDt;
using test::Recorder;

SceneBuilder Objects(std::vector<std::string> names) {
    return [names](World& w, std::string&) {
        for (auto& n : names) w.CreateObject(n).AddComponent<Recorder>();
        return true;
    };
}

struct Loader : Behaviour {
    BR_COMPONENT(Loader)
public:
    bool sawA = false;
    void OnUpdate() override {
        if (world().activeSceneIndex() != 0) return;
        world().LoadScene(1);
        sawA = world().Find("a") != nullptr; // still the old scene until the frame ends
    }
};

struct SceneTest : ::testing::Test {
    World w;
    std::vector<std::string> events;
    void SetUp() override {
        w.SetBuildList({{"first", Objects({"a", "b"})},
                        {"second", Objects({"c"})},
                        {"broken", [](World& world, std::string& err) {
                             world.CreateObject("half").AddComponent<Recorder>();
                             err = "broken.json: /objects/1: unknown component type \"Nope\"";
                             return false;
                         }}});
        w.SceneLoaded.Subscribe([this](int i, const std::string& n) { events.push_back("loaded " + std::to_string(i) + " " + n); });
        w.SceneUnloaded.Subscribe([this](int i, const std::string& n) { events.push_back("unloaded " + std::to_string(i) + " " + n); });
    }
};

TEST_F(SceneTest, LoadsByBuildIndexAtTheEndOfTheFrameKeepingPersistentObjects) {
    ASSERT_TRUE(w.LoadScene(0));
    EXPECT_EQ(w.activeSceneIndex(), 0);
    ASSERT_NE(w.Find("a"), nullptr);
    GameObject& keeper = w.CreateObject("keeper");
    w.CreateObject("kept-child", &keeper.transform());
    keeper.SetPersistent(true);

    auto* loader = w.Find("a")->AddComponent<Loader>();
    w.Step(kDt);
    EXPECT_EQ(w.activeSceneIndex(), 1);
    EXPECT_EQ(w.activeSceneName(), "second");
    EXPECT_EQ(w.Find("a"), nullptr);
    EXPECT_NE(w.Find("c"), nullptr);
    EXPECT_NE(w.Find("keeper"), nullptr);
    EXPECT_NE(w.Find("kept-child"), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded 0 first", "unloaded 0 first", "loaded 1 second"}));
    (void)loader;
}

TEST_F(SceneTest, AnIndexOutsideTheBuildListIsRefused) {
    EXPECT_FALSE(w.LoadScene(3));
    EXPECT_FALSE(w.LoadScene(-1));
    EXPECT_EQ(w.sceneCount(), 3);
}

TEST_F(SceneTest, AFailedBuildLeavesNothingHalfBuiltAndKeepsTheError) {
    test::Journal().clear();
    w.LoadScene(2);
    EXPECT_EQ(w.Find("half"), nullptr);
    EXPECT_NE(w.lastLoadError().find("unknown component type"), std::string::npos);
    EXPECT_TRUE(test::Journal().empty()); // no hook ran on the half-built objects
    EXPECT_TRUE(events.empty());
}

class GameHub : public MonoSingleton<GameHub> {
    BR_COMPONENT(GameHub)
public:
    int ownCreationSteps = 0;

protected:
    void OnCreate() override {
        MonoSingleton<GameHub>::OnCreate();
        ++ownCreationSteps;
    }
};

TEST(MonoSingleton, ADuplicateIsReportedAndDestroyedAtTheEndOfTheFrame) {
    std::vector<std::pair<std::string, LogLevel>> logged;
    auto previous = Logger::SetSink([&](const std::string& m, LogLevel l, const Object*) { logged.emplace_back(m, l); });
    World w;
    auto* first = w.CreateObject("Hub A").AddComponent<GameHub>();
    auto* second = w.CreateObject("Hub B").AddComponent<GameHub>();
    EXPECT_EQ(GameHub::instance(w), first);
    EXPECT_FALSE(first->IsStray());
    EXPECT_TRUE(second->IsStray());
    EXPECT_EQ(second->ownCreationSteps, 1); // its own creation steps still ran
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, "Duplicate singleton found for Hub A. Destroying this: Hub B");
    EXPECT_EQ(logged[0].second, LogLevel::Warning);
    EXPECT_NE(w.Find("Hub B"), nullptr);
    w.Step(kDt);
    EXPECT_EQ(w.Find("Hub B"), nullptr);
    EXPECT_EQ(GameHub::instance(w), first);
    Logger::SetSink(previous);
}

TEST(MonoSingleton, TheNextSceneRegistersSilentlyOnceTheOldInstanceIsGone) {
    int warnings = 0;
    auto previous = Logger::SetSink([&](const std::string&, LogLevel, const Object*) { ++warnings; });
    World w;
    auto hubScene = [](World& world, std::string&) {
        world.CreateObject("Hub").AddComponent<GameHub>();
        return true;
    };
    w.SetBuildList({{"a", hubScene}, {"b", hubScene}});
    w.LoadScene(0);
    GameHub* old = GameHub::instance(w);
    ASSERT_NE(old, nullptr);
    w.LoadScene(1);
    EXPECT_NE(GameHub::instance(w), nullptr);
    EXPECT_EQ(warnings, 0);
    Logger::SetSink(previous);
}

TEST(MonoSingleton, EachWorldKeepsItsOwnSlot) {
    int warnings = 0;
    auto previous = Logger::SetSink([&](const std::string&, LogLevel, const Object*) { ++warnings; });
    {
        World a, b;
        auto* inA = a.CreateObject("Hub A").AddComponent<GameHub>();
        EXPECT_EQ(GameHub::instance(b), nullptr);
        auto* inB = b.CreateObject("Hub B").AddComponent<GameHub>();
        EXPECT_FALSE(inB->IsStray()) << "not a duplicate of the other world's";
        EXPECT_EQ(GameHub::instance(a), inA);
        EXPECT_EQ(GameHub::instance(b), inB);
        a.Destroy(inA->gameObject());
        a.Step(kDt);
        EXPECT_EQ(GameHub::instance(a), nullptr);
        EXPECT_EQ(GameHub::instance(b), inB);
    }
    EXPECT_EQ(warnings, 0);
    Logger::SetSink(previous);
}

TEST(Logger, WritesNothingWithoutASink) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Logger::Log("hello", LogLevel::Error);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
} // namespace br
