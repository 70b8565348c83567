#pragma once
// Small numeric helpers several subsystems share: the shuffle on the world's random source (the
// party's starting heroes), the arc of everything thrown or dropped, and a red-to-green ramp.
#include "platform/math/Random.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <utility>
#include <vector>

namespace br::game {

class TesselUtilites {
public:
    /// Fisher-Yates from the front on the world's random source (never the seeded roll generator,
    /// whose sequence must stay the loot's alone).
    template <class T> static void Shuffle(Random& random, std::vector<T>& list) {
        const auto count = static_cast<int>(list.size());
        for (int i = 0; i + 1 < count; ++i) {
            const int j = random.Range(i, count);
            std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        }
    }

    /// The straight line from start to end (t clamped to [0, 1]) raised by an arc that is 0 at both
    /// ends and height / 2 at t = 0.5 (t not clamped): callers pass twice the apex they want.
    static glm::vec3 ParabolicLerp(const glm::vec3& start, const glm::vec3& end, float height, float t);

    /// Red at 0, yellow at 0.5, green at 1 (the name says the opposite; the colours are what count).
    static glm::vec4 LerpFromGreenToRed(float t);
};

} // namespace br::game
