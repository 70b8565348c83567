#pragma once
// A trail behind a moving object: the positions it passed through in the last `time` seconds.
// Pooled pickups clear theirs on return so a reused one does not streak across the level.
// The world's FxSystem steps it; in a world without one it stays inert.
#include "platform/fx/Renderer.h"

#include <vector>

namespace br {

class FxSystem;

class TrailRenderer : public Renderer {
    BR_COMPONENT(TrailRenderer)
public:
    static void Describe(TypeBuilder<TrailRenderer>& t);

    TrailRenderer() { kind = RendererKind::Trail; }

    float time = 0.5f;              ///< seconds a point stays [> 0]
    float minVertexDistance = 0.1f; ///< world units moved before a new point [>= 0]
    float width = 0.2f;             ///< world units
    bool emitting = true;
    int maxPoints = 64;             ///< [2, 1024]; the oldest points go first when full

    struct Point {
        glm::vec3 position{0.0f};
        double birth = 0.0; ///< game time
    };
    /// Removes every point: the trail starts afresh from where the object is.
    void Clear() { points_.clear(); }
    std::size_t pointCount() const { return points_.size(); }
    const std::vector<Point>& points() const { return points_; }

    /// One step at game time `now`; FxSystem calls it.
    void Simulate(double now);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Point> points_; ///< oldest first
    FxSystem* system_ = nullptr; ///< found on creation; null: the world has none, so never simulated
    bool registered_ = false;
};

} // namespace br
