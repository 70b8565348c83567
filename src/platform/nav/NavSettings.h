#pragma once
// The settings of a navigation world: how its walkable mesh is cut from the level, and what its
// crowd can hold.
namespace br {

/// How the walkable mesh is cut from the level's geometry. Every field is part of the cache key.
struct NavBuildSettings {
    float cellSize = 0.3f;         ///< horizontal voxel size, world units [> 0]
    float cellHeight = 0.2f;       ///< vertical voxel size, world units [> 0]
    float agentHeight = 2.0f;      ///< headroom an agent needs, world units [> 0]
    /// Clearance the mesh keeps from walls and props, world units [>= 0]. Agents wider than this
    /// brush against walls; blockers are grown by the same amount.
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.4f;    ///< highest step an agent walks up, world units [>= 0]
    float agentMaxSlope = 45.0f;   ///< steepest walkable ground, degrees [0, 90)
    int tileSize = 48;             ///< cells along a tile's side [16, 240]
    float maxSimplificationError = 1.3f; ///< how far mesh edges may stray from the voxel outline, cells
};

struct NavWorldSettings {
    NavBuildSettings build;
    /// Crowd capacity a new mesh starts with [>= 1]. A crowd that is full when another agent joins
    /// grows (doubling, up to agentLimit) so that a scene never holds more agents than walk: the
    /// regrowth costs once, at the join, and every agent keeps its walk.
    int maxAgents = 256;
    /// Most agents the crowd ever grows to [>= maxAgents]. One more is refused and reported through
    /// NavigationWorld::AgentRefused (the runtime writes that to the console).
    int agentLimit = 4096;
    /// Widest agent the crowd serves, world units [> 0]; also sets how far from the mesh an agent
    /// may stand and still be placed on it (twice this across, 1.5 times up and down).
    float maxAgentRadius = 1.0f;
    int maxObstacles = 256;        ///< blocker boxes at once (a long blocker takes several)
};

} // namespace br
