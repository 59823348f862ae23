#include "engine/render/Shapes.h"

#include <algorithm>
#include <cmath>

namespace qd {
namespace {

constexpr float kPi = 3.14159265358979f;

SDL_Vertex At(const Affine& m, float x, float y, SDL_Color color, float u = 0.0f, float v = 0.0f) {
    return SDL_Vertex{{m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty}, color, {u, v}};
}

/// How many output pixels one layout unit spans (the square root of the area scale).
float PixelScale(const Affine& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

void Triangle(Geometry& out, int base, int i0, int i1, int i2) {
    out.indices.push_back(base + i0);
    out.indices.push_back(base + i1);
    out.indices.push_back(base + i2);
}

}  // namespace

int Shapes::SegmentsFor(float pixelRadius) {
    // A chord of n segments strays r * (1 - cos(pi / n)) ~ r pi^2 / (2 n^2) from the arc; half a
    // pixel needs n >= pi sqrt(r).
    float r = std::max(pixelRadius, 0.0f);
    int n = static_cast<int>(std::ceil(kPi * std::sqrt(r)));
    n = std::clamp(n, 8, kMaxSegments);
    return (n + 3) / 4 * 4;
}

const std::vector<Vec2>& Shapes::UnitCircle(int segments) {
    std::vector<Vec2>& table = circles[static_cast<std::size_t>(segments)];
    if (table.empty()) {
        table.resize(static_cast<std::size_t>(segments) + 1);
        for (int k = 0; k <= segments; ++k) {
            float phi = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(segments);
            table[static_cast<std::size_t>(k)] = {std::cos(phi), std::sin(phi)};
        }
        // Exact quarter points, so arcs that meet at them share their vertices to the bit.
        for (int q = 0; q <= 4; ++q) {
            static constexpr Vec2 kQuarters[5] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
            table[static_cast<std::size_t>(q * segments / 4)] = kQuarters[q];
        }
    }
    return table;
}

void Shapes::AppendQuad(float x0, float y0, float x1, float y1, const Affine& toPixels, SDL_Color color,
                        Geometry& out) {
    int base = static_cast<int>(out.vertices.size());
    out.vertices.push_back(At(toPixels, x0, y1, color));
    out.vertices.push_back(At(toPixels, x1, y1, color));
    out.vertices.push_back(At(toPixels, x1, y0, color));
    out.vertices.push_back(At(toPixels, x0, y0, color));
    Triangle(out, base, 0, 1, 2);
    Triangle(out, base, 0, 2, 3);
}

void Shapes::AppendTexturedQuad(float x0, float y0, float x1, float y1, const Affine& toPixels,
                                const std::array<SDL_Color, 4>& corners, Geometry& out, Vec2 uvInset) {
    int base = static_cast<int>(out.vertices.size());
    float u0 = uvInset.x, u1 = 1.0f - uvInset.x, v0 = uvInset.y, v1 = 1.0f - uvInset.y;
    out.vertices.push_back(At(toPixels, x0, y1, corners[0], u0, v0));
    out.vertices.push_back(At(toPixels, x1, y1, corners[1], u1, v0));
    out.vertices.push_back(At(toPixels, x1, y0, corners[3], u1, v1));
    out.vertices.push_back(At(toPixels, x0, y0, corners[2], u0, v1));
    Triangle(out, base, 0, 1, 2);
    Triangle(out, base, 0, 2, 3);
}

void Shapes::AppendTexturedEllipse(Vec2 size, float u0, float v0, float u1, float v1, const Affine& toPixels,
                                   SDL_Color color, int segments, Geometry& out) {
    segments = std::clamp(segments, 8, kMaxSegments);
    int base = static_cast<int>(out.vertices.size());
    const float cx = size.x * 0.5f, cy = size.y * 0.5f;
    auto vertex = [&](float x, float y) {
        // Local y points up, texture v down.
        float u = u0 + (u1 - u0) * (x / size.x);
        float v = v0 + (v1 - v0) * (1.0f - y / size.y);
        out.vertices.push_back(At(toPixels, x, y, color, u, v));
    };
    vertex(cx, cy);
    constexpr float kTau = 6.28318530718f;
    for (int k = 0; k <= segments; ++k) {
        float a = kTau * static_cast<float>(k) / static_cast<float>(segments);
        vertex(cx + cx * std::cos(a), cy + cy * std::sin(a));
    }
    for (int k = 0; k < segments; ++k) Triangle(out, base, 0, k + 1, k + 2);
}

void Shapes::AppendShape(const Image& image, Vec2 size, const Affine& toPixels, SDL_Color color, Geometry& out) {
    if (color.a == 0 || size.x == 0.0f || size.y == 0.0f) return;
    float pixelScale = PixelScale(toPixels);
    if (pixelScale <= 0.0f) return;
    Affine m = toPixels;
    Unflip(m, size);
    switch (image.shape) {
        case ImageShape::RECT:
            AppendQuad(0.0f, 0.0f, size.x, size.y, m, color, out);
            break;
        case ImageShape::ROUNDED_RECT:
            AppendRoundedRect(size, image.cornerRadius, m, pixelScale, color, out);
            break;
        case ImageShape::CIRCLE:
            AppendEllipse(size, m, pixelScale, color, out);
            break;
        case ImageShape::RING:
            AppendRing(size, image.ringThickness, m, pixelScale, color, out);
            break;
        case ImageShape::RADIAL_FILL:
            AppendPie(size, image.fillAmount, image.fillClockwise, m, pixelScale, color, out);
            break;
        case ImageShape::SPRITE:
            break;
    }
}

void Shapes::AppendRoundedRect(Vec2 size, float radius, const Affine& m, float pixelScale, SDL_Color color,
                               Geometry& out) {
    float r = std::min({radius, size.x * 0.5f, size.y * 0.5f});
    if (!(r * pixelScale >= 0.5f)) {
        AppendQuad(0.0f, 0.0f, size.x, size.y, m, color, out);
        return;
    }
    float w = size.x, h = size.y;
    // A 3x3 grid of quads with quarter fans in the corners. Every shared edge has the same two
    // end points on both sides: a T-junction leaves pinholes in the rasterized seam.
    bool wide = w - 2.0f * r > 0.0f, tall = h - 2.0f * r > 0.0f;
    if (wide && tall) AppendQuad(r, r, w - r, h - r, m, color, out);
    if (wide) {
        AppendQuad(r, 0.0f, w - r, r, m, color, out);
        AppendQuad(r, h - r, w - r, h, m, color, out);
    }
    if (tall) {
        AppendQuad(0.0f, r, r, h - r, m, color, out);
        AppendQuad(w - r, r, w, h - r, m, color, out);
    }
    int segments = SegmentsFor(r * pixelScale);
    int quarter = segments / 4;
    const std::vector<Vec2>& unit = UnitCircle(segments);
    const Vec2 centers[4] = {{w - r, h - r}, {r, h - r}, {r, r}, {w - r, r}};  // quadrants 0..3
    for (int q = 0; q < 4; ++q) {
        int base = static_cast<int>(out.vertices.size());
        out.vertices.push_back(At(m, centers[q].x, centers[q].y, color));
        for (int k = 0; k <= quarter; ++k) {
            Vec2 u = unit[static_cast<std::size_t>(q * quarter + k)];
            out.vertices.push_back(At(m, centers[q].x + u.x * r, centers[q].y + u.y * r, color));
        }
        for (int k = 0; k < quarter; ++k) Triangle(out, base, 0, k + 1, k + 2);
    }
}

void Shapes::AppendEllipse(Vec2 size, const Affine& m, float pixelScale, SDL_Color color, Geometry& out) {
    float rx = size.x * 0.5f, ry = size.y * 0.5f;
    int n = SegmentsFor(std::max(rx, ry) * pixelScale);
    const std::vector<Vec2>& unit = UnitCircle(n);
    // Points from the top, alternately to the right and left going down: a strip of thin
    // horizontal triangles.
    int base = static_cast<int>(out.vertices.size());
    auto point = [&](int k) {
        Vec2 u = unit[static_cast<std::size_t>(k)];
        // k steps counter-clockwise from the top: angle pi/2 + phi.
        return At(m, rx - u.y * rx, ry + u.x * ry, color);
    };
    out.vertices.push_back(point(0));
    for (int i = 1; i <= n / 2; ++i) {
        out.vertices.push_back(point(i));
        if (i != n - i) out.vertices.push_back(point(n - i));
    }
    int count = static_cast<int>(out.vertices.size()) - base;
    for (int i = 0; i + 2 < count; ++i) Triangle(out, base, i, i + 1, i + 2);
}

void Shapes::AppendRing(Vec2 size, float thickness, const Affine& m, float pixelScale, SDL_Color color,
                        Geometry& out) {
    if (!(thickness > 0.0f)) return;
    float rx = size.x * 0.5f, ry = size.y * 0.5f;
    float ix = rx - thickness, iy = ry - thickness;
    if (ix <= 0.0f || iy <= 0.0f) {
        AppendEllipse(size, m, pixelScale, color, out);
        return;
    }
    int n = SegmentsFor(std::max(rx, ry) * pixelScale);
    const std::vector<Vec2>& unit = UnitCircle(n);
    int base = static_cast<int>(out.vertices.size());
    for (int k = 0; k <= n; ++k) {
        Vec2 u = unit[static_cast<std::size_t>(k)];
        out.vertices.push_back(At(m, rx + u.x * rx, ry + u.y * ry, color));
        out.vertices.push_back(At(m, rx + u.x * ix, ry + u.y * iy, color));
    }
    for (int k = 0; k < n; ++k) {
        int o0 = 2 * k, i0 = 2 * k + 1, o1 = 2 * k + 2, i1 = 2 * k + 3;
        Triangle(out, base, o0, i0, o1);
        Triangle(out, base, i0, i1, o1);
    }
}

void Shapes::AppendPie(Vec2 size, float fill, bool clockwise, const Affine& m, float pixelScale, SDL_Color color,
                       Geometry& out) {
    if (!(fill > 0.0f)) return;
    if (fill >= 1.0f) {
        AppendEllipse(size, m, pixelScale, color, out);
        return;
    }
    float rx = size.x * 0.5f, ry = size.y * 0.5f;
    int n = SegmentsFor(std::max(rx, ry) * pixelScale);
    int steps = std::max(1, static_cast<int>(std::ceil(static_cast<float>(n) * fill)));
    float sweep = 2.0f * kPi * fill * (clockwise ? -1.0f : 1.0f);
    int base = static_cast<int>(out.vertices.size());
    out.vertices.push_back(At(m, rx, ry, color));
    for (int k = 0; k <= steps; ++k) {
        float angle = 0.5f * kPi + sweep * static_cast<float>(k) / static_cast<float>(steps);
        out.vertices.push_back(At(m, rx + std::cos(angle) * rx, ry + std::sin(angle) * ry, color));
    }
    for (int k = 0; k < steps; ++k) Triangle(out, base, 0, k + 1, k + 2);
}

}  // namespace qd
