#include "flow/ProgressData.h"

#include "platform/core/World.h"
#include "platform/store/Prefs.h"

namespace br::game {

namespace {
constexpr const char* kDifficultyKey = "gk_difficulty";
}

Difficulty GetStoredDifficulty(World& world) {
    return static_cast<Difficulty>(Prefs::Of(world).GetInt(kDifficultyKey, 0));
}
void SetStoredDifficulty(World& world, Difficulty d) { Prefs::Of(world).SetInt(kDifficultyKey, static_cast<int>(d)); }

ProgressData::LevelInfo ProgressData::GetCurrentLevel(World& world) {
    return LevelInfo{Prefs::Of(world).GetInt(lastLevelIndexKey, 2), GetStoredDifficulty(world)};
}

void ProgressData::SetCurrentLevel(World& world, int index, Difficulty difficulty) {
    Prefs::Of(world).SetInt(lastLevelIndexKey, index);
    SetStoredDifficulty(world, difficulty);
}

bool ProgressData::GetTutorialState(World& world) { return Prefs::Of(world).GetInt(tutorialStateKey, 0) == 1; }
void ProgressData::SetTutorialState(World& world, bool state) { Prefs::Of(world).SetInt(tutorialStateKey, state ? 1 : 0); }
bool ProgressData::IsGameFinished(World& world) { return Prefs::Of(world).GetInt(gameFinishedKey, 0) == 1; }
void ProgressData::SetGameFinished(World& world) { Prefs::Of(world).SetInt(gameFinishedKey, 1); }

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
