#pragma once
// The once-a-day rule of the coin reward panel: due when the last local calendar day it was shown
// (saved under LastBonusDay) is not today on the wall clock. The first day of a fresh install
// counts as shown.

#include <string>

namespace qd {

struct DailyBonus {
    DailyBonus() = delete;

    /// True when the panel has not been shown today. A fresh install records its first day
    /// without a bonus: no advert before the first game.
    static bool IsDue();
    /// Saves today as the day it was shown.
    static void MarkShown();
};

}  // namespace qd
