#pragma once
// Internal to the navigation module: a navigation world's blockers, and the boxes they cut out of
// the walkable mesh through the tile cache. Each frame new and moved blockers are cut, the boxes
// of switched-off ones and the old places of moved ones are put back, all in one tile-cache
// update, and the touched tiles are rebuilt before agents plan on them.
#include "platform/core/SystemRegistry.h"
#include "platform/nav/NavSettings.h"

#include <cstdint>
#include <vector>

namespace br {
class NavMeshObstacle;
}

namespace br::navdetail {

struct DetourMesh;

class ObstacleCutter {
public:
    ObstacleCutter(DetourMesh& mesh, const NavWorldSettings& settings);
    ObstacleCutter(const ObstacleCutter&) = delete;
    ObstacleCutter& operator=(const ObstacleCutter&) = delete;

    void Register(NavMeshObstacle& obstacle);
    /// A blocker switched off: its boxes go back to the mesh with the next Sync.
    void Unregister(NavMeshObstacle& obstacle);
    bool empty() const { return obstacles_.empty(); }

    /// The mesh is going: no blocker is cut any more, and nothing waits to be put back.
    void Clear();
    /// Brings the cuts up to date with the blockers. True when the mesh changed (its tiles are
    /// rebuilt by then, and the remembered destination is forgotten).
    bool Sync();

private:
    /// Cuts the blocker where it stands now (again, if it moved); true when a box was cut.
    bool Cut(NavMeshObstacle& obstacle);
    /// Asks for the boxes waiting to go back; true when one went (or was gone already).
    bool PutBack();

    DetourMesh& mesh_;
    const NavWorldSettings& settings_;
    // Each blocker leaves in its OnDisable; a leaver's place goes to the last one in.
    SystemRegistry<NavMeshObstacle> obstacles_{0, SystemRegistry<NavMeshObstacle>::Joining::NextVisit,
                                               SystemRegistry<NavMeshObstacle>::Leaving::SwapLast};
    std::vector<std::uint32_t> pendingRemovals_; ///< cut boxes waiting for room in the request queue
};

} // namespace br::navdetail
