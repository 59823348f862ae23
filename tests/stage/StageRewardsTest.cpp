// Coins for playing: the first-try payout and the streak's bonuses as a table, and what a miss
// and a clear save.

#include <gtest/gtest.h>

#include "content/Constants.h"
#include "content/Informations.h"
#include "engine/services/PreferenceStore.h"
#include "stage/StageRewards.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

// Checks what a cleared stage pays, first as a plain calculation over a table and then through the
// saved records. ForClear gets the streak as an argument, while PayClear takes it from the
// preferences and writes streak, coins and counters back. A miss must be noted before the clear of
// the same stage to cost it the payout.
TEST(StageRewardsRule, AFirstTryClearPaysCoinsAndTheStreakPaysAtItsSteps) {
    const StageRewardRules rules;  // 3 coins; +10 at 5 in a row, +25 at 10, then at 20, 30, ...
    struct Case {
        bool firstTry;
        std::int32_t streakBefore;
        StageReward expected;
    };
    // Expected values are first try, coins, bonus and the new streak. A streak of 4 becomes 5 and
    // earns 10 extra, 14 becomes 15 and earns none, and -4 counts as 0, so it becomes 1.
    const Case cases[] = {
        {true, 0, {true, 3, 0, 1}},    {true, 3, {true, 3, 0, 4}},   {true, 4, {true, 3, 10, 5}},
        {true, 5, {true, 3, 0, 6}},    {true, 9, {true, 3, 25, 10}}, {true, 14, {true, 3, 0, 15}},
        {true, 19, {true, 3, 25, 20}}, {false, 9, {false, 0, 0, 0}}, {true, -4, {true, 3, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.firstTry ? "first try" : "missed") << " after " << c.streakBefore);
        const StageReward got = StageRewards::ForClear(c.firstTry, c.streakBefore, rules);
        EXPECT_EQ(got.firstTry, c.expected.firstTry);
        EXPECT_EQ(got.coins, c.expected.coins);
        EXPECT_EQ(got.bonus, c.expected.bonus);
        EXPECT_EQ(got.streak, c.expected.streak);
    }
    // A streak reaching 5 would earn a bonus under the default rules.
    StageRewardRules off{0, {}, {}};
    EXPECT_EQ(StageRewards::ForClear(true, 4, off).coins + StageRewards::ForClear(true, 4, off).bonus, 0)
        << "authored to nothing, it pays nothing";
}

class StageRewardsSaveTest : public testing::Test {
protected:
    ProcessState processState;
};

TEST_F(StageRewardsSaveTest, AMissEndsTheStreakAndItsStageClearsWithoutCoins) {
    Prefs::SetInt(PrefKeys::STREAK, 4);
    Prefs::SetInt(PrefKeys::BEST_STREAK, 7);
    StageRewards::NoteMiss(12);
    EXPECT_EQ(Informations::Record(PrefKeys::STREAK), 0) << "at the miss, not at the clear";
    const StageReward retried = StageRewards::PayClear(12, StageRewardRules{});
    EXPECT_FALSE(retried.firstTry);
    EXPECT_EQ(Informations::Coins(), 0);

    // Stage 13 has no miss of its own, so it pays 3 coins and restarts the streak at 1, below the
    // best of 7.
    const StageReward next = StageRewards::PayClear(13, StageRewardRules{});
    EXPECT_TRUE(next.firstTry) << "the miss belonged to the stage before";
    EXPECT_EQ(Informations::Coins(), 3);
    EXPECT_EQ(Informations::Record(PrefKeys::STREAK), 1);
    EXPECT_EQ(Informations::Record(PrefKeys::BEST_STREAK), 7);
    // The retried stage counts as a clear too, though not as a first-try one.
    EXPECT_EQ(Informations::Record(PrefKeys::CLEARS_COUNTED), 2);
    EXPECT_EQ(Informations::Record(PrefKeys::FIRST_TRY_CLEARS), 1);
    EXPECT_EQ(Informations::Record(PrefKeys::COINS_EARNED), 3);
}

TEST_F(StageRewardsSaveTest, ASavedStreakOutOfRangeReadsThroughTheGuard) {
    Prefs::SetInt(PrefKeys::STREAK, -50);
    EXPECT_EQ(StageRewards::PayClear(0, StageRewardRules{}).streak, 1);
    // Adding one to the largest 32-bit value would overflow, so the streak must be limited before
    // it grows.
    Prefs::SetInt(PrefKeys::STREAK, 2'147'483'647);
    EXPECT_EQ(StageRewards::PayClear(1, StageRewardRules{}).streak, Informations::kMaxRecord)
        << "no overflow past the record's top";
}

}  // namespace
}  // namespace qd
