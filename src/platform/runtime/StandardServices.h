#pragma once
// The runtime's standard services, installed into a live world in one order. The shell, the game's
// test fixtures and the benchmarks that build a whole world all install them here, so every one of
// them runs the same frame with the same services.
//
// Install order (a service is made after the ones it uses; systems that share a frame phase run
// in the order they were installed):
//   1. Devices      — what the options leave out, made headless and owned by the world: a scripted
//                     pointer, a recording sound device
//   2. Prefs        — the settings facade, over the options' store or an in-memory one;
//                     FramePhase::Input, first: retries writes a lock kept from the file
//   3. Application
//   4. ConsoleLog   — standard output, or one that keeps its lines
//   5. Input        — FramePhase::Input: samples the pointer
//   6. UISystem     — FramePhase::Input, after Input: routes the sampled pointer to the interface
//   7. TweenManager — FramePhase::Tweens, reserved to the options' capacity
//   8. PhysicsWorld — FramePhase::Contacts, with the options' layer matrix
//   9. NavigationWorld  — FramePhase::Navigation; an agent it cannot take is written to the console
//  10. AnimationSystem  — FramePhase::Animation
//  11. CameraSystem     — FramePhase::Camera
//  12. FxSystem         — FramePhase::Animation, after the animators
//  13. AudioService     — over the options' sound device
//  14. Analytics: publisher, game analytics, app events (FramePhase::Input, last), one outbox
//  15. HeadlessHaptics  — pulses stamped with the options' clock
//
// Devices are destroyed last (services go in the reverse of this order, after every object), so
// nothing outlives what it plays to or reads from.
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/services/AnalyticsSettings.h"
#include "platform/tween/TweenManager.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace br {

class AnalyticsOutbox;
class AudioDevice;
class InputSource;
class SettingsStore;
class World;

enum class ConsoleKind : std::uint8_t {
    Stdout, ///< StdoutConsoleLog: what the game writes
    Memory, ///< MemoryConsoleLog: keeps the lines for a test to read
};

/// What the standard services are made with. Every field has the default a test world wants;
/// pointers are not owned and must outlive the world.
struct StandardServiceOptions {
    /// The pointer the game reads. Null: a scripted pointer on a 1080 x 1920 screen, owned by the
    /// world and never moved (pass your own to script it).
    InputSource* input = nullptr;
    /// Where sound goes. Null: a recording device owned by the world, stamped with `clock`.
    AudioDevice* audio = nullptr;
    /// Seconds that stamp what the headless devices made here record: the sounds of the recording
    /// device (when `audio` is null) and the haptic pulses. Empty: the world's game time.
    std::function<double()> clock;
    /// Which layers touch in physics. Default: every layer touches every layer.
    LayerCollisionMatrix layers;
    /// Tweens and sequences reserved up front [records, >= 0]; the tween engine never holds fewer
    /// than its own defaults, so smaller values change nothing.
    std::size_t tweenCapacity = kDefaultTweenCapacity;
    std::size_t sequenceCapacity = kDefaultSequenceCapacity;
    /// Where settings persist (the shell's is on disk). Null: an in-memory store owned by the world.
    SettingsStore* settings = nullptr;
    /// The outbox the three analytics services write to. Null: an in-memory outbox.
    std::shared_ptr<AnalyticsOutbox> outbox;
    /// The analytics accounts and the switches that make the local services act like the real ones.
    AnalyticsSettings analytics;
    ConsoleKind console = ConsoleKind::Stdout;
};

/// Installs the standard services into `world`, in the order above. Call once, on a live world,
/// before any object is created.
void AddStandardServices(World& world, const StandardServiceOptions& options = {});

} // namespace br
