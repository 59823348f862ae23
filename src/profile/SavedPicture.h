#pragma once
// The profile picture as the preference store keeps it: a PNG in standard Base64 under "PicPath",
// its size under "PicWidth" and "PicHeight". Reading it back is strict and bounded: text that is
// not Base64, bytes that are not a PNG, or a PNG beyond the limits below is refused with the
// reason, and whatever the player sees stays as it was.

#include <memory>
#include <string>

#include "engine/render/Png.h"

namespace qd {

struct SavedPicture {
    SavedPicture() = delete;

    /// Gallery picks are kept within this many pixels a side.
    static constexpr int kGallerySide = 256;
    /// A stored picture larger than this a side is not one the game wrote: it is refused.
    static constexpr int kMaxStoredSide = 1024;
    /// Base64 of a PNG of kMaxStoredSide squared can be no longer than this in practice; longer
    /// text is refused before it is decoded.
    static constexpr std::size_t kMaxStoredText = 8u * 1024 * 1024;

    /// The stored picture: null with `error` empty when none is stored, null with the reason in
    /// `error` when the stored one cannot be used.
    static std::shared_ptr<const Pixels> Load(std::string& error, std::size_t* pngBytes = nullptr);
    /// Encodes `pixels` as PNG and Base64 and stores them with their size; false with the reason.
    static bool Save(const Pixels& pixels, std::string& error);
};

}  // namespace qd
