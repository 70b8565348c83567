#pragma once
// The floor under BM_Battle: the battle of BattleLayout.h done on Bullet and Detour directly, with
// no runtime, no objects and no components. What is left is what the libraries themselves cost for
// the battle's frame, so the game's frame can be judged against it (BM_Battle's floor_ratio).
//
// Per frame, like the game's units:
//   - each brain counts its search delay down and, when it runs out, asks Bullet's broadphase for
//     the foes inside its sight sphere (the first `cache` of them), keeps those whose body the
//     sphere really touches and whose sight line no wall cuts (a ray per unit found), sorts them
//     nearest first and takes the nearest as its target;
//   - each brain counts its replan delay down and sends its agent to the target's position;
//   - each attack counts its cooldown down and searches its reach sphere (ahead of the unit, so it
//     turns with it) the same way;
//   - the Detour crowd steps; a walk within its stopping distance ends;
//   - each unit turns toward its target (or its walk) at its turn rate, and its sphere collider is
//     moved and turned there, with its broadphase box refreshed; then the broadphase pairs are
//     updated, which is the part of contact finding the battle needs (nothing in it is a trigger,
//     so no pair goes on to a narrow-phase test, as in the game).
//
// The walkable mesh is cut with Recast from the same boxes (ground walkable, walls blocking), with
// the runtime's cell and agent settings, in one piece rather than in tiles: a tile cache only
// matters to blockers that come and go, and the battle has none.
#include "BattleLayout.h"

#include <memory>

namespace br::bench {

class FloorBattle {
public:
    explicit FloorBattle(int perSide, const BattleLayout& layout = {});
    ~FloorBattle();
    FloorBattle(const FloorBattle&) = delete;
    FloorBattle& operator=(const FloorBattle&) = delete;

    void Frame();
    /// Mean wall-clock time of `frames` frames, microseconds.
    double MeasureFrames(int frames);

    int unitCount() const;
    int agentsInCrowd() const;
    /// Targets chosen so far: shows the measured frames are a fight.
    long long targetsChosen() const;
    long long strikes() const; ///< attacks that found someone in reach

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace br::bench
