#pragma once
// A smooth path through authored waypoints (a Catmull-Rom curve through every point), the course
// the game camera follows.
//
// Path positions count segments: position n is waypoint n and n + 0.5 lies halfway (in curve
// parameter) to waypoint n + 1. An open path runs from 0 to count - 1; a looped one from 0 to count,
// where it is back at waypoint 0, and positions wrap. Waypoints are local to the path's object.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace br {

class SmoothPath : public Behaviour {
    BR_COMPONENT(SmoothPath)
public:
    static void Describe(TypeBuilder<SmoothPath>& t);

    std::vector<glm::vec3> waypoints; ///< local to this object
    bool looped = false;

    float minPosition() const { return 0.0f; }
    float maxPosition() const;
    /// Clamped to the path (open) or wrapped into [0, count) (looped).
    float StandardizePosition(float pos) const;

    glm::vec3 EvaluateLocalPosition(float pos) const;
    /// World position at a path position.
    glm::vec3 EvaluatePosition(float pos) const;
    /// World-space derivative of the position by path position (not normalised; zero for a
    /// path of fewer than two points).
    glm::vec3 EvaluateTangent(float pos) const;

    /// The path position nearest to world point `p`. Searches segments startSegment - searchRadius
    /// to startSegment + searchRadius, or the whole path when searchRadius < 0, first with
    /// `stepsPerSegment` samples per segment [1, 100] (the nearest point of each chord between
    /// samples), then refines around the best one by bisection on the curve itself.
    float FindClosestPoint(const glm::vec3& p, int startSegment, int searchRadius, int stepsPerSegment) const;

private:
    glm::vec3 LocalAt(float pos, glm::vec3* derivative) const;
    const std::vector<glm::vec3>& CoarseSamples(const glm::mat4& toWorld, float start, float end, int steps) const;

    // The coarse pass's world-space samples, kept from the last search: the road is searched from
    // scratch several times a frame (camera, track, bot), and it stands still. Valid while the
    // waypoints, the path's pose and the searched span are those it was drawn for; drawn by the
    // same arithmetic, so a search reads the very numbers it would have worked out.
    struct SampleCache {
        std::vector<glm::vec3> waypoints;
        glm::mat4 toWorld{0.0f};
        float start = 0.0f, end = -1.0f;
        int steps = 0;
        bool looped = false;
        std::vector<glm::vec3> points; ///< samples 0..n of the span, world space
        /// A ball around each run of kBlock chords (their end samples), world space: a search
        /// passes over a run that cannot come nearer than the best chord found so far.
        struct Ball {
            glm::vec3 centre{0.0f};
            float radius = 0.0f;
        };
        static constexpr int kBlock = 8;
        std::vector<Ball> balls; ///< run j holds chords j * kBlock + 1 .. (j + 1) * kBlock
    };
    mutable SampleCache samples_;
};

} // namespace br
