#pragma once
// The player's name as labels show it: the stored "MyName" exactly as typed (an empty name
// included), or the word "Guest" of the current language while none is stored.

#include <cstdint>
#include <string>

namespace qd {

class TextLabel;

struct SavedName {
    SavedName() = delete;

    static std::string Shown();
    /// Writes Shown() into `label` when the language or the stored name may have changed since
    /// `version` (the Localization version it was last shown for); updates `version`.
    static void Refresh(TextLabel& label, std::uint64_t& version);
};

}  // namespace qd
