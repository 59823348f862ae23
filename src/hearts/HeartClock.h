#pragma once
// Hearts that come back with time: while the player has fewer than a set number of hearts, one
// comes back each interval, counted on the wall clock, so also while the game is closed.
//
// What is saved is the moment the next heart is due (PrefKeys::HEART_DUE), not a countdown: a
// kill, a closed game or a day away lose nothing, and the hearts and the new due moment are
// written in one transaction, so a kill pays a heart once or not at all. A clock set back gives
// nothing (the wait starts again, at most one interval long); a clock set forward gives at most
// up to the set number, as a long absence would. Hearts above the number (bought, won) are kept
// and stop the clock.

#include <cstdint>

namespace qd {

struct HeartClock {
    HeartClock() = delete;

    /// The saved due moment counts seconds from 2020-01-01 00:00 UTC, so that it fits the
    /// guarded 32-bit saved numbers until 2088. 0: no heart on its way.
    static constexpr std::int64_t kEpoch = 1'577'836'800;

    struct State {
        std::int32_t hearts = 0;
        /// Seconds since 1970 when the next heart comes back; 0 when none is on its way.
        std::int64_t due = 0;
        /// Hearts this settling gave back.
        std::int32_t given = 0;
    };

    /// The pure rule: `hearts` and the saved `due` settled at `now`, one heart per `interval`
    /// seconds up to `upTo`. An interval of 0 or less switches the refill off.
    static State Settle(std::int32_t hearts, std::int64_t due, std::int64_t now, std::int64_t interval,
                        std::int32_t upTo);

    /// Settles the saved hearts against the wall clock and saves what changed in one batch;
    /// the hearts given back.
    static std::int32_t Update(std::int64_t interval, std::int32_t upTo);

    /// The saved due moment (seconds since 1970), 0 when none; read through the saved-value guard.
    static std::int64_t SavedDue();
    /// Seconds from the wall clock's now to the next heart, or -1 when none is on its way.
    static std::int64_t SecondsToNext();
    /// "mm:ss" (or "h:mm:ss" from an hour) for a wait of `seconds`.
    static const char* FormatWait(std::int64_t seconds, char (&out)[16]);
};

}  // namespace qd
