#pragma once
// Internal to the navigation module: Recast voxelisation of level geometry into tile-cache layers.
//
// The level is cut into square tiles. Each tile that some walkable triangle covers goes through
// the same steps (NavMeshBuilder.cpp has one function per step):
//   1. gather     — the triangles whose footprint touches the tile, grown by its border
//   2. rasterise  — ground, then blockers, into a heightfield of voxel spans
//   3. filter     — spans an agent cannot stand on: low overhangs, ledges, too little headroom
//   4. compact    — the open space above the spans, eroded by the agent radius
//   5. layers     — the open space split into non-overlapping height layers
//   6. store      — each layer packed as a tile-cache layer blob
// Regions, contours and polygons are not built here: the tile cache builds them from the layers
// when the mesh is set up and whenever a blocker cuts a tile (DetourMesh.h).
#include "platform/nav/NavSettings.h"

#include <DetourNavMesh.h>
#include <DetourTileCache.h>

#include <cstdint>
#include <string>
#include <vector>

namespace br {
struct NavGeometry;
}

namespace br::navdetail {

/// Flag of every walkable polygon: polygons with no flag never pass a query filter.
inline constexpr unsigned short kWalkFlag = 0x01;
inline constexpr unsigned char kGroundArea = 0;
/// Tile-cache layers per tile column that the meshes are sized for (bridges, overhangs).
inline constexpr int kLayersPerTile = 4;

struct BuiltMesh {
    dtNavMeshParams mesh{};
    dtTileCacheParams cache{};
    std::vector<std::vector<std::uint8_t>> tiles; ///< tile-cache layer blobs
};

/// Voxelises `geometry` tile by tile. False with a reason when nothing walkable comes out or the
/// level does not fit the mesh's addressing.
bool BuildTiles(const NavGeometry& geometry, const NavBuildSettings& settings, BuiltMesh& out, std::string& error);

} // namespace br::navdetail
