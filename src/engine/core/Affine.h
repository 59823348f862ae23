#pragma once
// 2D affine transforms and rectangles in reference-canvas units (lower-left origin, y up).

#include <cmath>

#include "engine/core/Math.h"

namespace qd {

struct Rect {
    float x = 0.0f;  ///< lower-left corner
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

/// | a c tx |
/// | b d ty |   maps (x, y) to (a x + c y + tx, b x + d y + ty)
struct Affine {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static Affine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    /// Counter-clockwise by `degrees` (y up), as the layout's rotation is measured.
    static Affine Rotate(float degrees) {
        float r = degrees * 3.14159265358979f / 180.0f;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    /// This after `o`: (this * o)(p) = this(o(p)).
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The inverse, or identity for a degenerate transform (an object squeezed to nothing).
    bool Invert(Affine& out) const {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return false;
        float inv = 1.0f / det;
        out = {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
        return true;
    }
};

/// A rectangle flipped by its anchors (negative size) still covers the span between its edges:
/// moves the transform so that the rectangle spans 0..|size| and makes the size positive.
inline void Unflip(Affine& m, Vec2& size) {
    if (size.x < 0.0f) {
        m = m * Affine::Translate({size.x, 0.0f});
        size.x = -size.x;
    }
    if (size.y < 0.0f) {
        m = m * Affine::Translate({0.0f, size.y});
        size.y = -size.y;
    }
}

}  // namespace qd
