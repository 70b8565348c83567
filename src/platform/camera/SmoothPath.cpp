#include "platform/camera/SmoothPath.h"

#include "platform/core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace br {

namespace {
// Bisection halves the bracket (two coarse steps wide) this many times: 2^-20 of a step is far
// below anything a camera can show.
constexpr int kRefineIterations = 20;
} // namespace

void SmoothPath::Describe(TypeBuilder<SmoothPath>& t) {
    t.Field("waypoints", &SmoothPath::waypoints);
    t.Field("looped", &SmoothPath::looped);
}

float SmoothPath::maxPosition() const {
    const std::size_t n = waypoints.size();
    if (n < 2) return 0.0f;
    return static_cast<float>(looped ? n : n - 1);
}

float SmoothPath::StandardizePosition(float pos) const {
    const float max = maxPosition();
    if (max <= 0.0f || !std::isfinite(pos)) return 0.0f;
    if (!looped) return std::clamp(pos, 0.0f, max);
    float w = std::fmod(pos, max);
    if (w < 0.0f) w += max;
    return w >= max ? 0.0f : w;
}

glm::vec3 SmoothPath::LocalAt(float pos, glm::vec3* derivative) const {
    const std::size_t n = waypoints.size();
    if (derivative) *derivative = glm::vec3(0.0f);
    if (n == 0) return glm::vec3(0.0f);
    if (n == 1) return waypoints[0];
    pos = StandardizePosition(pos);
    const int segments = static_cast<int>(looped ? n : n - 1);
    int i = std::min(static_cast<int>(pos), segments - 1);
    const float t = pos - static_cast<float>(i);
    const int count = static_cast<int>(n);
    auto point = [&](int k) -> glm::vec3 {
        if (looped) return waypoints[static_cast<std::size_t>(((k % count) + count) % count)];
        // Past the ends, mirror the neighbour: the curve leaves an end heading at its neighbour.
        if (k < 0) return 2.0f * waypoints[0] - waypoints[1];
        if (k >= count) return 2.0f * waypoints[n - 1] - waypoints[n - 2];
        return waypoints[static_cast<std::size_t>(k)];
    };
    const glm::vec3 p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
    // Uniform Catmull-Rom: passes through p1 at t = 0 and p2 at t = 1.
    const glm::vec3 a = 2.0f * p1;
    const glm::vec3 b = p2 - p0;
    const glm::vec3 c = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3;
    const glm::vec3 d = -p0 + 3.0f * p1 - 3.0f * p2 + p3;
    if (derivative) *derivative = 0.5f * (b + 2.0f * c * t + 3.0f * d * t * t);
    return 0.5f * (a + b * t + c * t * t + d * t * t * t);
}

glm::vec3 SmoothPath::EvaluateLocalPosition(float pos) const { return LocalAt(pos, nullptr); }

glm::vec3 SmoothPath::EvaluatePosition(float pos) const { return transform().TransformPoint(LocalAt(pos, nullptr)); }

glm::vec3 SmoothPath::EvaluateTangent(float pos) const {
    glm::vec3 d;
    LocalAt(pos, &d);
    return glm::vec3(transform().localToWorld() * glm::vec4(d, 0.0f));
}

namespace {
/// The k-th coarse sample's path position (the last one lands on `end`).
float SamplePosition(float start, float end, float step, int k) { return std::min(start + static_cast<float>(k) * step, end); }

int SampleCount(float start, float end, int steps) {
    return std::max(1, static_cast<int>(std::ceil((end - start) * static_cast<float>(steps) - 1e-4f)));
}
} // namespace

const std::vector<glm::vec3>& SmoothPath::CoarseSamples(const glm::mat4& toWorld, float start, float end, int steps) const {
    SampleCache& c = samples_;
    if (c.start == start && c.end == end && c.steps == steps && c.looped == looped && c.toWorld == toWorld &&
        c.waypoints == waypoints)
        return c.points;
    c.waypoints = waypoints;
    c.toWorld = toWorld;
    c.start = start;
    c.end = end;
    c.steps = steps;
    c.looped = looped;
    const float step = 1.0f / static_cast<float>(steps);
    const int samples = SampleCount(start, end, steps);
    c.points.resize(static_cast<std::size_t>(samples) + 1);
    for (int k = 0; k <= samples; ++k)
        c.points[static_cast<std::size_t>(k)] =
            glm::vec3(toWorld * glm::vec4(LocalAt(k == 0 ? start : SamplePosition(start, end, step, k), nullptr), 1.0f));
    c.balls.clear();
    for (int first = 0; first < samples; first += SampleCache::kBlock) {
        const int last = std::min(samples, first + SampleCache::kBlock);
        glm::vec3 lo = c.points[static_cast<std::size_t>(first)], hi = lo;
        for (int k = first + 1; k <= last; ++k) {
            lo = glm::min(lo, c.points[static_cast<std::size_t>(k)]);
            hi = glm::max(hi, c.points[static_cast<std::size_t>(k)]);
        }
        SampleCache::Ball b;
        b.centre = 0.5f * (lo + hi);
        for (int k = first; k <= last; ++k)
            b.radius = std::max(b.radius, glm::length(c.points[static_cast<std::size_t>(k)] - b.centre));
        c.balls.push_back(b);
    }
    return c.points;
}

