#pragma once
// Scaling pictures down for keeping: a picked photo of any size becomes one whose longer side fits
// a maximum, its shape kept, filtered properly (stb_image_resize) so it does not alias.

#include <filesystem>
#include <optional>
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
    /// Reads the PNG `file` (under Png's limits) and fits it within `maxSide`.
    static std::optional<Pixels> LoadFile(const std::filesystem::path& file, int maxSide, std::string& error);
};

}  // namespace qd
