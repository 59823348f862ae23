/*
 * Shrinks RGBA pictures so that neither side exceeds a given maximum, keeping their proportions. A
 * picture already in memory goes through stb's resizer in one call. An encoded PNG or JPEG, from a
 * file or from bytes, is decoded row by row, and each row is added at once to an area average of
 * the final size, so the full decoded picture is never held here. The decoder reports the size
 * through a header callback, which checks the limits and prepares the average before rows arrive.
 * Both routes take their output size from the same calculation.
 */
#include "engine/render/PictureScale.h"

#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/render/Jpeg.h"

namespace qd {

// Both sides are multiplied by maxSide over the longer side: 4000x3000 with maxSide 1000 gives
// 1000x750. The lower clamp keeps a thin picture from vanishing: 5000x2 with maxSide 100 would
// round to a height of 0 and gets 1. maxSide must be at least 1, since clamp needs ordered bounds;
// FitWithin and ShrinkPicture check this first.
void PictureScale::FitSize(int width, int height, int maxSide, int& outWidth, int& outHeight) {
    outWidth = width;
    outHeight = height;
    if (width <= maxSide && height <= maxSide) return;
    const double factor = static_cast<double>(maxSide) / static_cast<double>(std::max(width, height));
    outWidth = std::clamp(static_cast<int>(std::lround(width * factor)), 1, maxSide);
    outHeight = std::clamp(static_cast<int>(std::lround(height * factor)), 1, maxSide);
}

std::optional<Pixels> PictureScale::FitWithin(const Pixels& pixels, int maxSide, std::string& error) {
    if (maxSide < 1) {
        error = "a maximum size of " + std::to_string(maxSide) + " pixels leaves no picture";
        return std::nullopt;
    }
    // The resizer gets a bare pointer and trusts the dimensions, so a buffer of another length
    // would make it read out of bounds.
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4) {
        error =
            "malformed picture of " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height) + " pixels";
        return std::nullopt;
    }
    Pixels out;
    FitSize(pixels.width, pixels.height, maxSide, out.width, out.height);
    // A picture that already fits is returned as an unchanged copy; nothing is ever enlarged.
    if (out.width == pixels.width && out.height == pixels.height) return pixels;
    // The resizer writes into this buffer with tightly packed rows (stride 0), so it must have its
    // full size before the call.
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    // Colour is filtered in linear light (photos are sRGB) and weighted by alpha, so transparent
    // pixels do not bleed their colour into the edges.
    if (!stbir_resize_uint8_srgb(pixels.rgba.data(), pixels.width, pixels.height, 0, out.rgba.data(), out.width,
                                 out.height, 0, 4, 3, 0)) {
        error = "the picture could not be scaled";
        return std::nullopt;
    }
    return out;
}

namespace {

/// An area average of a picture fed row by row (in any order, even the sparse rows of an
/// interlaced PNG) into cells of the kept size. Colour is averaged in linear light and weighted by
/// alpha, as the filter above does, so a photo keeps its brightness and edges do not bleed.
class AreaAverage {
public:
    void Begin(int width, int height, int maxSide) {
        inWidth = width;
        inHeight = height;
        PictureScale::FitSize(width, height, maxSide, outWidth, outHeight);
        cells.assign(static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight), Cell{});
        // The sRGB curve is tabulated for the 256 possible byte values, so Add needs no pow per
        // sample.
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            toLinear[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
    }

    // `rgba` is indexed by the pixel's column in the whole picture, even when xStep skips columns,
    // so a sparse row still needs a full-width buffer. xStep must be positive or the loop would
    // not end. Before Begin the height is 0, so any row is ignored.
    void Add(int y, const std::uint8_t* rgba, int xStart, int xStep) {
        if (y < 0 || y >= inHeight) return;
        // Flooring keeps the index in range: with 3000 rows going into 750, row 2999 lands in cell
        // row 749. The product is taken in long long because it can exceed an int.
        const auto oy = static_cast<std::size_t>(static_cast<long long>(y) * outHeight / inHeight);
        Cell* row = &cells[oy * static_cast<std::size_t>(outWidth)];
        for (long long x = xStart; x < inWidth; x += xStep) {
            const std::uint8_t* p = rgba + x * 4;
            Cell& cell = row[x * outWidth / inWidth];
            const float a = p[3] / 255.0f;
            cell.r += toLinear[p[0]] * a;
            cell.g += toLinear[p[1]] * a;
            cell.b += toLinear[p[2]] * a;
            cell.a += a;
            cell.count += 1.0f;
        }
    }

    // Colour is divided by the summed alpha, but alpha by the pixel count. One opaque red and one
    // fully transparent pixel in a cell give a = 1 and count = 2: red stays 255 and alpha becomes
    // 128.
    Pixels Finish() const {
        Pixels out;
        out.width = outWidth;
        out.height = outHeight;
        out.rgba.resize(cells.size() * 4);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const Cell& cell = cells[i];
            std::uint8_t* p = &out.rgba[i * 4];
            // A cell that got no pixels, or just fully transparent ones, has no colour to recover,
            // and dividing by its alpha would be a division by zero.
            if (cell.count <= 0.0f || cell.a <= 0.0f) {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            p[0] = ToSrgb(cell.r / cell.a);
            p[1] = ToSrgb(cell.g / cell.a);
            p[2] = ToSrgb(cell.b / cell.a);
            p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(cell.a / cell.count, 0.0f, 1.0f) * 255.0f));
        }
        return out;
    }

