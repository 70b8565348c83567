/*
 * Carries a level from start to end: it raises the events, sends the analytics report, stores
 * where play goes on and loads the next scene. StartGame and EndGame set their flags before
 * raising anything, so handlers already see the new state. The analytics index depends on the
 * stored difficulty and finished flag, which is why EndGame reads it ahead of the progress write.
 */
#include "flow/GameManager.h"

#include "flow/Analytics.h"
#include "flow/DifficultyManager.h"
#include "flow/LevelEvents.h"
#include "flow/ProgressData.h"
#include "platform/core/Application.h"
#include "platform/store/Prefs.h"
#include "platform/tween/TweenManager.h"

namespace br::game {

namespace {
// These two hold the same numbers as ProgressData::tutorialIndex and lastLevelIndex and must
// change together with them.
constexpr int kTutorialScene = 2;
constexpr int kLastLevelScene = 12;
} // namespace

void GameManager::OnCreate() {
    MonoSingleton<GameManager>::OnCreate();
    worldEvents_ = world().service<LevelEvents>();
    ApplyFrameSettings();
}

void GameManager::ApplyFrameSettings() {
    if (auto* app = world().service<Application>()) {
        app->targetFrameRate = 999;
        app->vSyncCount = 0;
        app->cursorVisible = false;
    }
    // Sized once, so the many short tweens of pickups, panels and effects never grow it in play.
    if (auto* tweens = world().service<TweenManager>()) tweens->SetCapacity(1000, 500);
}

void GameManager::OnStart() {
    if (auto* app = world().service<Application>()) {
        app->sleepTimeout = Application::kNeverSleep;
        app->cursorVisible = false;
    }
}

void GameManager::StartGame() {
    isLevelActive = true;
    if (worldEvents_) worldEvents_->LevelStarted.Raise();
    LevelStartedEvent.Raise();
    Analytics::LevelStarted(world(), ProgressData::GetLevelIndexForAnalytics(world()));
}

// On a win, success handlers run before progress is stored, so they still read the old level and
// difficulty. A loss stores nothing, and its report goes out before the handlers run.
void GameManager::EndGame(bool success) {
    isLevelSuccessful = success;
    isLevelActive = false;
    if (worldEvents_) worldEvents_->LevelEnded.Raise(success);
    LevelEndedEvent.Raise();
    // The report describes the level just played: read before any progress is written.
    const int index = ProgressData::GetLevelIndexForAnalytics(world());
    if (success) {
        LevelSuccessEvent.Raise();
        Analytics::LevelPassed(world(), index);
        StoreProgressAfterSuccess();
    } else {
        Analytics::LevelFailed(world(), index);
        LevelFailedEvent.Raise();
    }
}

// Winning scene 5 at Medium stores scene 6 at Medium. Winning scene 12 at Easy starts again at
// scene 3 on Medium; at Hard it sets only the finished flag and leaves the stored level and
// difficulty alone.
void GameManager::StoreProgressAfterSuccess() {
    const int b = world().activeSceneIndex();
    World& w = world();
    const Difficulty d = DifficultyManager::GetDifficulty(w);
    // Each branch is one transaction: a kill at the end of a level keeps all of it or none.
    if (b == kTutorialScene) {
        ProgressData::CompleteTutorial(w, ProgressData::levelOffset, d);
    } else if (b == kLastLevelScene) {
        if (d == Difficulty::Hard) ProgressData::SetGameFinished(w);
        else ProgressData::SetCurrentLevel(w, ProgressData::levelOffset, static_cast<Difficulty>(static_cast<int>(d) + 1));
    } else {
        ProgressData::SetCurrentLevel(w, b + 1, d);
    }
}

void GameManager::ReturnToHome() {
    LevelAboutToChangeEvent.Raise();
    world().LoadScene(kHomeScene);
}

void GameManager::RestartScene() {
    LevelAboutToChangeEvent.Raise();
    world().LoadScene(world().activeSceneIndex());
}

// The upper bound is exclusive: with 14 scenes the result is 2 to 13.
int GameManager::RandomScene() { return world().random().Range(2, world().sceneCount()); }

int GameManager::GetTotalStagePlayed(World& world) { return Prefs::Of(world).GetInt(cumulativeStagePlayedKey, 1); }

} // namespace br::game
