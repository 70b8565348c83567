#pragma once
// The level being played: whether it runs, the five level events, what is stored when it ends,
// and the scene changes that follow it.
#include "platform/core/Event.h"
#include "platform/core/MonoSingleton.h"

namespace br::game {

class LevelEvents;

class GameManager final : public MonoSingleton<GameManager> {
    BR_COMPONENT(GameManager)
public:
    static constexpr const char* lastPlayedStageKey = "tq_lastPlayedStage";
    static constexpr const char* randomizeStagesKey = "tq_randomizeStages";
    static constexpr const char* cumulativeStagePlayedKey = "tq_cumulativeStages";
    static constexpr int kHomeScene = 13;

    bool isLevelActive = false;     ///< true from StartGame until EndGame
    bool isLevelSuccessful = false; ///< EndGame's argument

    // Level events; subscribers are never removed and die with the scene. The world's LevelEvents
    // hear the start and the end first.
    Event<> LevelStartedEvent;
    Event<> LevelEndedEvent;
    Event<> LevelSuccessEvent;
    Event<> LevelFailedEvent;
    Event<> LevelAboutToChangeEvent;

    void StartGame();
    /// Ends the level; on success stores the next level and difficulty.
    void EndGame(bool success);
    void ReturnToHome();
    void RestartScene();
    /// A build index drawn uniformly from 2 to the last scene of the build, both included.
    int RandomScene();
    /// The stages played so far, from the world's settings (1 when none is stored).
    static int GetTotalStagePlayed(World& world);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void ApplyFrameSettings();
    void StoreProgressAfterSuccess();

    LevelEvents* worldEvents_ = nullptr; // found on creation; services outlive every object of their world
};

} // namespace br::game
