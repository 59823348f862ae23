#pragma once
// The once-a-day rule of the coin reward panel: due when the last local calendar day it was shown
// (saved under LastBonusDay) is not today on the wall clock. The first day of a fresh install
// counts as shown.

#include <string>

namespace qd {

struct DailyBonus {
    DailyBonus() = delete;

    /// True when the panel has not been shown today (and a first day is saved).
    static bool IsDue();
    /// Saves today as the first day when no day is saved: a fresh install has no bonus (and no
    /// advert) before its first game. Written with the menu's other defaults at its start.
    static void WriteFirstDay();
    /// Saves today as the day it was shown.
    static void MarkShown();
};

}  // namespace qd
