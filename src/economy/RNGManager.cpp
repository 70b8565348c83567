/*
 * Turns draws from one seeded generator into weighted picks and chance rolls. Creation settles the
 * seed and restarts the generator, so rolls made before it would use the default state. Since the
 * rolls share that generator, adding, removing or reordering a call changes the results of those
 * after it.
 */
#include "economy/RNGManager.h"

#include "platform/core/Logger.h"

#include <cstdio>
#include <string>

namespace br::game {

void RNGManager::Describe(TypeBuilder<RNGManager>& t) {
    t.Field("randomizeSeed", &RNGManager::randomizeSeed);
    t.Field("seed", &RNGManager::seed);
}

void RNGManager::OnCreate() {
    MonoSingleton<RNGManager>::OnCreate();
    if (randomizeSeed) seed = world().random().Range(1, 999'999);
    // Sign-extended on purpose: a negative authored seed is a valid, very large state.
    rng = XORShiftRandomizer(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed)));
}

// Draws a point in the summed weights and walks the table, subtracting each weight it passes. For
// {2, 3, 5} a draw of 6 becomes 4, then 1, which is below 5, so index 2 is chosen.
int RNGManager::RollForWeights(const std::vector<float>& weights) {
    if (weights.empty()) return -1;
    if (weights.size() == 1) return 0;
    float sum = 0.0f;
    for (float w : weights) sum += w;
    float v = rng.Next(0.0f, sum);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (v < weights[i]) return static_cast<int>(i);
        v -= weights[i];
    }
    // Reached when the weights are all zero, since 0 < 0 fails, or when float rounding leaves v at
    // or above the last weight.
    return -1;
}

int RNGManager::RollForWeights(const std::vector<int>& weights) {
    std::vector<float> asFloats(weights.begin(), weights.end());
    return RollForWeights(asFloats);
}

bool RNGManager::Roll100(float value) { return rng.Next(0.0f, 100.0f) < value; }

bool RNGManager::Roll(float value, float min, float max) {
    // Returns before drawing, so a reversed range does not advance the sequence.
    if (min > max) return false;
    return rng.Next(min, max) < value;
}

bool RNGManager::Roll1(float value) { return rng.Next(0.0f, 1.0f) < value; }

// Uses the live generator, so a call advances the sequence by 100,000 draws and shifts later
// rolls.
void RNGManager::RollForWeights_Test() {
    constexpr int kRolls = 100'000;
    std::vector<int> weights(static_cast<std::size_t>(world().random().Range(2, 8)));
    for (int& w : weights) w = world().random().Range(0, 100);
    int total = 0;
    for (int w : weights) total += w;
    std::vector<int> hits(weights.size(), 0);
    for (int i = 0; i < kRolls; ++i) {
        const int chosen = RollForWeights(weights);
        if (chosen >= 0) ++hits[static_cast<std::size_t>(chosen)];
    }
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const double expected = total > 0 ? 100.0 * weights[i] / total : 0.0;
        const double measured = 100.0 * hits[i] / kRolls;
        char line[128];
        std::snprintf(line, sizeof line, "Expected percentage:   %.4f | Calcualted percentage: %.4f", expected, measured);
        Logger::Log(line, LogLevel::Info);
    }
}

} // namespace br::game
