/*
 * Fits insets inside a rectangle and parses hex colours, turning bad insets into zero and bad
 * colour text into an empty result.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace qd {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

InsetArea InsetWithin(Vec2 size, Vec2 low, Vec2 high) {
    auto inset = [](float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; };
    const float width = size.x, height = size.y;
    // Left and top are served first and the opposite edge gets what remains: width 100 with insets
    // 80 and 50 gives left 80, right 20 and no width.
    const float left = std::min(inset(low.x), width);
    const float right = std::min(inset(high.x), width - left);
    const float top = std::min(inset(high.y), height);
    const float bottom = std::min(inset(low.y), height - top);
    return {{left, bottom}, {width - left - right, height - top - bottom}};
}

std::optional<Color> Color::FromHex(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    int channels[4] = {0, 0, 0, 255};
    // Seven characters give three rounds and leave alpha at 255: "#FF8000" becomes 255, 128, 0,
    // 255.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int hi = HexDigit(text[1 + i * 2]);
        int lo = HexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i] = hi * 16 + lo;
    }
    return FromRGBA8(channels[0], channels[1], channels[2], channels[3]);
}

}  // namespace qd
