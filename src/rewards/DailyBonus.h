#pragma once
// The once-a-day rule of the coin reward panel: due when today, on the wall clock's local
// calendar, comes after the last day it was shown (saved under LastBonusDay). A clock set back
// pays nothing and leaves the saved day as it is. The first day of a fresh install counts as
// shown.

#include <string>

namespace qd {

struct DailyBonus {
    DailyBonus() = delete;

    /// True when today comes after the saved day (and a first day is saved).
    static bool IsDue();
    /// Whether `today` is a new day after `savedDay` (both "YYYY-MM-DD"); a saved text that is
    /// not a day (a damaged save) lets today count as new, once.
    static bool IsNewDay(const std::string& savedDay, const std::string& today);
    static bool IsDay(const std::string& day);
    /// Saves today as the first day when no day is saved: a fresh install has no bonus (and no
    /// advert) before its first game. Written with the menu's other defaults at its start.
    static void WriteFirstDay();
    /// Saves today as the day it was shown.
    static void MarkShown();
};

}  // namespace qd
