/*
 * Turns localized words into sentences and hands them to Announcer. Payouts and the countdown get
 * their number through WordWithAmount, while the verdict joins a word, a mark and any explanation.
 */
#include "content/Announcements.h"

#include "engine/services/Announcer.h"
#include "engine/services/Localization.h"

namespace qd {

std::string WordWithAmount(WordIDs word, int amount) {
    std::string text = Localization::Text(static_cast<int>(word));
    // Replaces only the first "{0}", 3 being its length; a text without one comes back unchanged,
    // without the amount.
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(amount));
    return text;
}

void AnnounceCoins(int amount) {
    if (amount > 0) Announcer::Say(WordWithAmount(WordIDs::coinswon, amount));
}

void AnnounceHearts(int amount) {
    if (amount > 0) Announcer::Say(WordWithAmount(WordIDs::heartswon, amount));
}

void AnnounceVerdict(bool right, std::string_view explanation) {
    std::string text = Localization::Text(static_cast<int>(right ? WordIDs::right : WordIDs::wrong));
    text += right ? "!" : ".";
    if (!explanation.empty()) text += " " + std::string(explanation);
    Announcer::Say(std::move(text));
}

void AnnounceSecondsLeft(int seconds) { Announcer::Say(WordWithAmount(WordIDs::secondsleft, seconds)); }

}  // namespace qd
