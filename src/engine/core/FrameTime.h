#pragma once
// The time of the current frame, as components read it.

#include <cstdint>

namespace qd {

struct FrameTime {
    float deltaTime = 0.0f;          ///< this frame's step, times timeScale
    float unscaledDeltaTime = 0.0f;  ///< this frame's step as the clock gave it
    double time = 0.0;               ///< scaled seconds since the world began
    double unscaledTime = 0.0;       ///< real (clock) seconds since the world began
    float timeScale = 1.0f;          ///< 0 pauses scaled time; unscaled time goes on
    std::uint64_t frameCount = 0;    ///< frames ticked so far
};

}  // namespace qd
