#pragma once
// PNG decoding and encoding through libspng, with limits so that a hostile picture cannot
// exhaust memory.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Pixels.h"

namespace qd {

/// How large a decoded picture may be. The decoder refuses anything beyond these from the header
/// alone, before it allocates the pixels, so a small file that inflates to gigabytes costs nothing.
struct PngLimits {
    int maxSide = 8192;
    long long maxPixels = 4096LL * 4096LL;
};

class Png {
public:
    static constexpr int kMaxSide = 8192;
    /// A picture may be long and thin up to kMaxSide, but never more pixels than this (64 MB RGBA).
    static constexpr long long kMaxPixels = 4096LL * 4096LL;
    /// Files larger than this are refused before they are read.
    static constexpr long long kMaxFileBytes = 64LL * 1024 * 1024;

    /// Decodes a PNG; nothing with the reason in `error` for a broken or oversized picture.
    static std::optional<Pixels> Decode(std::span<const std::uint8_t> bytes, std::string& error);
    /// The same under tighter `limits` (they cannot loosen the ones above).
    static std::optional<Pixels> Decode(std::span<const std::uint8_t> bytes, const PngLimits& limits,
                                        std::string& error);
    /// The first bytes of every PNG file.
    static bool LooksLike(const std::uint8_t* bytes, std::size_t size);

    /// Called once with the picture's size; false stops the read (the caller knows why).
    using Header = std::function<bool(int width, int height)>;
    /// Called for each decoded row: row `y` of the picture, whose pixels are those at x = xStart,
    /// xStart + xStep, ... of `rgba` (full width, RGBA). An interlaced picture comes in seven
    /// passes, each a sparse grid of rows and columns; a plain one in rows with xStart 0, xStep 1.
    using Row = std::function<void(int y, const std::uint8_t* rgba, int xStart, int xStep)>;
    /// Reads the PNG in `file` row by row: only a row or two of it is in memory at a time, so
    /// any size is read whose one row fits `maxRowPixels`. False with the reason in `error`
    /// (empty when `header` refused).
    static bool ReadRows(std::FILE* file, long long maxRowPixels, const Header& header, const Row& row,
                         std::string& error);
    static bool ReadRows(std::span<const std::uint8_t> bytes, long long maxRowPixels, const Header& header,
                         const Row& row, std::string& error);
    static std::optional<std::vector<std::uint8_t>> Encode(const Pixels& pixels, std::string& error);
    static std::optional<Pixels> LoadFile(const std::filesystem::path& file, std::string& error);
    static bool SaveFile(const std::filesystem::path& file, const Pixels& pixels, std::string& error);
};

}  // namespace qd
