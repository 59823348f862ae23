#pragma once
// What the game tells a screen reader as it happens (engine/services/Announcer), in the player's
// language: payouts, a judged answer, the seconds left.

#include <string>
#include <string_view>

#include "content/WordIDs.h"

namespace qd {

/// The word `word` in the current language with "{0}" replaced by `amount`.
std::string WordWithAmount(WordIDs word, int amount);
/// "12 coins won", "1 hearts won": a payout of `amount` (nothing for 0 or less).
void AnnounceCoins(int amount);
void AnnounceHearts(int amount);
/// "Right!" or "Wrong.", then the quiz's explanation when it has one.
void AnnounceVerdict(bool right, std::string_view explanation);
/// "10 seconds left".
void AnnounceSecondsLeft(int seconds);

}  // namespace qd
