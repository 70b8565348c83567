/*
 * Adds the course's four track and camera component types to the shared type registry, one call
 * per type, so a new type needs its own line.
 */
#include "course/track/TrackTypes.h"

#include "course/track/CamPathFollower.h"
#include "course/track/LevelTrackManager.h"
#include "course/track/RoadMesh.h"
#include "course/track/SimpleFollow.h"
#include "platform/core/Reflection.h"

namespace br::game {

void RegisterTrackTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<LevelTrackManager>();
    r.Register<CamPathFollower>();
    r.Register<SimpleFollow>();
    r.Register<RoadMesh>();
}

} // namespace br::game
