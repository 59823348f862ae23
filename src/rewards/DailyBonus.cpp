#include "rewards/DailyBonus.h"

#include <cctype>

#include "content/Constants.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "engine/services/WallClock.h"

namespace qd {

bool DailyBonus::IsDay(const std::string& day) {
    if (day.size() != 10) return false;
    for (std::size_t i = 0; i < day.size(); ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? day[i] != '-' : !std::isdigit(static_cast<unsigned char>(day[i]))) return false;
    }
    return true;
}

bool DailyBonus::IsNewDay(const std::string& savedDay, const std::string& today) {
    // "YYYY-MM-DD" sorts as the calendar does. A clock set back finds a day before the saved one:
    // no bonus, and the saved day stays, so setting it forward again pays nothing twice.
    if (!IsDay(savedDay)) return true;
    return today > savedDay;
}

bool DailyBonus::IsDue() {
    if (!Prefs::HasKey(PrefKeys::LAST_BONUS_DAY)) return false;
    const std::string saved = Prefs::GetString(PrefKeys::LAST_BONUS_DAY);
    if (!IsDay(saved)) {
        Log::Error("DailyBonus: the saved day \"" + saved + "\" is not a day (YYYY-MM-DD); today counts as new");
    }
    return IsNewDay(saved, WallClock::Today());
}

void DailyBonus::WriteFirstDay() {
    if (!Prefs::HasKey(PrefKeys::LAST_BONUS_DAY)) MarkShown();
}

void DailyBonus::MarkShown() { Prefs::SetString(PrefKeys::LAST_BONUS_DAY, WallClock::Today()); }

}  // namespace qd
