/*
 * Works out and records what clearing a stage pays. ForClear and BonusAt only calculate; NoteMiss
 * and PayClear write the records and are linked by the stored missed stage, which NoteMiss sets
 * and PayClear reads to tell a first try, then clears. NoteMiss commits a batch of its own, while
 * PayClear leaves that to its caller.
 */
#include "stage/StageRewards.h"

#include <algorithm>

#include "content/Constants.h"
#include "content/Informations.h"
#include "engine/services/PreferenceBatch.h"
#include "engine/services/PreferenceStore.h"

namespace qd {

std::int32_t StageRewards::BonusAt(std::int32_t streak, const StageRewardRules& rules) {
    const std::size_t count = std::min(rules.streakSteps.size(), rules.streakBonusCoins.size());
    if (streak <= 0 || count == 0) return 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (streak == rules.streakSteps[i]) return std::max(0, rules.streakBonusCoins[i]);
    }
    const std::int32_t last = rules.streakSteps[count - 1];
    // With steps 5 and 10, a streak of 20 pays the last bonus again and 15 pays nothing; last > 0
    // keeps the remainder from dividing by zero.
    if (last > 0 && streak > last && streak % last == 0) return std::max(0, rules.streakBonusCoins[count - 1]);
    return 0;
}

StageReward StageRewards::ForClear(bool firstTry, std::int32_t streakBefore, const StageRewardRules& rules) {
    StageReward reward;
    reward.firstTry = firstTry;
    if (!firstTry) return reward;
    // Capped one below the limit before 1 is added, so the result stays within 1 to kMaxRecord; a
    // stored -2 gives 1.
    reward.streak = std::min(std::max(streakBefore, 0), Informations::kMaxRecord - 1) + 1;
    reward.coins = std::max(0, rules.firstTryCoins);
    reward.bonus = BonusAt(reward.streak, rules);
    return reward;
}

void StageRewards::NoteMiss(std::int32_t stageIndex) {
    PreferenceBatch batch;
    // Stored one higher, so that 0 can mean no missed stage; stage 0 is kept as 1.
    Prefs::SetInt(PrefKeys::MISSED_STAGE, stageIndex + 1);
    Informations::SetRecord(PrefKeys::STREAK, 0);
    batch.Commit();
}

StageReward StageRewards::PayClear(std::int32_t stageIndex, const StageRewardRules& rules) {
    const bool firstTry =
        Informations::Guarded(PrefKeys::MISSED_STAGE, 0, 0, Informations::kMaxStageIndex + 1) != stageIndex + 1;
    // Worked out before the writes below, which replace the old streak and the missed stage. After
    // a miss the reward is all zeros, so the streak is saved as 0.
    const StageReward reward = ForClear(firstTry, Informations::Record(PrefKeys::STREAK), rules);
    Prefs::SetInt(PrefKeys::MISSED_STAGE, 0);
    Informations::SetRecord(PrefKeys::STREAK, reward.streak);
    Informations::SetRecord(PrefKeys::BEST_STREAK,
                            std::max(Informations::Record(PrefKeys::BEST_STREAK), reward.streak));
    Informations::SetRecord(PrefKeys::CLEARS_COUNTED, Informations::Record(PrefKeys::CLEARS_COUNTED) + 1);
    if (firstTry) {
        Informations::SetRecord(PrefKeys::FIRST_TRY_CLEARS, Informations::Record(PrefKeys::FIRST_TRY_CLEARS) + 1);
    }
    if (reward.coins + reward.bonus > 0) Informations::AddCoins(reward.coins + reward.bonus);
    return reward;
}

}  // namespace qd
