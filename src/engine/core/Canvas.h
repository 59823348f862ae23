#pragma once
// The root canvas's shape. Scenes are authored on a portrait reference of 1080 x 1920; an output
// taller than that shape keeps the width and grows the canvas in height, so that what stretches
// over the canvas fills a tall phone instead of leaving bars above and below. A wider output
// keeps the reference and shows bars at its sides.

#include "engine/core/Math.h"

namespace qd {

/// The portrait reference canvas every scene is authored on.
inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;

/// The canvas an output of `width` x `height` pixels shows: the reference, or 1080 wide and as
/// tall as the output's shape when that is taller than 9:16. An empty output gets the reference.
constexpr Vec2 CanvasSizeFor(int width, int height) {
    // Compared in integers: an output of exactly 9:16 (540 x 960) keeps the reference bit for bit.
    if (width <= 0 || height <= 0 || static_cast<long long>(height) * 9 <= static_cast<long long>(width) * 16)
        return {kCanvasWidth, kCanvasHeight};
    return {kCanvasWidth, kCanvasWidth * static_cast<float>(height) / static_cast<float>(width)};
}

}  // namespace qd
