/*
 * Slides scenery along its own axes and loops voyage pieces by local z.
 */
#include "arenas/Conveyable.h"

#include "platform/core/Transform.h"

namespace br::game {

void Conveyable::OnCreate() { startPos = transform().localPosition; }

void Conveyable::Slide(Transform& t, const glm::vec3& displacement) {
    t.SetPosition(t.position() + t.TransformDirection(displacement));
}

void Conveyable::Convey(const glm::vec3& displacement) {
    Transform& t = transform();
    Slide(t, displacement);
    // Tested after the slide: a z of -280.5 becomes -175, while exactly -280 stays.
    if (t.localPosition.z < kWrapBelow) t.localPosition.z = kWrapTo;
}

} // namespace br::game
