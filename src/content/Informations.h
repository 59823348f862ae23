#pragma once
// Accessors over the saved progress. Every call reads or writes the preference store at once;
// nothing is cached, so a write anywhere is seen by the next read everywhere.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qd {

struct Informations {
    Informations() = delete;

    /// The most hearts a save may hold (three digits keep the heart pill its size), and coins.
    static constexpr std::int32_t kMaxHearts = 999;
    static constexpr std::int32_t kMaxCoins = 9'999'999;
    /// The highest stage index kept when no quiz table is loaded to say how many stages there are.
    static constexpr std::int32_t kMaxStageIndex = 1'000'000;

    /// The lucky spin's full wait, in seconds: a saved wait lies within 0 and this.
    static constexpr float kMaxSpinWait = 1800.0f;
    /// The most code points a saved name keeps: the name entry's own limit.
    static constexpr std::size_t kMaxNameLength = 24;

    /// The one guard saved numbers are read through: a stored value outside [low, high] (a save
    /// edited by hand, or damaged) reads as the nearer end, so nothing shows it or counts on from
    /// it. An absent key reads as `defaultValue`.
    static std::int32_t Guarded(const char* key, std::int32_t defaultValue, std::int32_t low, std::int32_t high);

    /// The stage to play next, counted from 0; equal to the number of cleared stages. Default 0.
    /// Within 0 and the loaded quiz table's stage count.
    static std::int32_t StageIndex();
    static void SetStageIndex(std::int32_t value);

    /// The player's hearts. Default 3: only an absent key reads as 3, a stored 0 stays 0. Within
    /// 0 and kMaxHearts, read and written.
    static std::int32_t HeartAmount();
    static void SetHeartAmount(std::int32_t value);
    /// Adds `delta` (negative takes away) within 0 and kMaxHearts, without overflow; the new amount.
    static std::int32_t AddHearts(std::int32_t delta);

    /// The player's coins. Default 0. Within 0 and kMaxCoins, read and written, so no payout can
    /// overflow the counter.
    static std::int32_t Coins();
    static void SetCoins(std::int32_t value);
    /// Adds `delta` (negative takes away) within 0 and kMaxCoins, without overflow; the new balance.
    static std::int32_t AddCoins(std::int32_t delta);

    /// The saved wait of the lucky spin (default 0), within 0 and kMaxSpinWait; a NaN reads as 0.
    static float SpinWait();

    /// The guard saved texts are read through, before anything lays them out: a stored text
    /// longer than `maxCodePoints` (a save edited by hand, or damaged) reads cut to that many,
    /// never inside a character. An absent key reads as `defaultValue`.
    static std::string GuardedText(const char* key, std::size_t maxCodePoints, std::string_view defaultValue = {});
    /// The player's name, within kMaxNameLength; absent while none is stored.
    static std::optional<std::string> PlayerName();

    /// The player's record, each within 0 and kMaxRecord (default 0). CoinsEarned grows with
    /// every positive AddCoins, in the caller's transaction.
    static constexpr std::int32_t kMaxRecord = 2'000'000'000;
    static std::int32_t Record(const char* key);
    static void SetRecord(const char* key, std::int32_t value);

    /// Whether the background music may play: true exactly when the stored value is 1 (default 1).
    static bool IsPlayBGM();
    static void SetIsPlayBGM(bool value);

    /// Whether decorative effects (pulse rings, twinkles, bursts, spinners) play: false exactly
    /// when the stored graphics choice is 0 (default 1). Cards, banners and countdowns ignore it.
    static bool DecorativeEffects();
    /// Whether sound effects sound (every sound but the music): false exactly when the stored sound
    /// choice is 0 (default 1). A value the settings never write reads as the default, as the
    /// settings popup shows it.
    static bool SoundEffects();
    /// Whether the player asked for more time to answer: the stage's countdown then runs at half
    /// its pace. True exactly when the stored value, read through the guard, is 1 (default 0).
    static bool MoreTime();
    /// Whether a wrong answer vibrates: false exactly when the stored choice is 0 (default 1),
    /// read the same way.
    static bool Vibration();
};

}  // namespace qd
