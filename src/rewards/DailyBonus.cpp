/*
 * Compares the saved day with today as text, so any difference makes the bonus due, even a clock
 * set back, while a missing day never does.
 */
#include "rewards/DailyBonus.h"

#include "content/Constants.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/WallClock.h"

namespace qd {

bool DailyBonus::IsDue() {
    return Prefs::HasKey(PrefKeys::LAST_BONUS_DAY) && Prefs::GetString(PrefKeys::LAST_BONUS_DAY) != WallClock::Today();
}

void DailyBonus::WriteFirstDay() {
    if (!Prefs::HasKey(PrefKeys::LAST_BONUS_DAY)) MarkShown();
}

void DailyBonus::MarkShown() { Prefs::SetString(PrefKeys::LAST_BONUS_DAY, WallClock::Today()); }

}  // namespace qd
