/*
 * Reads and writes progress through the world's settings, keeping no copy, so every call sees the
 * latest stored values. The difficulty has one key, shared by the free functions and the
 * transactions that also write the level. Reading the level corrects an index the build cannot
 * load, but leaves the stored value as it was.
 */
#include "flow/ProgressData.h"

#include "platform/core/World.h"
#include "platform/store/Prefs.h"

#include <algorithm>

namespace br::game {

namespace {
constexpr const char* kDifficultyKey = "gk_difficulty";
}

Difficulty GetStoredDifficulty(World& world) {
    return static_cast<Difficulty>(Prefs::Of(world).GetInt(kDifficultyKey, 0));
}
void SetStoredDifficulty(World& world, Difficulty d) { Prefs::Of(world).SetInt(kDifficultyKey, static_cast<int>(d)); }

namespace {

// The stored index, or where play can go on when it names no scene of the build.
int PlayableIndex(const World& world, int stored) {
    // With 14 scenes, a stored 20 becomes 12 and -1 becomes 2. In a build of 5 scenes, 20 becomes
    // 4, because the result is also capped at the last scene.
    const int scenes = world.sceneCount();
    if (scenes == 0 || (stored >= 0 && stored < scenes)) return stored;
    if (stored < 0) return std::min(ProgressData::tutorialIndex, scenes - 1);
    return std::min(ProgressData::lastLevelIndex, scenes - 1);
}

} // namespace

ProgressData::LevelInfo ProgressData::GetCurrentLevel(World& world) {
    const int stored = Prefs::Of(world).GetInt(lastLevelIndexKey, tutorialIndex);
    return LevelInfo{PlayableIndex(world, stored), GetStoredDifficulty(world)};
}

void ProgressData::SetCurrentLevel(World& world, int index, Difficulty difficulty) {
    Prefs::Of(world).SetInts({{lastLevelIndexKey, index}, {kDifficultyKey, static_cast<int>(difficulty)}});
}

void ProgressData::CompleteTutorial(World& world, int nextIndex, Difficulty difficulty) {
    Prefs::Of(world).SetInts(
        {{tutorialStateKey, 1}, {lastLevelIndexKey, nextIndex}, {kDifficultyKey, static_cast<int>(difficulty)}});
}

bool ProgressData::GetTutorialState(World& world) { return Prefs::Of(world).GetInt(tutorialStateKey, 0) == 1; }
void ProgressData::SetTutorialState(World& world, bool state) { Prefs::Of(world).SetInt(tutorialStateKey, state ? 1 : 0); }
bool ProgressData::IsGameFinished(World& world) { return Prefs::Of(world).GetInt(gameFinishedKey, 0) == 1; }
void ProgressData::SetGameFinished(World& world) { Prefs::Of(world).SetInt(gameFinishedKey, 1); }

// Scene 5 at Medium gives 5 - 2 + 100 = 103 before the game is finished and 5 + 998 + 100 = 1103
// after, exactly 1000 more. A difficulty outside the known three adds nothing, like Easy.
int ProgressData::GetLevelIndexForAnalytics(World& world, int b) {
    int index = IsGameFinished(world) ? b + 998 : b - 2;
    switch (GetStoredDifficulty(world)) {
    case Difficulty::Hard: index += 200; break;
    case Difficulty::Medium: index += 100; break;
    default: break;
    }
    return index;
}

int ProgressData::GetLevelIndexForAnalytics(World& world) {
    return GetLevelIndexForAnalytics(world, world.activeSceneIndex());
}

} // namespace br::game
