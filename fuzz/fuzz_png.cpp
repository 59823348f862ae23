// The path a picked or saved picture takes: PNG decoding under the limits, scaling within the
// kept size, and encoding again. Never crashes or allocates past the limits, and whatever decodes
// comes out within the maximum, its shape kept, and encodes to a PNG that decodes to the same.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/render/PictureScale.h"
#include "engine/render/Png.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int kMax = 256;
    std::string error;
    qd::PngLimits limits{2048, 2048LL * 2048};
    auto pixels = qd::Png::Decode(std::span(data, size), limits, error);
    if (!pixels) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (pixels->width > limits.maxSide || pixels->height > limits.maxSide) std::abort();
    auto fitted = qd::PictureScale::FitWithin(*pixels, kMax, error);
    if (!fitted || fitted->width > kMax || fitted->height > kMax) std::abort();
    if ((pixels->width >= pixels->height) != (fitted->width >= fitted->height) && fitted->width != fitted->height) {
        std::abort();
    }
    auto png = qd::Png::Encode(*fitted, error);
    if (!png) std::abort();
    auto back = qd::Png::Decode(*png, error);
    if (!back || back->width != fitted->width || back->height != fitted->height || back->rgba != fitted->rgba) {
        std::abort();
    }
    return 0;
}
