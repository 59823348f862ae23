#pragma once
// Random integers for the game (random picks, weighted draws). Seedable so that tests and the
// automation driver replay the same choices.

#include <cstdint>

namespace qd {

class Random {
public:
    /// Restarts the sequence; the same seed gives the same numbers.
    static void Seed(std::uint64_t seed);
    /// A uniformly chosen integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// A float in [0, 1).
    static float Value();
};

}  // namespace qd
