#pragma once
// Scaling pictures down for keeping: a picked photo of any size becomes one whose longer side fits
// a maximum, its shape kept, filtered properly (stb_image_resize) so it does not alias.
//
// A picked file is read as it is decoded, row by row (PNG) or shrunk while decoding (JPEG), into
// an area average at the kept size: a 48-megapixel photo costs a few megabytes, not hundreds.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "engine/render/Png.h"

namespace qd {

class PictureScale {
public:
    /// The size `width` x `height` becomes when no side may exceed `maxSide`: unchanged when it
    /// already fits, else scaled by one factor (each side rounded, at least 1).
    static void FitSize(int width, int height, int maxSide, int& outWidth, int& outHeight);
    /// `pixels` scaled down so that no side exceeds `maxSide` (a copy when it already fits).
    /// Nothing, with the reason, for a malformed picture or a `maxSide` below 1.
    static std::optional<Pixels> FitWithin(const Pixels& pixels, int maxSide, std::string& error);
    /// Why a file gave no picture, for words the player can read.
    enum class Failure { NONE, UNREADABLE, NOT_A_PICTURE, DAMAGED, TOO_LARGE };
    struct Limits {
        /// The widest row a decoder may hold (64 MB of RGBA).
        long long maxRowPixels = 1LL << 24;
        /// The most pixels a file may have; far beyond any camera, it only stops a file that would
        /// take minutes to decode.
        long long maxPixels = 1LL << 32;
    };
    /// Reads the PNG or JPEG `file` and fits it within `maxSide`, in bounded memory. Nothing with
    /// the reason in `error` and its kind in `failure`.
    static std::optional<Pixels> LoadFile(const std::filesystem::path& file, int maxSide, std::string& error,
                                          Failure* failure = nullptr);
    static std::optional<Pixels> LoadFile(const std::filesystem::path& file, int maxSide, const Limits& limits,
                                          std::string& error, Failure* failure = nullptr);
    /// The same over a file's bytes in memory.
    static std::optional<Pixels> LoadBytes(std::span<const std::uint8_t> bytes, int maxSide, const Limits& limits,
                                           std::string& error, Failure* failure = nullptr);
};

}  // namespace qd
