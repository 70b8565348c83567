/*
 * Records where an object has been as a list of timed points, oldest first. Each step drops points
 * that are too old, then adds the current position if the object has moved far enough;
 * registration with the FxSystem follows enabling and disabling.
 */
#include "platform/fx/TrailRenderer.h"

#include "platform/core/SystemLookup.h"
#include "platform/core/World.h"
#include "platform/fx/FxSystem.h"

#include <algorithm>

namespace br {

void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& t) {
    t.Field("color", &TrailRenderer::color);
    t.Field("time", &TrailRenderer::time).Range(0.001, 60.0);
    t.Field("minVertexDistance", &TrailRenderer::minVertexDistance).Range(0.0, 100.0);
    t.Field("width", &TrailRenderer::width).Range(0.0, 100.0);
    t.Field("emitting", &TrailRenderer::emitting);
    t.Field("maxPoints", &TrailRenderer::maxPoints).Range(2, 1024);
}

void TrailRenderer::OnCreate() {
    // Set again here, as kind is a plain field that may have been changed since construction.
    kind = RendererKind::Trail;
    points_.clear();
    points_.reserve(static_cast<std::size_t>(std::clamp(maxPoints, 2, 1024)));
    registered_ = false;
    system_ = FindSystem<FxSystem>(*this);
}

void TrailRenderer::OnEnable() {
    if (!registered_ && system_) {
        system_->Add(*this);
        registered_ = true;
    }
}

void TrailRenderer::OnDisable() {
    if (registered_) {
        system_->Remove(*this);
        registered_ = false;
    }
}

void TrailRenderer::Simulate(double now) {
    // Points leave from the old end: erase a prefix.
    std::size_t expired = 0;
    while (expired < points_.size() && now - points_[expired].birth >= time) ++expired;
    if (expired) points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(expired));
    // Checked after the expiry, so a trail that stops emitting still fades out.
    if (!emitting) return;
    const glm::vec3 here = transform().position();
    if (!points_.empty()) {
        const glm::vec3 d = here - points_.back().position;
        // Measured from the last stored point, so slow movement adds up: with a minimum of 0.1 and
        // steps of 0.04, the third step adds a point.
        if (glm::dot(d, d) < minVertexDistance * minVertexDistance) return;
    }
    if (points_.size() >= static_cast<std::size_t>(std::clamp(maxPoints, 2, 1024))) points_.erase(points_.begin());
    points_.push_back({here, now});
}

} // namespace br
