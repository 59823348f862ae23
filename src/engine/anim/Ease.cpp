/*
 * Turns an ease and a linear fraction into an eased one through tweeny's curves, and maps the
 * names used in scene files to eases. Evaluate and ParseEase share no state, but both list the
 * eases by hand, so a new one needs a line in each.
 */
#include "engine/anim/Ease.h"

#include <tweeny/easing.h>

#include <cstring>

namespace qd {

// Pins both ends exactly, which also holds out-of-range fractions at 0 or 1. Between them the back
// and elastic curves can leave that range. OUT_QUAD at 0.5 gives 0.75.
float Evaluate(Ease ease, float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    using E = tweeny::easing;
// Each curve runs from 0 to 1, so its result is the eased fraction itself; callers scale it to
// their own values.
#define QD_EASE(name, curve) \
    case Ease::name:         \
        return E::curve.run(t, 0.0f, 1.0f);
    switch (ease) {
        QD_EASE(LINEAR, linear)
        QD_EASE(IN_QUAD, quadraticIn)
        QD_EASE(OUT_QUAD, quadraticOut)
        QD_EASE(IN_OUT_QUAD, quadraticInOut)
        QD_EASE(IN_CUBIC, cubicIn)
        QD_EASE(OUT_CUBIC, cubicOut)
        QD_EASE(IN_OUT_CUBIC, cubicInOut)
        QD_EASE(IN_QUART, quarticIn)
        QD_EASE(OUT_QUART, quarticOut)
        QD_EASE(IN_OUT_QUART, quarticInOut)
        QD_EASE(IN_QUINT, quinticIn)
        QD_EASE(OUT_QUINT, quinticOut)
        QD_EASE(IN_OUT_QUINT, quinticInOut)
        QD_EASE(IN_SINE, sinusoidalIn)
        QD_EASE(OUT_SINE, sinusoidalOut)
        QD_EASE(IN_OUT_SINE, sinusoidalInOut)
        QD_EASE(IN_EXPO, exponentialIn)
        QD_EASE(OUT_EXPO, exponentialOut)
        QD_EASE(IN_OUT_EXPO, exponentialInOut)
        QD_EASE(IN_CIRC, circularIn)
        QD_EASE(OUT_CIRC, circularOut)
        QD_EASE(IN_OUT_CIRC, circularInOut)
        QD_EASE(IN_BACK, backIn)
        QD_EASE(OUT_BACK, backOut)
        QD_EASE(IN_OUT_BACK, backInOut)
        QD_EASE(IN_ELASTIC, elasticIn)
        QD_EASE(OUT_ELASTIC, elasticOut)
        QD_EASE(IN_OUT_ELASTIC, elasticInOut)
        QD_EASE(IN_BOUNCE, bounceIn)
        QD_EASE(OUT_BOUNCE, bounceOut)
        QD_EASE(IN_OUT_BOUNCE, bounceInOut)
    }
#undef QD_EASE
    // Reached only for a value outside the enum, which is treated as linear.
    return t;
}

// Scans the table for an exact, case-sensitive match: "OutBack" is found, "outback" is not. The
// name must not be null, since strcmp reads it. On failure out keeps its value, so a caller can
// preset a default.
bool ParseEase(const char* name, Ease& out) {
    static constexpr struct {
        const char* name;
        Ease ease;
    } kNames[] = {
        {"Linear", Ease::LINEAR},
        {"InQuad", Ease::IN_QUAD},
        {"OutQuad", Ease::OUT_QUAD},
        {"InOutQuad", Ease::IN_OUT_QUAD},
        {"InCubic", Ease::IN_CUBIC},
        {"OutCubic", Ease::OUT_CUBIC},
        {"InOutCubic", Ease::IN_OUT_CUBIC},
        {"InQuart", Ease::IN_QUART},
        {"OutQuart", Ease::OUT_QUART},
        {"InOutQuart", Ease::IN_OUT_QUART},
        {"InQuint", Ease::IN_QUINT},
        {"OutQuint", Ease::OUT_QUINT},
        {"InOutQuint", Ease::IN_OUT_QUINT},
        {"InSine", Ease::IN_SINE},
        {"OutSine", Ease::OUT_SINE},
        {"InOutSine", Ease::IN_OUT_SINE},
        {"InExpo", Ease::IN_EXPO},
        {"OutExpo", Ease::OUT_EXPO},
        {"InOutExpo", Ease::IN_OUT_EXPO},
        {"InCirc", Ease::IN_CIRC},
        {"OutCirc", Ease::OUT_CIRC},
        {"InOutCirc", Ease::IN_OUT_CIRC},
        {"InBack", Ease::IN_BACK},
        {"OutBack", Ease::OUT_BACK},
        {"InOutBack", Ease::IN_OUT_BACK},
        {"InElastic", Ease::IN_ELASTIC},
        {"OutElastic", Ease::OUT_ELASTIC},
        {"InOutElastic", Ease::IN_OUT_ELASTIC},
        {"InBounce", Ease::IN_BOUNCE},
        {"OutBounce", Ease::OUT_BOUNCE},
        {"InOutBounce", Ease::IN_OUT_BOUNCE},
    };
    for (const auto& n : kNames) {
        if (std::strcmp(n.name, name) == 0) {
            out = n.ease;
            return true;
        }
    }
    return false;
}

}  // namespace qd
