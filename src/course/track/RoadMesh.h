#pragma once
// The road's surface, generated from the course's smooth path: a pale strip `width` across with a
// darker verge `verge` wide on either side, following the path wherever its waypoints go, built
// once at the start of the level (so the track, which a scene lists after the road, is there).
// A level designer moves the track's waypoints and the road moves with them.
//
// - The path is `path` when set, else the level's main road (the LevelTrackManager's path).
// - The road runs on `runOut` units past each end of the path, straight along the end's heading,
//   so where the course starts and ends the camera sees it go on out of the picture.
// - Cross sections every `step` units of arc length, both ends included; the verge's outer edge
//   wobbles a little (at most kVergeWobble) so the road reads as trodden earth, not a ribbon.
// - Vertices are local to this object; colours are the vertex colours (the renderer's colour,
//   white in the kit, and the difficulty tint multiply them).
// - Only a picture: where units walk is the level's nav mesh.
#include "platform/camera/SmoothPath.h"
#include "platform/core/Reflection.h"
#include "platform/fx/GeneratedMesh.h"

#include <glm/glm.hpp>

namespace br::game {

class RoadMesh final : public GeneratedMesh {
    BR_COMPONENT(RoadMesh)
public:
    /// World units the verge's outer edge moves in and out by.
    static constexpr float kVergeWobble = 0.25f;

    static void Describe(TypeBuilder<RoadMesh>& t);

    Ref<SmoothPath> path;             ///< the course to follow; null: the level's main road
    float width = 5.0f;               ///< world units across the pale surface [0.5, 100]
    float verge = 1.0f;               ///< world units of verge each side of it [0, 50]
    float step = 1.5f;                ///< world units of arc length between cross sections [0.1, 50]
    float lift = 0.03f;               ///< world units above the path (over the ground) [0, 1]
    float runOut = 0.0f;              ///< world units the road goes on past each end [0, 500]
    glm::vec4 surfaceColor{0.85f, 0.78f, 0.59f, 1.0f};
    glm::vec4 vergeColor{0.61f, 0.6f, 0.37f, 1.0f};

    /// Builds the mesh from `course` now (OnStart does it with the authored path).
    void BuildAlong(const SmoothPath& course);

protected:
    void OnStart() override;
};

} // namespace br::game
