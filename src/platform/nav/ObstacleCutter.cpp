#include "platform/nav/internal/ObstacleCutter.h"

#include "platform/core/Logger.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/internal/DetourMesh.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

namespace br::navdetail {

ObstacleCutter::ObstacleCutter(DetourMesh& mesh, const NavWorldSettings& settings) : mesh_(mesh), settings_(settings) {}

void ObstacleCutter::Register(NavMeshObstacle& obstacle) { obstacles_.Add(obstacle); }

void ObstacleCutter::Unregister(NavMeshObstacle& obstacle) {
    for (std::uint32_t ref : obstacle.refs_) pendingRemovals_.push_back(ref);
    obstacle.refs_.clear();
    [[maybe_unused]] const bool was = obstacles_.Remove(obstacle);
    assert(was && "a blocker leaves the navigation world it joined");
}

bool ObstacleCutter::Sync() {
    bool changed = false;
    obstacles_.ForEach([&](NavMeshObstacle& o) { changed = Cut(o) || changed; });
    // Switched-off blockers and the old places of moved ones go in the same update as the new cuts.
    changed = PutBack() || changed;

    if (!changed) return false;

    // Each update rebuilds at most one tile; finish them all now so agents plan on the new mesh
    // this very frame.
    bool upToDate = false;
    for (int guard = 0; guard < 1024 && !upToDate; ++guard)
        if (dtStatusFailed(mesh_.tiles->update(0.0f, mesh_.mesh, &upToDate))) break;
    mesh_.goalCached = false; // the remembered goal's polygon may have been cut away
    return true;
}

bool ObstacleCutter::Cut(NavMeshObstacle& o) {
    dtTileCache& tc = *mesh_.tiles;
    const NavBuildSettings& b = settings_.build;
    bool changed = false;
    const Transform& t = o.transform();
    const glm::vec3 center = t.TransformPoint(o.center);
    const glm::vec3 fwd = t.forward();
    const float yaw = std::atan2(fwd.x, fwd.z);
    // Grown by the agent radius: the tile cache cuts the raw box, and an agent's centre may
    // come right up to any cut edge.
    const glm::vec3 half =
        glm::abs(o.size * t.lossyScale()) * 0.5f + glm::vec3(b.agentRadius, b.agentMaxClimb, b.agentRadius);
    if (o.cutStarted_ && (glm::distance(center, o.cutCenter_) > 0.01f || glm::distance(half, o.cutHalf_) > 0.01f ||
                           std::abs(yaw - o.cutYaw_) > 0.01f)) {
        for (std::uint32_t ref : o.refs_) pendingRemovals_.push_back(ref);
        o.refs_.clear();
        o.cutStarted_ = false;
        o.outOfRoom_ = false;
    }
    if (!o.cutStarted_) {
        o.cutStarted_ = true;
        o.cutCenter_ = center;
        o.cutHalf_ = half;
        o.cutYaw_ = yaw;
        // Pieces no wider than half a tile keep each within the tiles one obstacle may touch.
        const float piece = mesh_.tileWorld * 0.5f;
        const int nx = std::max(1, static_cast<int>(std::ceil(half.x * 2.0f / piece)));
        o.piecesZ_ = std::max(1, static_cast<int>(std::ceil(half.z * 2.0f / piece)));
        o.pieces_ = nx * o.piecesZ_;
        o.refs_.reserve(static_cast<std::size_t>(o.pieces_));
    }
    const int nx = o.pieces_ / o.piecesZ_;
    const int nz = o.piecesZ_;
    const glm::vec3 pieceHalf(o.cutHalf_.x / static_cast<float>(nx), o.cutHalf_.y, o.cutHalf_.z / static_cast<float>(nz));
    const glm::vec3 ax(std::cos(o.cutYaw_), 0.0f, -std::sin(o.cutYaw_)); // the box's local +x in the world
    const glm::vec3 az(std::sin(o.cutYaw_), 0.0f, std::cos(o.cutYaw_));
    while (!o.outOfRoom_ && static_cast<int>(o.refs_.size()) < o.pieces_) {
        const int k = static_cast<int>(o.refs_.size());
        const float ox = -o.cutHalf_.x + pieceHalf.x * (2.0f * static_cast<float>(k / nz) + 1.0f);
        const float oz = -o.cutHalf_.z + pieceHalf.z * (2.0f * static_cast<float>(k % nz) + 1.0f);
        const glm::vec3 c = o.cutCenter_ + ax * ox + az * oz;
        dtObstacleRef ref = 0;
        const dtStatus s = tc.addBoxObstacle(V(c), V(pieceHalf), o.cutYaw_, &ref);
        if (dtStatusFailed(s)) {
            // A full request queue empties with this frame's update; full obstacle slots do not.
            if (dtStatusDetail(s, DT_OUT_OF_MEMORY)) {
                o.outOfRoom_ = true;
                Logger::Log("navigation: no room for blocker '" + o.gameObject().name + "' (" +
                                std::to_string(settings_.maxObstacles) + " boxes in use)",
                            LogLevel::Warning, &o);
            }
            break;
        }
        o.refs_.push_back(ref);
        ++mesh_.carved;
        changed = true;
    }
    return changed;
}

bool ObstacleCutter::PutBack() {
    dtTileCache& tc = *mesh_.tiles;
    bool changed = false;
    std::size_t kept = 0;
    for (std::uint32_t ref : pendingRemovals_) {
        const dtStatus s = tc.removeObstacle(ref);
        if (dtStatusDetail(s, DT_BUFFER_TOO_SMALL)) pendingRemovals_[kept++] = ref; // request queue full: next frame
        else {
            changed = true;
            if (dtStatusSucceed(s)) --mesh_.carved;
        }
    }
    pendingRemovals_.resize(kept);
    return changed;
}

void ObstacleCutter::Clear() {
    obstacles_.ForEach([](NavMeshObstacle& o) {
        o.refs_.clear();
        o.cutStarted_ = false;
        o.outOfRoom_ = false;
    });
    pendingRemovals_.clear();
}

} // namespace br::navdetail
