/*
 * Checks that a single call fills a world with a working set of services, first with no options
 * and then with options that each leave a visible trace. The tests step the world by hand and
 * fetch services from it by type. Devices and stores are passed in by plain pointer, so they are
 * declared ahead of the world and outlive it. The last test uses a store that refuses to save at
 * first, to show that stepping the world keeps flushing it.
 */
#include "platform/runtime/StandardServices.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/ConsoleLog.h"
#include "platform/services/GameAnalyticsService.h"
#include "platform/services/HeadlessHaptics.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/Prefs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace br {
namespace {

// One frame at 60 Hz.
constexpr float kDt = 1.0f / 60.0f;

// Counts entries only, so a pair that stays in contact over several steps still counts once.
class ContactCounter final : public Behaviour {
    BR_COMPONENT(ContactCounter)
public:
    int contacts = 0;
    void OnTriggerEnter(Component&) override { ++contacts; }
};

/// A trigger on `triggerLayer` overlapping a solid box on `otherLayer`, far from any other pair.
ContactCounter& TriggerPair(World& w, float x, int triggerLayer, int otherLayer) {
    GameObject& trigger = w.CreateObject("Trigger");
    trigger.SetLayer(triggerLayer);
    trigger.transform().SetPosition({x, 0, 0});
    trigger.AddComponent<BoxCollider>()->isTrigger = true;
    GameObject& solid = w.CreateObject("Solid");
    solid.SetLayer(otherLayer);
    // Half a unit of offset leaves the two default boxes overlapping from the first step on.
    solid.transform().SetPosition({x + 0.5f, 0, 0});
    solid.AddComponent<BoxCollider>();
    // The counter sits on the trigger's object and is handed back so that the test can read it
    // after stepping.
    return *trigger.AddComponent<ContactCounter>();
}

TEST(StandardServices, AWorldGivenNothingRunsOnHeadlessDevicesAndSettingsOfItsOwn) {
    World w;
    AddStandardServices(w);
    // Half a second of game time, so the haptic time stamp checked below is compared with
    // something other than zero.
    for (int i = 0; i < 30; ++i) w.Step(kDt);
    ASSERT_NE(w.service<Input>(), nullptr);
    EXPECT_EQ(w.service<Input>()->screenSize(), glm::vec2(1080.0f, 1920.0f)); // the scripted pointer's screen
    EXPECT_NE(w.service<AudioService>(), nullptr);
    EXPECT_NE(w.service<StdoutConsoleLog>(), nullptr);
    EXPECT_EQ(w.service<MemoryConsoleLog>(), nullptr);

    auto* haptics = w.service<HeadlessHaptics>();
    ASSERT_NE(haptics, nullptr);
    haptics->Impact(HapticStrength::Heavy);
    EXPECT_DOUBLE_EQ(haptics->pulses().at(0).time, w.time().time) << "stamped with the world's game time";

    Prefs& prefs = Prefs::Of(w);
    EXPECT_EQ(&prefs, w.service<Prefs>()) << "installed with the others, not made on first use";
    EXPECT_FALSE(prefs.store().persistent());
    prefs.SetInt("k", 3);
    // A second lookup must reach the same settings, or the value just set would read back as 0.
    EXPECT_EQ(Prefs::Of(w).GetInt("k", 0), 3);
}

TEST(StandardServices, EachOptionReachesTheServiceItIsFor) {
    ScriptedInputSource pointer({640.0f, 480.0f});
    HeadlessAudioDevice device;
    MemorySettingsStore store;
    auto outbox = std::make_shared<AnalyticsOutbox>();
    std::vector<std::string> calls;
    // Subscribed before the services exist, so no call can be recorded unseen.
    outbox->Recorded.Subscribe([&](const AnalyticsCall& c) { calls.push_back(c.service + "." + c.call); });

    StandardServiceOptions o;
    o.input = &pointer;
    o.audio = &device;
    // A fixed 42 cannot be confused with game time, which is only 2/60 s after the two steps
    // below.
    o.clock = [] { return 42.0; };
    // Only layers 1 and 2 are kept apart. The pair on layers 1 and 3 is the control: it shows that
    // contacts do get reported, so the blocked pair's zero comes from this setting.
    o.layers.SetCollision(1, 2, false);
    o.tweenCapacity = 1500;
    o.sequenceCapacity = 700;
    o.settings = &store;
    o.outbox = outbox;
    o.analytics.gameAnalyticsGameKey = "key";
    o.console = ConsoleKind::Memory;

    World w;
    AddStandardServices(w, o);
    ContactCounter& blocked = TriggerPair(w, 0.0f, 1, 2);
    ContactCounter& allowed = TriggerPair(w, 10.0f, 1, 3);
    // Two steps, yet the allowed pair must report one contact, since an entry is raised once and
    // not on each frame.
    w.Step(kDt);
    w.Step(kDt);

    EXPECT_EQ(w.service<Input>()->screenSize(), glm::vec2(640.0f, 480.0f));
    auto clip = std::make_shared<AudioClip>();
    clip->name = "Ping";
    clip->samples.assign(100, 0.1f);
    w.service<AudioService>()->PlayOneShot(clip);
    ASSERT_EQ(device.plays().size(), 1u);
    EXPECT_EQ(device.plays()[0].clip, "Ping");
    w.service<HeadlessHaptics>()->Impact(HapticStrength::Medium);
    EXPECT_DOUBLE_EQ(w.service<HeadlessHaptics>()->pulses().at(0).time, 42.0);
    EXPECT_EQ(blocked.contacts, 0) << "layers 1 and 2 do not touch";
    EXPECT_EQ(allowed.contacts, 1);
    // The requested capacity is a lower bound; reserving more would also pass.
    EXPECT_GE(w.service<TweenManager>()->stats().tweenCapacity, 1500u);
    EXPECT_GE(w.service<TweenManager>()->stats().sequenceCapacity, 700u);
    Prefs::Of(w).SetInt("k", 7);
    // Written through Prefs but read straight from the store, which proves that Prefs works on the
    // caller's store and not on one of its own.
    EXPECT_EQ(store.GetInt("k", 0), 7);
    w.service<GameAnalyticsService>()->Initialize();
    EXPECT_EQ(calls, (std::vector<std::string>{"gameanalytics.initialize"}));
    ASSERT_NE(w.service<MemoryConsoleLog>(), nullptr);
    EXPECT_EQ(w.service<StdoutConsoleLog>(), nullptr);
}

// A store whose writes a lock keeps out until Flush is called often enough.
class LockedOutStore final : public SettingsStore {
public:
    int GetInt(const std::string& key, int defaultValue) override { return inner.GetInt(key, defaultValue); }
    // Each write marks the store unsaved until a later Flush succeeds.
    void SetInt(const std::string& key, int value) override { inner.SetInt(key, value), saved = false; }
    void SetInts(std::span<const IntWrite> writes) override { inner.SetInts(writes), saved = false; }
    bool HasKey(const std::string& key) override { return inner.HasKey(key); }
    void DeleteKey(const std::string& key) override { inner.DeleteKey(key); }
    void DeleteAll() override { inner.DeleteAll(); }
    bool persistent() const override { return true; }
    // Counts first, then compares and keeps the result: calls one and two give false, the third
    // and later ones give true.
    bool Flush() override { return saved = ++flushes >= 3; }

    MemorySettingsStore inner;
    int flushes = 0;
    bool saved = true;
};

TEST(StandardServices, EveryFrameGivesTheSettingsStoreAnotherTryAtWhatItCouldNotSave) {
    LockedOutStore store;
    World w;
    StandardServiceOptions o;
    o.settings = &store;
    AddStandardServices(w, o);
    Prefs::Of(w).SetInt("gk_gold", 1);
    // Nothing here calls Flush, so the three flushes must come from the steps, one for each. The
    // third is the first to succeed.
    for (int frame = 0; frame < 3; ++frame) w.Step(kDt);
    EXPECT_EQ(store.flushes, 3);
    EXPECT_TRUE(store.saved);
}

} // namespace
} // namespace br
