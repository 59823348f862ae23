// Seeded random integers replay the same choices, and stay inside their range.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Random.h"

namespace qd {
namespace {

// Draws integers and floats from the shared generator, reseeding it to compare two runs and
// checking that the results stay inside half-open ranges.
TEST(RandomTest, TheSameSeedReplaysTheSameChoicesWithinTheRange) {
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 200; ++i) v.push_back(Random::Range(0, 3));
        return v;
    };
    Random::Seed(42);
    std::vector<int> first = draw();
    Random::Seed(42);
    EXPECT_EQ(draw(), first);
    // The set drops duplicates, so comparing it checks both bounds and that each value occurs
    // among the 200 draws.
    std::set<int> seen(first.begin(), first.end());
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2})) << "every value of [0, 3) comes up, nothing outside it";
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its minimum";
    for (int i = 0; i < 100; ++i) {
        float f = Random::Value();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
    }
}

}  // namespace
}  // namespace qd