namespace {
// True only when every point of the ball is farther from p than the best squared distance so far,
// with room to spare: the ball is grown by a thousandth and a centimetre and the bound squared
// must beat the best by a thousandth, far more than float rounding moves either. A run passed
// over could never have won, so the search finds the very chord it would have found.
bool CannotBeat(const glm::vec3& centre, float radius, const glm::vec3& p, float bestDist) {
    const float gap = glm::length(p - centre) - (radius * 1.001f + 0.01f);
    return gap > 0.0f && gap * gap > bestDist * 1.001f;
}
} // namespace

float SmoothPath::FindClosestPoint(const glm::vec3& p, int startSegment, int searchRadius, int stepsPerSegment) const {
    const float max = maxPosition();
    if (max <= 0.0f) return 0.0f;
    // Search in the path's own space, with the world distance: one matrix for every sample.
    const glm::mat4 toWorld = transform().localToWorld();
    auto at = [&](float s) { return glm::vec3(toWorld * glm::vec4(LocalAt(s, nullptr), 1.0f)); };

    float start = 0.0f, end = max;
    if (searchRadius >= 0) {
        start = static_cast<float>(startSegment - searchRadius);
        end = static_cast<float>(startSegment + searchRadius + 1);
        if (!looped) {
            start = std::clamp(start, 0.0f, max);
            end = std::clamp(end, 0.0f, max);
        } else if (end - start >= max) {
            start = 0.0f;
            end = max;
        }
    }
    const int steps = std::clamp(stepsPerSegment, 1, 100);
    const float step = 1.0f / static_cast<float>(steps);
    const int samples = SampleCount(start, end, steps);
    const std::vector<glm::vec3>& points = CoarseSamples(toWorld, start, end, steps);

    // Coarse pass: the nearest point of each chord between consecutive samples.
    float best = start;
    float bestDist = std::numeric_limits<float>::max();
    glm::vec3 prev = points[0];
    float prevPos = start;
    const std::vector<SampleCache::Ball>& balls = samples_.balls;
    for (int k = 1; k <= samples; ++k) {
        if ((k - 1) % SampleCache::kBlock == 0) {
            const SampleCache::Ball& b = balls[static_cast<std::size_t>((k - 1) / SampleCache::kBlock)];
            if (CannotBeat(b.centre, b.radius, p, bestDist)) {
                const int last = std::min(samples, k - 1 + SampleCache::kBlock);
                prev = points[static_cast<std::size_t>(last)];
                prevPos = SamplePosition(start, end, step, last);
                k = last;
                continue;
            }
        }
        const float pos = SamplePosition(start, end, step, k);
        const glm::vec3 cur = points[static_cast<std::size_t>(k)];
        const glm::vec3 chord = cur - prev;
        const float len2 = glm::dot(chord, chord);
        const float u = len2 > 0.0f ? std::clamp(glm::dot(p - prev, chord) / len2, 0.0f, 1.0f) : 0.0f;
        const glm::vec3 q = prev + chord * u;
        const float d = glm::dot(p - q, p - q);
        if (d < bestDist) {
            bestDist = d;
            best = prevPos + (pos - prevPos) * u;
        }
        prev = cur;
        prevPos = pos;
    }

    // Refinement: bisection on the sign of d/ds |curve(s) - p|^2 within a step either side.
    auto slope = [&](float s) {
        glm::vec3 dLocal;
        const glm::vec3 local = LocalAt(s, &dLocal);
        const glm::vec3 world = glm::vec3(toWorld * glm::vec4(local, 1.0f));
        const glm::vec3 dWorld = glm::vec3(toWorld * glm::vec4(dLocal, 0.0f));
        return glm::dot(world - p, dWorld);
    };
    float lo = best - step, hi = best + step;
    if (!looped) {
        lo = std::max(lo, start);
        hi = std::min(hi, end);
    }
    if (slope(lo) < 0.0f && slope(hi) > 0.0f) {
        for (int i = 0; i < kRefineIterations; ++i) {
            const float mid = 0.5f * (lo + hi);
            if (slope(mid) < 0.0f) lo = mid;
            else hi = mid;
        }
        const float refined = 0.5f * (lo + hi);
        const glm::vec3 r = at(refined);
        if (glm::dot(p - r, p - r) <= glm::dot(p - at(best), p - at(best))) best = refined;
    }
    return StandardizePosition(best);
}

} // namespace br
