/*
 * Draws numbers from one shared engine, seeded from the system on first use; Seed restarts its
 * sequence.
 */
#include "engine/core/Random.h"

#include <random>

namespace qd {
namespace {

std::mt19937_64& Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

}  // namespace

void Random::Seed(std::uint64_t seed) { Engine().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Both bounds are inclusive here, hence the minus one.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(Engine());
}

float Random::Value() {
    std::uniform_real_distribution<float> dist(0.0f, 1.0f);
    float v = dist(Engine());
    // Rounding to float can yield 1.0, so that becomes 0 to keep the result below 1.
    return v < 1.0f ? v : 0.0f;
}

}  // namespace qd
