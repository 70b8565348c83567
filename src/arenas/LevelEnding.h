#pragma once
// What the level's last chest sets off, the same for the last arena and the boss's clearing: a
// second after it opens, every coin and diamond still out flies to the leader, and a second after
// that the level is won.
#include "platform/content/PoolRecipe.h"
#include "platform/core/Ref.h"

namespace br {
class World;
}

namespace br::game {

class HeroUnitCore;

struct LevelEnding {
    static constexpr float kVacuumSpeed = 50.0f; ///< world units per second of the final pull
    static constexpr float kWait = 1.0f;         ///< seconds before the pull, and again before the end

    /// Sends every collectible out of `recipe`'s pool to `leader` at kVacuumSpeed; nothing when
    /// the scene has no such pool.
    static void PullToLeader(World& world, const Ref<PoolRecipe>& recipe, HeroUnitCore* leader);
};

} // namespace br::game
