// The path a picked photo takes: whichever decoder its first bytes name (JPEG shrunk while
// decoding, PNG row by row) into the area average at the kept size. Never crashes or allocates
// past the limits, answers a reason with every refusal, and whatever decodes comes out within the
// maximum with every pixel filled in.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/render/PictureScale.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int kMax = 64;
    qd::PictureScale::Limits limits;
    limits.maxRowPixels = 4096;
    limits.maxPixels = 4096LL * 4096;
    std::string error;
    qd::PictureScale::Failure failure = qd::PictureScale::Failure::NONE;
    auto pixels = qd::PictureScale::LoadBytes(std::span(data, size), kMax, limits, error, &failure);
    if (!pixels) {
        if (error.empty() || failure == qd::PictureScale::Failure::NONE) std::abort();
        return 0;
    }
    if (pixels->width < 1 || pixels->height < 1 || pixels->width > kMax || pixels->height > kMax) std::abort();
    if (pixels->rgba.size() != static_cast<std::size_t>(pixels->width) * pixels->height * 4) std::abort();
    return 0;
}
