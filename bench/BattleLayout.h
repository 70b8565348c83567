#pragma once
// The battle both BM_Battle (the game's frame) and its floor (FloorBattle.h, the same work done on
// Bullet and Detour directly) are built from, so the two cannot drift apart: the ground and its
// walls, where each unit starts, and each side's body, walk and senses.
//
// The senses are the shipped templates': heroes sense as content/templates/units/SweepWarrior.json,
// enemies as MeleeTroll.json (shape size, collider cache, sensor offset, sorting, and walls on the
// "Wall" layer hiding a unit). The walls stand between the two sides as a level's cover does, so
// sight lines are cast and some are cut.
#include <glm/glm.hpp>

#include <array>
#include <vector>

namespace br::bench {

inline constexpr float kBattleDt = 1.0f / 60.0f;
inline constexpr int kHeroLayer = 6;  ///< content/project.json "Hero"
inline constexpr int kEnemyLayer = 7; ///< "Enemy"
inline constexpr int kWallLayer = 15; ///< "Wall"
/// Height above a unit's feet that a sight line aims at (UnitSensor::kSightHeight).
inline constexpr float kSightHeight = 1.0f;

struct BattleBox {
    glm::vec3 center;
    glm::vec3 size;
};

struct BattleSensor {
    glm::vec3 offset; ///< from the unit's feet, in the unit's frame (+z ahead)
    float radius;     ///< sphere radius, world units
    int cache;        ///< colliders one query keeps
    bool sort;        ///< nearest first
};

struct BattleSide {
    int layer;
    int foes;
    BattleSensor sight; ///< the brain's, searched every senseDelay seconds
    BattleSensor reach; ///< the melee attack's, searched when its cooldown runs out
};

struct BattleLayout {
    BattleBox ground{{0.0f, -0.5f, 0.0f}, {80.0f, 1.0f, 80.0f}};
    /// Cover between the sides and the arena's long side walls; 2.5 high, above every eye.
    std::vector<BattleBox> walls{
        {{0.0f, 1.25f, -9.0f}, {0.6f, 2.5f, 3.0f}},  {{0.0f, 1.25f, -2.0f}, {0.6f, 2.5f, 2.0f}},
        {{0.0f, 1.25f, 5.0f}, {0.6f, 2.5f, 3.0f}},   {{-14.0f, 1.25f, 12.0f}, {4.0f, 2.5f, 0.6f}},
        {{14.0f, 1.25f, -13.0f}, {4.0f, 2.5f, 0.6f}}, {{0.0f, 1.25f, 20.0f}, {70.0f, 2.5f, 0.6f}},
        {{0.0f, 1.25f, -20.0f}, {70.0f, 2.5f, 0.6f}},
    };
    std::array<BattleSide, 2> sides{{
        {kHeroLayer, kEnemyLayer, {{0.0f, 1.2f, 0.0f}, 7.0f, 12, true}, {{0.0f, 1.0f, 0.8f}, 1.2f, 6, false}},
        {kEnemyLayer, kHeroLayer, {{0.0f, 1.5f, 0.0f}, 8.0f, 8, true}, {{0.0f, 1.0f, 0.9f}, 1.1f, 4, false}},
    }};
    // Every unit's body and walk.
    float bodyRadius = 0.5f;      ///< sphere collider
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;     ///< NavMeshAgent default
    float acceleration = 8.0f;    ///< NavMeshAgent default
    float speed = 4.0f;
    float turnRate = 360.0f;      ///< degrees per second (UnitMover default)
    float stoppingDistance = 1.0f;
    // Every unit's rates, seconds.
    float senseDelay = 0.1f;      ///< BaseBrain default
    float replan = 0.5f;          ///< the chase brain's new destination
    float attackCooldown = 1.0f;
    float attackRetry = 0.1f;     ///< BaseAttack::kRetryDelay: nobody in reach

    /// Unit `i` of side 0 or 1: ten to a column, columns 1.5 apart going back from the middle.
    static glm::vec3 Start(int side, int i) {
        constexpr int kColumns = 10;
        const float x = (side == 0 ? -4.0f : 4.0f) + static_cast<float>(i / kColumns) * (side == 0 ? -1.5f : 1.5f);
        const float z = (static_cast<float>(i % kColumns) - kColumns / 2.0f) * 1.5f;
        return {x, 0.0f, z};
    }
};

} // namespace br::bench
