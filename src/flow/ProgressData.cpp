#include "flow/ProgressData.h"

#include "platform/core/World.h"
#include "platform/store/Prefs.h"

namespace br::game {

namespace {
constexpr const char* kDifficultyKey = "gk_difficulty";
}

Difficulty GetStoredDifficulty() { return static_cast<Difficulty>(Prefs::GetInt(kDifficultyKey, 0)); }
void SetStoredDifficulty(Difficulty d) { Prefs::SetInt(kDifficultyKey, static_cast<int>(d)); }

ProgressData::LevelInfo ProgressData::GetCurrentLevel() {
    return LevelInfo{Prefs::GetInt(lastLevelIndexKey, 2), GetStoredDifficulty()};
}

void ProgressData::SetCurrentLevel(int index, Difficulty difficulty) {
    Prefs::SetInt(lastLevelIndexKey, index);
    SetStoredDifficulty(difficulty);
}

bool ProgressData::GetTutorialState() { return Prefs::GetInt(tutorialStateKey, 0) == 1; }
void ProgressData::SetTutorialState(bool state) { Prefs::SetInt(tutorialStateKey, state ? 1 : 0); }
bool ProgressData::IsGameFinished() { return Prefs::GetInt(gameFinishedKey, 0) == 1; }
void ProgressData::SetGameFinished() { Prefs::SetInt(gameFinishedKey, 1); }

int ProgressData::GetLevelIndexForAnalytics(int b) {
    int index = IsGameFinished() ? b + 998 : b - 2;
    switch (GetStoredDifficulty()) {
    case Difficulty::Hard: index += 200; break;
    case Difficulty::Medium: index += 100; break;
    default: break;
    }
    return index;
}

int ProgressData::GetLevelIndexForAnalytics(const World& world) {
    return GetLevelIndexForAnalytics(world.activeSceneIndex());
}

} // namespace br::game
