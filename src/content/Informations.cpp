/*
 * Keeps the player's amounts, records and choices in Prefs and corrects bad values on the way.
 * Integer amounts are clamped when read as well as when written, so a damaged number may stay in
 * the store until the next write but is not passed on to callers. AddHearts and AddCoins build on
 * this: a guarded read, a sum through Moved, then the clamping setter.
 */
#include "content/Informations.h"

#include <algorithm>

#include "content/CSVReader.h"
#include "content/Constants.h"
#include "engine/core/Utf8.h"
#include "engine/services/Prefs.h"

namespace qd {

// std::clamp is undefined when its upper bound lies below the lower one, so `high` is raised to
// `low` first: a range of 0 to -1 reads as 0.
std::int32_t Informations::Guarded(const char* key, std::int32_t defaultValue, std::int32_t low, std::int32_t high) {
    return std::clamp(Prefs::GetInt(key, defaultValue), low, std::max(low, high));
}

namespace {

std::int32_t StageLimit() {
    return CSVReader::instance ? CSVReader::instance->TotalStage() : Informations::kMaxStageIndex;
}

}  // namespace

std::int32_t Informations::StageIndex() { return Guarded(Constants::CurrentStageIndexKey, 0, 0, StageLimit()); }
// The write is bounded by kMaxStageIndex and not by the loaded table: an index of 50 is stored as
// 50, and reads as 40 while the table's limit is 40.
void Informations::SetStageIndex(std::int32_t value) {
    Prefs::SetInt(Constants::CurrentStageIndexKey, std::clamp(value, 0, kMaxStageIndex));
}

std::int32_t Informations::HeartAmount() { return Guarded(Constants::CurrentHeartAmountKey, 3, 0, kMaxHearts); }
void Informations::SetHeartAmount(std::int32_t value) {
    Prefs::SetInt(Constants::CurrentHeartAmountKey, std::clamp(value, 0, kMaxHearts));
}

namespace {

// A saved amount moved by `delta`, kept inside [0, high]: the sum is taken in 64 bits, so an
// authored amount as large as an int cannot wrap it.
std::int32_t Moved(std::int32_t amount, std::int32_t delta, std::int32_t high) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(amount) + delta, 0, static_cast<std::int64_t>(high)));
}

}  // namespace

std::int32_t Informations::AddHearts(std::int32_t delta) {
    const std::int32_t hearts = Moved(HeartAmount(), delta, kMaxHearts);
    SetHeartAmount(hearts);
    return hearts;
}

std::int32_t Informations::Coins() { return Guarded(PrefKeys::QUIZ_CASH, 0, 0, kMaxCoins); }
void Informations::SetCoins(std::int32_t value) { Prefs::SetInt(PrefKeys::QUIZ_CASH, std::clamp(value, 0, kMaxCoins)); }

std::int32_t Informations::AddCoins(std::int32_t delta) {
    const std::int32_t before = Coins();
    const std::int32_t coins = Moved(before, delta, kMaxCoins);
    SetCoins(coins);
    // The record grows by what the balance really gained after the cap: 50 added to 9,999,990
    // gives 9,999,999 and a record 9 higher. Spending leaves it alone.
    if (coins > before)
        SetRecord(PrefKeys::COINS_EARNED, Moved(Record(PrefKeys::COINS_EARNED), coins - before, kMaxRecord));
    return coins;
}

float Informations::SpinWait() {
    const float wait = Prefs::GetFloat(PrefKeys::SPIN_TIME);
    // A NaN fails this comparison, so it takes the 0 branch together with negative waits.
    return wait > 0.0f ? std::min(wait, kMaxSpinWait) : 0.0f;
}

std::string Informations::GuardedText(const char* key, std::size_t maxCodePoints, std::string_view defaultValue) {
    std::string text = Prefs::GetString(key, defaultValue);
    // Cut between two characters, so a name never ends in half an emoji or a bare letter whose
    // mark was cut off.
    text.resize(utf8::CharacterCut(text, utf8::CodePointOffset(text, maxCodePoints)));
    return text;
}

std::optional<std::string> Informations::PlayerName() {
    if (!Prefs::HasKey(PrefKeys::MY_NAME)) return std::nullopt;
    return GuardedText(PrefKeys::MY_NAME, kMaxNameLength);
}

std::int32_t Informations::Record(const char* key) { return Guarded(key, 0, 0, kMaxRecord); }
void Informations::SetRecord(const char* key, std::int32_t value) {
    Prefs::SetInt(key, std::clamp(value, 0, kMaxRecord));
}

bool Informations::IsPlayBGM() { return Prefs::GetInt(Constants::IsPlayBGMKey, 1) == 1; }
void Informations::SetIsPlayBGM(bool value) { Prefs::SetInt(Constants::IsPlayBGMKey, value ? 1 : 0); }

bool Informations::DecorativeEffects() { return Prefs::GetInt(PrefKeys::GRAPHICS, 1) != 0; }

// A stored 5 is clamped to 1 and reads as true; a stored -3 becomes 0 and reads as false.
bool Informations::MoreTime() { return Guarded(PrefKeys::MORE_TIME, 0, 0, 1) == 1; }

bool Informations::SoundEffects() { return Prefs::GetInt(PrefKeys::PLAY_SOUND, 1) != 0; }

bool Informations::Vibration() { return Prefs::GetInt(PrefKeys::VIBRATION, 1) != 0; }

}  // namespace qd
