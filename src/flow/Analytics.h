#pragma once
// The entry scene's analytics object: it starts the three analytics services, sends the player
// on to the tutorial or the home scene, and reports every level's start, success and failure.
// It survives scene loads; reports made while none exists only reach the console log.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <string>

namespace br {
class AppEventsService;
class ConsoleLog;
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

    /// The one live analytics object, or null while the entry scene has not run.
    static Analytics* instance() { return Instance().get(); }

    Ref<Image> loadingText; ///< the entry scene's loading label

    static void LevelStarted(int index);
    static void LevelPassed(int index);
    static void LevelFailed(int index);
    static void LogSession(int sceneIndex, const std::string& state, float duration);
    /// One console line, prefixed "(Analytics) " or "(Analytics - Not Initialized) ".
    static void Log(const std::string& msg);
    /// Leaves the entry scene for the home scene, or the tutorial on a first run.
    void StartGame();

    /// Where reports go when no analytics object exists (standard output unless a test says otherwise).
    static ConsoleLog* SetFallbackConsole(ConsoleLog* console);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnFocusChanged(bool focused) override;

private:
    static Ref<Analytics>& Instance();
    static ConsoleLog& Console();
    void OnAppEventsInitialised();
    void DoStartGame();
    enum class Outcome { Started, Passed, Failed };
    static void ReportLevel(Outcome outcome, int index);

    PublisherAnalyticsService* publisher_ = nullptr;
    GameAnalyticsService* gameAnalytics_ = nullptr;
    AppEventsService* appEvents_ = nullptr;
    ConsoleLog* console_ = nullptr;
};

} // namespace br::game
