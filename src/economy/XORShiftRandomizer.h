#pragma once
// The seeded generator behind the weighted rolls: a 64-bit xorshift step plus an additive (Weyl)
// counter, whose sum is the raw output. It is deliberately separate from the world's random
// source: a level with a fixed seed replays the same loot and stall choices whatever else drew.
//
// Bit-exact by contract (tests pin the sequences):
//   draw:      x ^= x << 21; x ^= x >> 35; x ^= x << 4; seed = x;
//              increment += 123456789123456789; raw = seed + increment   (all modulo 2^64)
//   integers:  Next(min, max) = min + raw % (max - min), in [min, max); a range below 1 returns
//              max without drawing. Next(max) likewise from 0.
//   floats:    Next(min, max) = min + (max - min) * float(raw % 10'000'000) / 1e7, always draws.
#include <cstdint>

namespace br::game {

class XORShiftRandomizer {
public:
    static constexpr std::uint64_t kIncrementStep = 123456789123456789ULL;
    static constexpr std::int32_t kPrecision = 10'000'000;

    /// 0 becomes 1: a xorshift state of 0 would stay 0 forever.
    explicit XORShiftRandomizer(std::uint64_t seed);

    /// Restarts from `seed` (0 becomes 1); the counter restarts from the same value.
    void SetSeed(std::uint64_t seed);
    /// The current state word, which every draw advances (not the value first given).
    std::uint64_t GetSeed() const { return seed; }

    /// A whole number in [min, max); max, without a draw, when max - min < 1 (32-bit wrapping).
    std::int32_t Next(std::int32_t min, std::int32_t max);
    /// A whole number in [0, max); max, without a draw, when max < 1.
    std::int32_t Next(std::int32_t max);
    /// min + (max - min) * k / 10,000,000 for a drawn k in [0, 9,999,999]; in [min, max) when
    /// min < max, in (max, min] when they are swapped.
    float Next(float min, float max);
    float Next(float max) { return Next(0.0f, max); }

    std::uint64_t seed;      ///< the state word
    std::uint64_t increment; ///< the additive counter
    std::int32_t precision;  ///< steps of a float draw, fixed at kPrecision

private:
    std::uint64_t Draw();
};

} // namespace br::game
