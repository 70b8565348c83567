#pragma once
// The scene's seeded rolls: weighted choices for loot and merchant stalls, chance rolls and a
// shuffle, all from one XORShiftRandomizer restarted from `seed` at every scene load. With
// `randomizeSeed` off, every run of a level replays the same choices (given the same calls in the
// same order); nothing else may draw from this generator, or the loot would shift.
#include "economy/XORShiftRandomizer.h"
#include "platform/core/MonoSingleton.h"
#include "platform/core/Reflection.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace br::game {

class RNGManager final : public MonoSingleton<RNGManager> {
    BR_COMPONENT(RNGManager)
public:
    static void Describe(TypeBuilder<RNGManager>& t);

    XORShiftRandomizer rng{1};
    bool randomizeSeed = false; ///< draw a fresh seed (1..999,998) from the world's random source on creation
    int seed = 1;               ///< the seed when not randomised; holds the drawn one when it is

    /// The index chosen with probability proportional to its weight, or -1 (empty table, all
    /// zero, or nothing chosen). One element is index 0 without a draw; two or more take exactly
    /// one draw. The test is strict: a zero weight is never chosen unless it stands alone.
    int RollForWeights(const std::vector<float>& weights);
    int RollForWeights(const std::vector<int>& weights);
    /// True when a draw in [0, 100) is below `value` (a percentage).
    bool Roll100(float value);
    /// False when min > max; otherwise true when a draw in [min, max) is below `value`.
    bool Roll(float value, float min, float max);
    /// True when a draw in [0, 1) is below `value`.
    bool Roll1(float value);
    /// Fisher-Yates from the end, seeded.
    template <class T> void Shuffle(std::vector<T>& list) {
        auto n = static_cast<std::int32_t>(list.size());
        while (n > 1) {
            const std::int32_t k = rng.Next(n);
            --n;
            std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
    }
    /// Developer self-check: 100,000 rolls of random integer weights, one Logger line per weight
    /// comparing the expected and the measured share. The game never calls it.
    void RollForWeights_Test();

protected:
    void OnCreate() override;
};

} // namespace br::game
