#pragma once
// Internal to the navigation module: the Detour side of a built walkable mesh. The mesh itself,
// the tile cache that cuts blockers out of it and puts them back, path queries and the crowd are
// made together from a BuiltMesh and dropped together.
#include "platform/nav/NavSettings.h"
#include "platform/nav/internal/DetourPlugins.h"
#include "platform/nav/internal/NavMeshBuilder.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include <glm/glm.hpp>

#include <string>

namespace br::navdetail {

/// Destinations may lie off the mesh (a formation slot inside a wall): search this far for the
/// nearest walkable point, world units per half axis.
inline constexpr float kDestinationSearch[3] = {4.0f, 4.0f, 4.0f};
/// The crowd's avoidance setting every agent uses (index into the presets Create sets up).
inline constexpr unsigned char kAvoidance = 1;

inline const float* V(const glm::vec3& v) { return &v.x; } ///< as Detour's float[3]
inline glm::vec3 G(const float* f) { return {f[0], f[1], f[2]}; }

struct DetourMesh {
    DetourMesh() = default;
    ~DetourMesh() { Destroy(); }
    DetourMesh(const DetourMesh&) = delete;
    DetourMesh& operator=(const DetourMesh&) = delete;

    /// Sets everything up for `built` (dropping what was there). On failure `error` says why and
    /// the objects made so far stay until Destroy.
    bool Create(const BuiltMesh& built, const NavWorldSettings& settings, std::string& error);
    void Destroy();
    bool ready() const { return crowd != nullptr; }
    /// Replaces the crowd with an empty one for `capacity` agents, with the avoidance presets every
    /// agent's kAvoidance indexes. False (and no crowd) when Detour cannot make it.
    bool CreateCrowd(int capacity, float maxAgentRadius);
    int crowdCapacity() const { return crowd ? crowd->getAgentCount() : 0; }

    /// The polygon nearest `p` within `ext` (half extents) and the point of it nearest `p`, or 0.
    dtPolyRef Nearest(const glm::vec3& p, const float* ext, glm::vec3& out) const;
    /// Nearest within kDestinationSearch, remembered for the next call with the same target.
    dtPolyRef NearestDestination(const glm::vec3& target, glm::vec3& out);

    dtNavMesh* mesh = nullptr;
    dtTileCache* tiles = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    PassThroughCompressor compressor;
    LinearAllocator scratch{256 * 1024};
    WalkableFlags flags;
    dtQueryFilter filter;
    float tileWorld = 0.0f; ///< a tile's side, world units
    int carved = 0;         ///< blocker boxes cut out of the mesh now
    // The last destination snapped to the mesh: a squad handed one goal asks for the same point
    // once per agent per frame. Only good while the mesh stays as it was.
    bool goalCached = false;
    glm::vec3 goalAsked{0.0f}, goalSnapped{0.0f};
    dtPolyRef goalRef = 0;
};

} // namespace br::navdetail
