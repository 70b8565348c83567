/*
 * Fills a live, still empty world with the services a frame runs on. Whatever the options supply
 * is used as given, and each gap gets a headless or in-memory replacement. Input, sound and
 * haptics are built on the devices and clock settled first, the interface on the input service, so
 * moving a call above one whose result it takes breaks the chain. Systems sharing a frame phase
 * run in the order they are added here.
 */
#include "platform/runtime/StandardServices.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/camera/CameraSystem.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"
#include "platform/fx/FxSystem.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/ConsoleLog.h"
#include "platform/services/HeadlessHaptics.h"
#include "platform/services/LocalAppEvents.h"
#include "platform/services/LocalGameAnalytics.h"
#include "platform/services/LocalPublisherAnalytics.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UISystem.h"

#include <cassert>

namespace br {

namespace {

// The headless devices made for what the options left out. Installed first, so destroyed last.
class StandardDevices final : public Service {
public:
    std::unique_ptr<ScriptedInputSource> pointer;
    std::unique_ptr<HeadlessAudioDevice> audio;
};

void AddConsole(World& w, ConsoleKind kind) {
    if (kind == ConsoleKind::Memory) w.AddService<MemoryConsoleLog>();
    else w.AddService<StdoutConsoleLog>();
}

void AddAnalytics(World& w, const StandardServiceOptions& o) {
    // All three services share this outbox, so their calls form one sequence. The default-made one
    // has no file: it only raises each call to its subscribers.
    auto outbox = o.outbox ? o.outbox : std::make_shared<AnalyticsOutbox>();
    w.AddService<LocalPublisherAnalytics>(outbox);
    w.AddService<LocalGameAnalytics>(outbox, o.analytics);
    auto& appEvents = w.AddService<LocalAppEvents>(outbox, o.analytics);
    // Its initialisation answers some frames later: it counts them in the input phase.
    w.AddSystem(FramePhase::Input, appEvents);
}

} // namespace

void AddStandardServices(World& w, const StandardServiceOptions& o) {
    // Both asserts compile away under NDEBUG, so callers must keep these two conditions
    // themselves.
    assert(w.kind() == World::Kind::Live && "standard services are for a live world");
    assert(w.objectCount() == 0 && "install the standard services before creating objects");
    const World* world = &w;
    // The fallback reads the world's time at each call, not once here, and holds a plain pointer,
    // so it must not be called after the world is gone.
    std::function<double()> clock = o.clock ? o.clock : std::function<double()>([world] { return world->time().time; });

    auto& devices = w.AddService<StandardDevices>();
    InputSource* pointer = o.input;
    // The holder keeps ownership of a source made here; a caller's source leaves devices.pointer
    // null and stays the caller's.
    if (!pointer) pointer = (devices.pointer = std::make_unique<ScriptedInputSource>()).get();
    AudioDevice* sound = o.audio;
    if (!sound) sound = (devices.audio = std::make_unique<HeadlessAudioDevice>(clock)).get();

    Prefs& prefs = o.settings ? w.AddService<Prefs>(*o.settings) : w.AddService<Prefs>();
    w.AddSystem(FramePhase::Input, prefs);
    w.AddService<Application>();
    AddConsole(w, o.console);

    auto& input = w.AddService<Input>(w, *pointer);
    w.AddService<UISystem>(w, input);

    auto& tweens = w.AddService<TweenManager>(w);
    tweens.SetCapacity(o.tweenCapacity, o.sequenceCapacity);

    w.AddService<PhysicsWorld>(w, o.layers);
    auto& nav = w.AddService<NavigationWorld>(w);
    // An agent left out of the crowd stands frozen in the level: say so where a person reads.
    nav.AgentRefused.Subscribe([&w](const std::string& line) {
        // The console is looked up for each refusal rather than captured, and without one the line
        // is dropped.
        if (ConsoleLog* console = w.service<ConsoleLog>()) console->WriteLine(line);
    });
    w.AddService<AnimationSystem>(w);
    w.AddService<CameraSystem>(w);
    w.AddService<FxSystem>(w);

    w.AddService<AudioService>(*sound);
    AddAnalytics(w, o);
    // Takes the same clock as a sound device made above, so recorded pulses and sounds share one
    // timeline.
    w.AddService<HeadlessHaptics>(clock);
}

} // namespace br
