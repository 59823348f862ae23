#pragma once
// Coins for playing: a played stage cleared at the first try (no wrong answer and no time-out on
// its quiz) pays a few coins and lengthens the streak of first-try clears; the streak pays a bonus
// when it reaches each authored step, and after the last step at every further multiple of it
// (5, 10, 20, 30, ... with the steps 5 and 10). A miss ends the streak at once. Review cards pay
// nothing and leave the streak alone.
//
// Everything is written by the caller's transaction (the stage clear commits the next stage
// index with it), so a kill pays a clear once or not at all.

#include <cstdint>
#include <vector>

namespace qd {

struct StageRewardRules {
    std::int32_t firstTryCoins = 3;
    /// Streak lengths that pay a bonus, ascending, and the bonus of each (same length).
    std::vector<std::int32_t> streakSteps{5, 10};
    std::vector<std::int32_t> streakBonusCoins{10, 25};
};

struct StageReward {
    bool firstTry = false;
    std::int32_t coins = 0;   ///< the first-try coins
    std::int32_t bonus = 0;   ///< the streak bonus, 0 when this clear reaches no step
    std::int32_t streak = 0;  ///< the streak after this clear
};

struct StageRewards {
    StageRewards() = delete;

    /// The pure rule: what a clear pays after `streakBefore` first-try clears in a row.
    static StageReward ForClear(bool firstTry, std::int32_t streakBefore, const StageRewardRules& rules);
    /// The bonus a streak of `streak` pays on reaching it (0: none).
    static std::int32_t BonusAt(std::int32_t streak, const StageRewardRules& rules);

    /// The played stage `stageIndex` was missed: its clear will not be a first-try one and the
    /// streak ends. Saved at once, in one transaction.
    static void NoteMiss(std::int32_t stageIndex);
    /// Pays the clear of the played stage `stageIndex` and updates the record; call inside the
    /// transaction that advances the stage index.
    static StageReward PayClear(std::int32_t stageIndex, const StageRewardRules& rules);
};

}  // namespace qd
