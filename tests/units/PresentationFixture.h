#pragma once
// A live world with the shell's services and recorded sound, and units built in code with the
// presentation parts under test: an HP bar below the unit, footsteps, flashes.
#include "app/catalogue/GameServices.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/World.h"
#include "platform/runtime/StandardServices.h"
#include "units/UnitCore.h"
#include "units/UnitTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace br::game::test {

struct PresentationFixture : ::testing::Test {
    static constexpr float kDt = 1.0f / 60.0f;

    HeadlessAudioDevice device;
    std::unique_ptr<World> world = std::make_unique<World>();
    SoundManager* sound = nullptr;

    void SetUp() override {
        RegisterUnitTypes();
        AddStandardServices(*world, {.audio = &device});
        app::AddGameServices(*world);
        sound = world->CreateObject("Sound").AddComponent<SoundManager>();
    }
    void TearDown() override { world.reset(); }

    /// A unit of `maxHP` with an optional shield. Build it and its parts inside a
    /// World::BuildScope so that every creation hook finds the whole unit.
    UnitCore& Unit(float maxHP = 10.0f, float maxShield = 0.0f, float shield = 0.0f) {
        GameObject& g = world->CreateObject("Unit");
        auto* core = g.AddComponent<UnitCore>();
        core->maxHP = maxHP;
        core->maxShield = maxShield;
        core->currentShield = shield;
        return *core;
    }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) world->Step(dt);
    }
    /// Steps whole frames until `seconds` of game time have passed (rounded to the nearest frame).
    void RunFor(float seconds, float dt = kDt) { Frames(static_cast<int>(seconds / dt + 0.5f), dt); }
};

} // namespace br::game::test