private:
    struct Cell {
        float r = 0, g = 0, b = 0, a = 0, count = 0;
    };

    // The inverse of the table built in Begin. The clamp absorbs float sums that land slightly
    // above 1, which would otherwise wrap in the byte.
    static std::uint8_t ToSrgb(float linear) {
        const double c = std::clamp(static_cast<double>(linear), 0.0, 1.0);
        const double s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
        return static_cast<std::uint8_t>(std::lround(s * 255.0));
    }

    int inWidth = 0, inHeight = 0, outWidth = 0, outHeight = 0;
    std::vector<Cell> cells;
    float toLinear[256] = {};
};

struct PictureFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

/// Reads through `readPng` or `readJpeg` (the same decoders over a file or bytes), whichever the
/// first bytes name.
template <typename ReadPng, typename ReadJpeg>
std::optional<Pixels> ShrinkPicture(const std::uint8_t* head, std::size_t headSize, int maxSide,
                                    const PictureScale::Limits& limits, ReadPng readPng, ReadJpeg readJpeg,
                                    std::string& error, PictureScale::Failure& failure) {
    using Failure = PictureScale::Failure;
    if (maxSide < 1) {
        error = "a maximum size of " + std::to_string(maxSide) + " pixels leaves no picture";
        failure = Failure::TOO_LARGE;
        return std::nullopt;
    }
    AreaAverage average;
    // Set by the header callback alone, this tells a size refused here from a failure inside the
    // decoder, as both make the read return false.
    std::string refusal;
    auto header = [&](int width, int height) {
        if (width <= 0 || height <= 0) {
            refusal = "a picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
            return false;
        }
        // Checked before Begin allocates its cells. For a JPEG these are the dimensions after the
        // decoder's own shrinking: 8000x6000 with maxSide 1000 arrives here as 1000x750.
        if (width > limits.maxRowPixels || static_cast<long long>(width) * height > limits.maxPixels) {
            refusal = "a picture of " + std::to_string(width) + "x" + std::to_string(height) +
                      " pixels is beyond the limits (rows of " + std::to_string(limits.maxRowPixels) + " pixels, " +
                      std::to_string(limits.maxPixels) + " pixels in all)";
            return false;
        }
        average.Begin(width, height, maxSide);
        return true;
    };
    bool ok = false;
    if (Png::LooksLike(head, headSize)) {
        ok = readPng(header, [&](int y, const std::uint8_t* rgba, int xStart, int xStep) {
            average.Add(y, rgba, xStart, xStep);
        });
    } else if (Jpeg::LooksLike(head, headSize)) {
        // JPEG rows come complete, hence start 0 and step 1.
        ok = readJpeg(header, [&](int y, const std::uint8_t* rgba) { average.Add(y, rgba, 0, 1); });
    } else {
        error = "neither a PNG nor a JPEG picture";
        failure = Failure::NOT_A_PICTURE;
        return std::nullopt;
    }
    if (!ok) {
        if (!refusal.empty()) {
            error = refusal;
            failure = Failure::TOO_LARGE;
        } else {
            // The decoder has already put its own reason in `error`.
            failure = Failure::DAMAGED;
        }
        return std::nullopt;
    }
    return average.Finish();
}

}  // namespace

std::optional<Pixels> PictureScale::LoadFile(const std::filesystem::path& file, int maxSide, std::string& error,
                                             Failure* failure) {
    return LoadFile(file, maxSide, Limits{}, error, failure);
}

std::optional<Pixels> PictureScale::LoadFile(const std::filesystem::path& file, int maxSide, const Limits& limits,
                                             std::string& error, Failure* failure) {
    // Lets the code below write the failure kind without testing for a null pointer each time.
    Failure ignored = Failure::NONE;
    Failure& why = failure ? *failure : ignored;
    why = Failure::NONE;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = file.string() + ": " + (ec ? ec.message() : "not a file");
        why = Failure::UNREADABLE;
        return std::nullopt;
    }
    std::unique_ptr<std::FILE, PictureFileCloser> in(std::fopen(file.c_str(), "rb"));
    if (!in) {
        error = file.string() + ": cannot be opened";
        why = Failure::UNREADABLE;
        return std::nullopt;
    }
    std::uint8_t head[8] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, in.get());
    // The decoders read from the current position and need the signature bytes just consumed.
    std::rewind(in.get());
    const Jpeg::Limits jpegLimits;
    auto pixels = ShrinkPicture(
        head, got, maxSide, limits,
        [&](const Png::Header& header, const Png::Row& row) {
            return Png::ReadRows(in.get(), limits.maxRowPixels, header, row, error);
        },
        [&](const Jpeg::Header& header, const Jpeg::Row& row) {
            // The decoder stops shrinking while the longer side is still at least maxSide, and the
            // average does the rest: 5000x4000 with maxSide 1000 is decoded as 1250x1000, then
            // averaged to 1000x800.
            return Jpeg::ReadRows(in.get(), maxSide, jpegLimits, header, row, error);
        },
        error, why);
    if (!pixels) error = file.string() + ": " + error;
    return pixels;
}

// Errors carry no source name here, unlike LoadFile's, which start with the path.
std::optional<Pixels> PictureScale::LoadBytes(std::span<const std::uint8_t> bytes, int maxSide, const Limits& limits,
                                              std::string& error, Failure* failure) {
    Failure ignored = Failure::NONE;
    Failure& why = failure ? *failure : ignored;
    why = Failure::NONE;
    const Jpeg::Limits jpegLimits;
    return ShrinkPicture(
        bytes.data(), bytes.size(), maxSide, limits,
        [&](const Png::Header& header, const Png::Row& row) {
            return Png::ReadRows(bytes, limits.maxRowPixels, header, row, error);
        },
        [&](const Jpeg::Header& header, const Jpeg::Row& row) {
            return Jpeg::ReadRows(bytes.data(), bytes.size(), maxSide, jpegLimits, header, row, error);
        },
        error, why);
}

}  // namespace qd
