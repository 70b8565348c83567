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
// A battle can also carry projectiles and pickups (FloorLoad), for BM_FullArena's floor:
//   - each shot is a small kinematic sphere flying straight from a unit of one side toward a unit
//     of the other at that side's projectile speed; every frame it is moved, its broadphase box
//     refreshed, and an overlap query (broadphase, then the exact sphere test) looks for a foe's
//     body at its point; a hit or the end of its lifetime launches it again;
//   - each pickup is a trigger sphere (its attraction zone) moving toward a point beside a hero at
//     the pull speed, with an overlap query for heroes in its zone every frame; arriving, it is
//     dropped again on a ring around a hero.
// Shots are shared between the sides, even ones for the heroes.
//
// The walkable mesh is cut with Recast from the same boxes (ground walkable, walls blocking), with
// the runtime's cell and agent settings, in one piece rather than in tiles: a tile cache only
// matters to blockers that come and go, and the battle has none.
#include "BattleLayout.h"

#include <array>
#include <memory>

namespace br::bench {

/// What the battle carries besides its units.
struct FloorLoad {
    int shots = 0;
    int pickups = 0;
    std::array<float, 2> shotSpeed{20.0f, 9.0f}; ///< world units per second, per shooting side
    float shotLifetime = 1.1f;                   ///< seconds before a shot that hit nobody relaunches
    float shotRadius = 0.15f;
    float zoneRadius = 3.0f;  ///< a pickup's attraction zone
    float pullSpeed = 20.0f;  ///< world units per second
    float dropNear = 2.0f, dropFar = 6.0f; ///< the drop ring's radii around a hero
    int shotLayer = 11;   ///< "Projectile"
    int pickupLayer = 12; ///< "Pickup"
};

class FloorBattle {
public:
    explicit FloorBattle(int perSide, const BattleLayout& layout = {});
    /// Side 0 (heroes) and side 1 (enemies) of their own sizes, with shots and pickups.
    FloorBattle(int heroes, int enemies, const FloorLoad& load, const BattleLayout& layout = {});
    ~FloorBattle();
    FloorBattle(const FloorBattle&) = delete;
    FloorBattle& operator=(const FloorBattle&) = delete;

    void Frame();
    /// Mean wall-clock time of `frames` frames, microseconds; their mean CPU time goes to `cpuUs`.
    double MeasureFrames(int frames, double* cpuUs = nullptr);

    int unitCount() const;
    int agentsInCrowd() const;
    /// Targets chosen so far: shows the measured frames are a fight.
    long long targetsChosen() const;
    long long strikes() const; ///< attacks that found someone in reach
    int shotsInFlight() const;
    int pickupsOut() const;
    long long shotHits() const;       ///< shots that met a foe
    long long pickupsArrived() const; ///< pickups that reached their point

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace br::bench
