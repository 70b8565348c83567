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
    static constexpr int tutorialIndex = 2;
    static constexpr int lastLevelIndex = 12;

    struct LevelInfo {
        int index = 2; ///< build index: 2 the tutorial, 3..12 the levels
        Difficulty difficulty = Difficulty::Easy;
    };

    /// The stored level and difficulty. A stored index that names a scene of the build comes back
    /// as it is (Play loads it); one past the end of the build, which nothing could load, comes
    /// back as the last level the build holds, and a negative one as the tutorial, so that a
    /// damaged or foreign value never leaves Play without a scene. A world without a build list
    /// gets the stored index unchanged.
    static LevelInfo GetCurrentLevel(World& world);
    /// Writes the level and the difficulty in one transaction: a kill never keeps one without
    /// the other.
    static void SetCurrentLevel(World& world, int index, Difficulty difficulty);
    /// The tutorial's success: the tutorial done, the level and the difficulty, in one transaction.
    static void CompleteTutorial(World& world, int nextIndex, Difficulty difficulty);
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
