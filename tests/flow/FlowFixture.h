#pragma once
// A level-like world for the flow tests: the shell's services with an in-memory settings store,
// a console that keeps its lines and the analytics services writing to a memory outbox, and a
// build list of 14 empty scenes so build indices mean what they mean in the game.
#include "app/catalogue/GameServices.h"
#include "flow/Analytics.h"
#include "flow/FlowTypes.h"
#include "flow/GameManager.h"
#include "platform/core/World.h"
#include "platform/runtime/StandardServices.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/AnalyticsSettings.h"
#include "platform/services/ConsoleLog.h"
#include "platform/store/MemorySettingsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace br::game::test {

struct FlowFixture : ::testing::Test {
    MemorySettingsStore store;
    SettingsStore* settingsStore = &store; ///< what the next NewWorld's settings are kept in
    std::unique_ptr<World> world;
    std::shared_ptr<AnalyticsOutbox> outbox = std::make_shared<AnalyticsOutbox>();
    std::vector<AnalyticsCall> calls;
    MemoryConsoleLog* console = nullptr;
    AnalyticsSettings settings; ///< what the next NewWorld's analytics services are made with
    std::vector<std::string> sceneLoads;

    void SetUp() override {
        RegisterFlowTypes();
        outbox->Recorded.Subscribe([this](const AnalyticsCall& c) { calls.push_back(c); });
        NewWorld();
    }
    void TearDown() override { world.reset(); }
    /// Replaces the world with an empty one that has the services as the shell adds them, over
    /// the fixture's store, outbox and analytics settings.
    void NewWorld() {
        world.reset();
        world = std::make_unique<World>();
        StandardServiceOptions services;
        services.settings = settingsStore;
        services.outbox = outbox;
        services.analytics = settings;
        services.console = ConsoleKind::Memory;
        AddStandardServices(*world, services);
        app::AddGameServices(*world);
        console = world->service<MemoryConsoleLog>();
        std::vector<SceneEntry> scenes;
        for (int i = 0; i < 14; ++i)
            scenes.push_back({"Scene" + std::to_string(i), [](World&, std::string&) { return true; }});
        world->SetBuildList(std::move(scenes));
        world->SceneLoaded.Subscribe([this](int i, const std::string&) { sceneLoads.push_back(std::to_string(i)); });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(1.0f / 60.0f);
    }
    void RunFor(double seconds) {
        const double end = world->time().time + seconds;
        while (world->time().time < end - 1e-9) world->Step(1.0f / 60.0f);
    }
    std::vector<std::string> CallNames() const {
        std::vector<std::string> out;
        for (auto& c : calls) out.push_back(c.service + "." + c.call);
        return out;
    }
};

} // namespace br::game::test
