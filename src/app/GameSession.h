#pragma once
// One run of the game: the world, its services, the content and the event trace, put together
// from the command line. Only the shell knows both the runtime and the game.
#include "app/CommandLine.h"
#include "app/EventTrace.h"
#include "app/StagedContent.h"
#include "platform/core/World.h"

#include <iosfwd>
#include <map>
#include <memory>
#include <vector>

namespace br {
class AnalyticsOutbox;
class AudioDevice;
class InputSource;
class ContentLibrary;
class HeadlessAudioDevice;
class ScriptedInputSource;
class SettingsStore;
} // namespace br

namespace br::app {

/// Devices a front end brings; what is missing is made headless (a scripted pointer, a recording
/// sound device).
struct SessionDevices {
    InputSource* pointer = nullptr;
    AudioDevice* audio = nullptr;
};

class GameSession {
public:
    GameSession();
    ~GameSession();

    /// Builds everything and loads the first scene. Problems go to `err`; false means do not run.
    bool Start(const Options& options, std::ostream& err, SessionDevices devices = {});
    World& world() { return *world_; }
    bool quitRequested() const;
    /// The pointer of a headless run: the bot and tests script it.
    ScriptedInputSource& pointer() { return *pointer_; }
    /// The content, as the start loaded it.
    const StagedContent& content() const { return content_; }
    /// The event trace (with its last lines kept in a bot run).
    const EventTrace& trace() const { return trace_; }
    static constexpr std::size_t kRecentTraceLines = 12;
    /// The device that records what is played for the trace (and is the only device of a headless
    /// run); null when a front end brought its own device and nothing traces.
    const HeadlessAudioDevice* recorder() const { return audioDevice_.get(); }
    /// What the settings store held just before the first scene loaded (the difficulty of
    /// --difficulty included): where a recorded run starts from.
    const std::map<std::string, int>& startSettings() const { return startSettings_; }

private:
    void AddServices(const Options& options, std::ostream& err, SessionDevices devices);
    void TraceEvents();

    EventTrace trace_;
    std::unique_ptr<SettingsStore> store_;
    StagedContent content_;
    std::unique_ptr<HeadlessAudioDevice> audioDevice_;
    std::unique_ptr<AudioDevice> tee_;
    std::unique_ptr<ScriptedInputSource> pointer_;
    std::shared_ptr<AnalyticsOutbox> outbox_;
    std::unique_ptr<World> world_;
    std::map<std::string, int> startSettings_;
};

/// The content's scenes by build index, each building its walkable mesh once its objects exist.
std::vector<SceneEntry> PlayableScenes(const ContentLibrary& content);

/// Loads every file under `contentDir`, prints every error to `out`; true when there are none.
bool ValidateContentFolder(const std::filesystem::path& contentDir, std::ostream& out);

} // namespace br::app
