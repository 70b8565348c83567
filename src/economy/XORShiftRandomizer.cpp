/*
 * Produces the repeatable number sequence, with the integer and float forms of Next scaling the
 * same raw Draw. The order of calls therefore matters across both forms.
 */
#include "economy/XORShiftRandomizer.h"

namespace br::game {

XORShiftRandomizer::XORShiftRandomizer(std::uint64_t s) : seed(1), increment(1), precision(kPrecision) { SetSeed(s); }

void XORShiftRandomizer::SetSeed(std::uint64_t s) {
    if (s == 0) s = 1;
    seed = s;
    increment = s;
}

std::uint64_t XORShiftRandomizer::Draw() {
    std::uint64_t x = seed;
    x ^= x << 21;
    x ^= x >> 35;
    x ^= x << 4;
    seed = x;
    increment += kIncrementStep;
    return seed + increment;
}

std::int32_t XORShiftRandomizer::Next(std::int32_t min, std::int32_t max) {
    // The range wraps like the 32-bit arithmetic the sequences were made with.
    const auto range = static_cast<std::int32_t>(static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min));
    // A span too wide for 32 bits wraps negative and lands here too: -2,000,000,000 to
    // 2,000,000,000 gives -294,967,296, so max is returned.
    if (range < 1) return max;
    const auto offset = static_cast<std::uint32_t>(Draw() % static_cast<std::uint64_t>(range));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(min) + offset);
}

std::int32_t XORShiftRandomizer::Next(std::int32_t max) {
    if (max < 1) return max;
    return static_cast<std::int32_t>(Draw() % static_cast<std::uint64_t>(max));
}

float XORShiftRandomizer::Next(float min, float max) {
    // The remainder stays below 2^24, so a float holds it exactly.
    const auto k = static_cast<float>(Draw() % static_cast<std::uint64_t>(precision));
    return min + (max - min) * (k / static_cast<float>(precision));
}

} // namespace br::game
