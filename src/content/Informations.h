#pragma once
// Accessors over the saved progress. Every call reads or writes the preference store at once;
// nothing is cached, so a write anywhere is seen by the next read everywhere.

#include <cstdint>

namespace qd {

struct Informations {
    Informations() = delete;

    /// The stage to play next, counted from 0; equal to the number of cleared stages. Default 0.
    static std::int32_t StageIndex();
    static void SetStageIndex(std::int32_t value);

    /// The player's hearts. Default 3: only an absent key reads as 3, a stored 0 stays 0.
    static std::int32_t HeartAmount();
    static void SetHeartAmount(std::int32_t value);

    /// Whether the background music may play: true exactly when the stored value is 1 (default 1).
    static bool IsPlayBGM();
    static void SetIsPlayBGM(bool value);

    /// Whether decorative effects (pulse rings, twinkles, bursts, spinners) play: false exactly
    /// when the stored graphics choice is 0 (default 1). Cards, banners and countdowns ignore it.
    static bool DecorativeEffects();
};

}  // namespace qd
