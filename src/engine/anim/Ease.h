#pragma once
// Easing curves, by their standard names. The curves themselves are tweeny's; the back curves
// overshoot by the standard 1.70158.

namespace qd {

enum class Ease {
    LINEAR,
    IN_QUAD,
    OUT_QUAD,
    IN_OUT_QUAD,
    IN_CUBIC,
    OUT_CUBIC,
    IN_OUT_CUBIC,
    IN_QUART,
    OUT_QUART,
    IN_OUT_QUART,
    IN_QUINT,
    OUT_QUINT,
    IN_OUT_QUINT,
    IN_SINE,
    OUT_SINE,
    IN_OUT_SINE,
    IN_EXPO,
    OUT_EXPO,
    IN_OUT_EXPO,
    IN_CIRC,
    OUT_CIRC,
    IN_OUT_CIRC,
    IN_BACK,
    OUT_BACK,
    IN_OUT_BACK,
    IN_ELASTIC,
    OUT_ELASTIC,
    IN_OUT_ELASTIC,
    IN_BOUNCE,
    OUT_BOUNCE,
    IN_OUT_BOUNCE,
};

/// The one default ease of every tween that names none.
inline constexpr Ease kDefaultEase = Ease::OUT_QUAD;

/// The eased fraction for `t` in [0, 1]; 0 at 0 and 1 at 1 for every curve.
float Evaluate(Ease ease, float t);

/// Looks an ease up by name as scene files write it ("OutBack", "Linear"); false when unknown.
bool ParseEase(const char* name, Ease& out);

}  // namespace qd
