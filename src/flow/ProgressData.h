#pragma once
// What the game remembers between runs: the current level, the tutorial and the finished flags.
// Static operations over a world's settings (Prefs::Of); booleans are stored as 0/1 and read as
// "equals 1".
#include "flow/Difficulty.h"

namespace br {
class World;
}

namespace br::game {

class ProgressData {
public:
    static constexpr const char* lastLevelIndexKey = "gk_lastLevelPlayedIndex";
    static constexpr const char* tutorialStateKey = "gk_tutorialState";
    static constexpr const char* gameFinishedKey = "gk_gameFinished";
    static constexpr int levelOffset = 3; ///< build index of the first level after the tutorial

    struct LevelInfo {
        int index = 2; ///< build index: 2 the tutorial, 3..12 the levels
        Difficulty difficulty = Difficulty::Easy;
    };

    static LevelInfo GetCurrentLevel(World& world);
    /// Writes the level, then the difficulty.
    static void SetCurrentLevel(World& world, int index, Difficulty difficulty);
    static bool GetTutorialState(World& world);
    static void SetTutorialState(World& world, bool state);
    static bool IsGameFinished(World& world);
    static void SetGameFinished(World& world);
    /// The level index every analytics report carries: the build index, -2 (or +998 once the game
    /// is finished), +100 at Medium, +200 at Hard.
    static int GetLevelIndexForAnalytics(World& world, int buildIndex);
    /// The same for the world's active scene.
    static int GetLevelIndexForAnalytics(World& world);
};

} // namespace br::game
