#pragma once
// A decoded picture as plain data: the codecs make it, widgets hold it, the renderer draws it.

#include <cstdint>
#include <vector>

namespace qd {

/// 8-bit RGBA pixels, rows top to bottom.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

}  // namespace qd
