/*
 * Turns elapsed wall-clock time into hearts. Update reads the saved amount and due moment, passes
 * them with the current time to Settle, which touches no storage, and writes back only when the
 * result differs. SecondsToNext reads the same saved due moment but settles nothing, so a moment
 * already passed reads as 0 until the next Update.
 */
#include "hearts/HeartClock.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "content/Constants.h"
#include "content/Informations.h"
#include "engine/services/PreferenceBatch.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/WallClock.h"

namespace qd {

HeartClock::State HeartClock::Settle(std::int32_t hearts, std::int64_t due, std::int64_t now, std::int64_t interval,
                                     std::int32_t upTo) {
    State state{hearts, due, 0};
    if (interval <= 0 || hearts >= upTo) {
        state.due = 0;
        return state;
    }
    // No heart on its way yet (one was just spent), or a clock set back past a whole wait: the
    // wait starts now, and nothing is given for time that was never waited.
    if (due <= 0 || due > now + interval) {
        state.due = now + interval;
        return state;
    }
    if (now < due) return state;
    // The 1 is the heart due at `due` itself; the division adds one per whole interval since. With
    // due 1000, interval 600 and now 2300, owed is 1 + 1300 / 600 = 3.
    const std::int64_t owed = 1 + (now - due) / interval;
    const std::int32_t room = upTo - hearts;
    state.given = static_cast<std::int32_t>(std::min<std::int64_t>(owed, room));
    state.hearts += state.given;
    // Counted from the old due, not from now, so the part of a wait already served is kept: the
    // same numbers give 1000 + 3 * 600 = 2800, only 500 s away.
    state.due = state.hearts >= upTo ? 0 : due + owed * interval;
    return state;
}

std::int64_t HeartClock::SavedDue() {
    const std::int32_t offset =
        Informations::Guarded(PrefKeys::HEART_DUE, 0, 0, std::numeric_limits<std::int32_t>::max());
    return offset > 0 ? kEpoch + offset : 0;
}

std::int32_t HeartClock::Update(std::int64_t interval, std::int32_t upTo) {
    // A clock before 2020 is wrong; it counts as 2020, so the saved offset stays positive.
    const std::int64_t now = std::max(WallClock::Get().Now(), kEpoch);
    const std::int32_t hearts = Informations::HeartAmount();
    const std::int64_t due = SavedDue();
    const State settled = Settle(hearts, due, now, interval, upTo);
    if (settled.hearts == hearts && settled.due == due) return 0;
    const std::int64_t offset = settled.due > 0 ? settled.due - kEpoch : 0;
    PreferenceBatch batch;
    if (settled.given > 0) Informations::SetHeartAmount(settled.hearts);
    Prefs::SetInt(PrefKeys::HEART_DUE, static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                           offset, 0, std::numeric_limits<std::int32_t>::max())));
    batch.Commit();
    return settled.given;
}

std::int64_t HeartClock::SecondsToNext() {
    const std::int64_t due = SavedDue();
    if (due <= 0) return -1;
    return std::max<std::int64_t>(0, due - WallClock::Get().Now());
}

const char* HeartClock::FormatWait(std::int64_t seconds, char (&out)[16]) {
    // The cap of 359999 s prints as 99:59:59, which fits `out`; a negative wait prints as 00:00.
    seconds = std::clamp<std::int64_t>(seconds, 0, 99 * 3600 + 3599);
    const long long h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (h > 0) {
        std::snprintf(out, sizeof out, "%lld:%02lld:%02lld", h, m, s);
    } else {
        std::snprintf(out, sizeof out, "%02lld:%02lld", m, s);
    }
    return out;
}

}  // namespace qd
