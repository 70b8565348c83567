#pragma once
// A level-like world for the screen tests: the shell's services with an in-memory settings store,
// a scripted pointer, recorded sound and a console that keeps its lines, and a build list of 14
// scenes whose builders the test can fill, so that build indices mean what they mean in the game.
#include "app/catalogue/GameServices.h"
#include "audio/AudioTypes.h"
#include "course/CourseTypes.h"
#include "flow/Analytics.h"
#include "flow/FlowTypes.h"
#include "flow/GameManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/runtime/StandardServices.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ScreenTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace br::game::test {

inline constexpr glm::vec2 kScreen{1080.0f, 1920.0f};
inline constexpr float kFrame = 1.0f / 60.0f;

struct ScreensFixture : ::testing::Test {
    MemorySettingsStore store;
    ScriptedInputSource pointer{kScreen};
    std::unique_ptr<HeadlessAudioDevice> audioDevice;
    std::unique_ptr<World> world;
    /// What each build index builds when it loads (empty by default); set before it loads.
    std::array<std::function<void(World&)>, 14> sceneContents;
    std::vector<int> sceneLoads;

    void SetUp() override {
        RegisterFlowTypes();
        RegisterUiTypes();
        RegisterAudioTypes();
        RegisterCourseTypes();
        MakeWorld();
    }
    void TearDown() override { world.reset(); }

    void MakeWorld() {
        world.reset();
        world = std::make_unique<World>();
        const World* clock = world.get();
        audioDevice = std::make_unique<HeadlessAudioDevice>([clock] { return clock->time().time; });
        World& w = *world;
        StandardServiceOptions services;
        services.settings = &store;
        services.input = &pointer;
        services.audio = audioDevice.get();
        services.console = ConsoleKind::Memory;
        AddStandardServices(w, services);
        app::AddGameServices(w);
        std::vector<SceneEntry> scenes;
        for (int i = 0; i < 14; ++i) {
            scenes.push_back({"Scene" + std::to_string(i), [this, i](World& target, std::string&) {
                                  if (sceneContents[static_cast<std::size_t>(i)]) sceneContents[static_cast<std::size_t>(i)](target);
                                  return true;
                              }});
        }
        w.SetBuildList(std::move(scenes));
        w.SceneLoaded.Subscribe([this](int i, const std::string&) { sceneLoads.push_back(i); });
    }

    AudioService& audio() { return *world->service<AudioService>(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kFrame);
    }
    /// Steps whole frames until `seconds` of real time have passed.
    void RunFor(double seconds) {
        const double end = world->time().unscaledTime + seconds;
        while (world->time().unscaledTime < end - 1e-6) world->Step(kFrame);
    }

    // --- Building blocks ----------------------------------------------------------------------
    GameObject& MakeCanvas(const char* name, Transform* parent = nullptr) {
        GameObject& g = world->CreateObject(name, parent);
        g.AddComponent<RectTransform>();
        g.AddComponent<Canvas>();
        return g;
    }
    /// An element stretched over its parent between the anchors.
    GameObject& MakeStretched(const char* name, GameObject& parent, glm::vec2 anchorMin = {0, 0},
                              glm::vec2 anchorMax = {1, 1}) {
        GameObject& g = world->CreateObject(name, &parent.transform());
        auto* rt = g.AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->sizeDelta = {0.0f, 0.0f};
        return g;
    }
};

/// Records panel changes as "Name:1" / "Name:0".
struct PanelRecorder {
    std::vector<std::string> lines;
    void operator()(const std::string& name, bool shown) { lines.push_back(name + (shown ? ":1" : ":0")); }
};

} // namespace br::game::test
