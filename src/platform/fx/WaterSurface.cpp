/*
 * Recomputes the children's local positions from recorded rest positions and the clock instead of
 * adding a step each frame, so rounding errors do not pile up. OnCreate fills rest_; OnUpdate then
 * passes each entry and its child index to PositionAt, which changes no state.
 */
#include "platform/fx/WaterSurface.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

#include <cmath>

namespace br {

void WaterSurface::Describe(TypeBuilder<WaterSurface>& t) {
    t.Field("flow", &WaterSurface::flow);
    t.Field("length", &WaterSurface::length).Range(0.01, 10000.0);
    t.Field("bob", &WaterSurface::bob).Range(0.0, 10.0);
    t.Field("bobSpeed", &WaterSurface::bobSpeed).Range(0.0, 100.0);
}

void WaterSurface::OnCreate() {
    rest_.clear();
    for (const Transform* child : transform().children()) rest_.push_back(child->localPosition);
}

glm::vec3 WaterSurface::PositionAt(const glm::vec3& rest, std::size_t index, double t) const {
    glm::vec3 p = rest;
    const glm::vec3 drift{flow.x, 0.0f, flow.z};
    const float speed = glm::length(drift);
    if (speed > 1e-6f && length > 0.0f) {
        // Along the flow, wrap into [-length/2, length/2) of the rest position.
        const double travelled = std::fmod(static_cast<double>(speed) * t + length * 0.5, static_cast<double>(length));
        // With speed 0.8, length 20 and t = 15, fmod(12 + 10, 20) is 2 and the offset is 2 - 10 =
        // -8: the child has wrapped from 12 units downstream to 8 upstream.
        p += drift / speed * static_cast<float>(travelled - length * 0.5);
    }
    // Neighbours a little over a radian apart: never in step.
    p.y += bob * std::sin(static_cast<float>(t) * bobSpeed + 1.7f * static_cast<float>(index));
    return p;
}

void WaterSurface::OnUpdate() {
    const double t = world().time().time;
    std::size_t i = 0;
    for (Transform* child : transform().children()) {
        if (i >= rest_.size()) break; // children added later keep their place
        child->localPosition = PositionAt(rest_[i], i, t);
        ++i;
    }
}

} // namespace br
