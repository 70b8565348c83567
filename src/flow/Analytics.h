#pragma once
// The entry scene's analytics object: it starts the three analytics services, sends the player
// on to the tutorial or the home scene, and reports every level's start, success and failure.
// It survives scene loads; reports made while none exists only reach the console log. Everything
// here belongs to one world: its analytics object, its services and its console.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

#include <string>

namespace br {
class AppEventsService;
class GameAnalyticsService;
class Image;
class PublisherAnalyticsService;
class Sequence;
} // namespace br

namespace br::game {

class Analytics final : public Behaviour {
    BR_COMPONENT(Analytics)
public:
    static void Describe(TypeBuilder<Analytics>& t);

    static constexpr int kTutorialScene = 2;
    static constexpr int kHomeScene = 13;
    static constexpr float kLabelHold = 1.5f; ///< seconds the loading label stays fully shown
    static constexpr float kLabelFade = 0.5f;

    /// The world's one live analytics object, or null while its entry scene has not run.
    static Analytics* instance(const World& world) { return world.singleton<Analytics>(); }

    Ref<Image> loadingText; ///< the entry scene's loading label

    static void LevelStarted(const World& world, int index);
    static void LevelPassed(const World& world, int index);
    static void LevelFailed(const World& world, int index);
    static void LogSession(const World& world, int sceneIndex, const std::string& state, float duration);
    /// One line on the world's console (standard output in a world that has none), prefixed
    /// "(Analytics) " or "(Analytics - Not Initialized) ".
    static void Log(const World& world, const std::string& msg);
    /// Leaves the entry scene for the home scene, or the tutorial on a first run.
    void StartGame();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnFocusChanged(bool focused) override;

private:
    void OnAppEventsInitialised();
    void DoStartGame();
    enum class Outcome { Started, Passed, Failed };
    static void ReportLevel(const World& world, Outcome outcome, int index);

    PublisherAnalyticsService* publisher_ = nullptr;
    GameAnalyticsService* gameAnalytics_ = nullptr;
    AppEventsService* appEvents_ = nullptr;
};

} // namespace br::game
