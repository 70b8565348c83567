#pragma once
// The runtime's global random source. Integer ranges exclude the upper bound; float ranges
// include both ends.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <random>

namespace br {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed) { engine_.seed(seed); }

    /// A whole number in [min, max); min when max <= min.
    int Range(int min, int max);
    /// A float in [min, max] (either order).
    float Range(float min, float max);
    /// A float in [0, 1].
    float Value();
    /// A point inside (or on) the unit circle, uniformly over its area.
    glm::vec2 InsideUnitCircle();
    /// A point inside (or on) the unit sphere, uniformly over its volume.
    glm::vec3 InsideUnitSphere();
    /// A point on the unit sphere.
    glm::vec3 OnUnitSphere();
    /// A rotation drawn uniformly over all rotations.
    glm::quat Rotation();

private:
    std::mt19937_64 engine_;
};

} // namespace br
