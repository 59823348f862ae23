/*
 * Shrinks RGBA pictures to a maximum side. The size rule in FitSize decides the target, FitWithin
 * checks the input and resamples to that size, and LoadFile feeds it a decoded PNG. Failures come
 * back as an empty optional with the reason in `error`.
 */
#include "engine/render/PictureScale.h"

#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>

namespace qd {

// Expects `maxSide` of at least 1, which FitWithin checks first. With 4000x3000 and 1024 the
// factor is 0.256, giving 1024x768; with 5000x1 and 100 the short side rounds to 0 and the clamp
// lifts it to 1.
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
    // The sign test comes first: a negative side cast to size_t would become huge.
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4) {
        error =
            "malformed picture of " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height) + " pixels";
        return std::nullopt;
    }
    Pixels out;
    FitSize(pixels.width, pixels.height, maxSide, out.width, out.height);
    if (out.width == pixels.width && out.height == pixels.height) return pixels;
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

std::optional<Pixels> PictureScale::LoadFile(const std::filesystem::path& file, int maxSide, std::string& error) {
    auto pixels = Png::LoadFile(file, error);
    if (!pixels) return std::nullopt;
    auto fitted = FitWithin(*pixels, maxSide, error);
    // Png::LoadFile already puts the path in its own errors, so only a fitting failure gets it
    // here.
    if (!fitted) error = file.string() + ": " + error;
    return fitted;
}

}  // namespace qd
