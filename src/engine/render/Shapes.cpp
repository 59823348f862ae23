/*
 * Turns images, quads and textured ellipses into indexed triangles in output pixels, appended to a
 * caller's Geometry. A plain shape goes through two stages: an outline builder maps the shape's
 * border to pixels, then a feathering step fills it and adds a thin rim that fades to zero alpha,
 * which smooths the edges without multisampling. The builders append to the shared scratch
 * `outline`, so it has to be cleared before each shape; two-sided shapes keep their inner border
 * in `hole`. Quads and textured ellipses skip both stages and get hard edges.
 */
#include "engine/render/Shapes.h"

#include <algorithm>
#include <cmath>

namespace qd {
namespace {

constexpr float kPi = 3.14159265358979f;

// Places a local point in pixels through the affine and packs it as a vertex. Untextured callers
// leave the texture coordinates at zero.
SDL_Vertex At(const Affine& m, float x, float y, SDL_Color color, float u = 0.0f, float v = 0.0f) {
    return SDL_Vertex{{m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty}, color, {u, v}};
}

/// How many output pixels one layout unit spans (the square root of the area scale).
float PixelScale(const Affine& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

// Indices are relative to `base`, the vertex count before the shape was added. Callers whose
// indices are already absolute pass 0.
void Triangle(Geometry& out, int base, int i0, int i1, int i2) {
    out.indices.push_back(base + i0);
    out.indices.push_back(base + i1);
    out.indices.push_back(base + i2);
}

SDL_FPoint Map(const Affine& m, float x, float y) { return {m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty}; }

// The rim: half a pixel each side of the outline (less inside a shape thinner than two pixels).
constexpr float kRimOutside = 0.5f;
constexpr float kRimInside = 0.5f;
// A sharp corner's offset is cut at this many times the rim width, not drawn as a long spike.
constexpr float kMiterLimit = 4.0f;

/// Drops points that repeat their predecessor (and a last point equal to the first).
void DropRepeats(std::vector<SDL_FPoint>& points) {
    // The points are already in pixels, so the tolerance is a thousandth of a pixel on each axis.
    auto same = [](SDL_FPoint p, SDL_FPoint q) { return std::fabs(p.x - q.x) < 1e-3f && std::fabs(p.y - q.y) < 1e-3f; };
    std::size_t kept = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (kept > 0 && same(points[i], points[kept - 1])) continue;
        points[kept++] = points[i];
    }
    while (kept > 1 && same(points[kept - 1], points[0])) --kept;
    points.resize(kept);
}

/// For every corner of a closed polygon, the offset that moves both its edges one pixel outward.
void OutwardMiters(const std::vector<SDL_FPoint>& p, std::vector<SDL_FPoint>& miters) {
    std::size_t n = p.size();
    miters.assign(n, {0.0f, 0.0f});
    // Twice the signed area by the shoelace sum. Only its sign matters: it tells the winding, so
    // `side` turns the normals outward whether the outline runs clockwise or not, as it may after
    // a mirroring transform.
    float area = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const SDL_FPoint& a = p[i];
        const SDL_FPoint& b = p[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    float side = area >= 0.0f ? 1.0f : -1.0f;
    auto normal = [&](std::size_t i) {  // outward unit normal of the edge from p[i] to p[i + 1]
        const SDL_FPoint& a = p[i];
        const SDL_FPoint& b = p[(i + 1) % n];
        float dx = b.x - a.x, dy = b.y - a.y;
        float len = std::sqrt(dx * dx + dy * dy);
        // A repeated point has no edge direction. Its zero normal leaves the corner with the other
        // edge's normal alone, or with no offset when both edges are empty. Bands rely on this, as
        // their repeated points are kept.
        if (!(len > 0.0f)) return SDL_FPoint{0.0f, 0.0f};
        return SDL_FPoint{side * dy / len, -side * dx / len};
    };
    for (std::size_t i = 0; i < n; ++i) {
        SDL_FPoint before = normal((i + n - 1) % n), after = normal(i);
        // Dividing the sum of the two unit normals by one plus their dot product gives a vector
        // that reaches exactly 1 along each normal. At a square's corner with normals (0,-1) and
        // (1,0) the dot is 0, so the offset is (1,-1), about 1.41 long.
        float denominator = 1.0f + before.x * after.x + before.y * after.y;
        SDL_FPoint m{before.x + after.x, before.y + after.y};
        float length = std::sqrt(m.x * m.x + m.y * m.y);
        if (denominator > 1e-3f) {
            m = {m.x / denominator, m.y / denominator};
            length /= denominator;
        } else {
            // The edges turn right back: offset across the point instead.
            m = {after.x * kMiterLimit, after.y * kMiterLimit};
            length = kMiterLimit;
        }
        if (length > kMiterLimit) m = {m.x * kMiterLimit / length, m.y * kMiterLimit / length};
        miters[i] = m;
    }
}

/// How far the rim may reach into a shape whose narrowest width is `pixels`.
float InsideReach(float pixels) { return std::clamp(pixels * 0.25f, 0.0f, kRimInside); }

}  // namespace

int Shapes::SegmentsFor(float pixelRadius) {
    // A chord of n segments strays r * (1 - cos(pi / n)) ~ r pi^2 / (2 n^2) from the arc; a
    // quarter pixel needs n >= pi sqrt(2 r).
    float r = std::max(pixelRadius, 0.0f);
    // A radius of 50 pixels gives pi * 10 = 31.4, so 32 segments; a radius of 100 gives 44.4, then
    // 45, rounded up to 48. The multiple of four puts a vertex on each quarter point, which the
    // rounded corners need to split the circle evenly.
    int n = static_cast<int>(std::ceil(kPi * std::sqrt(2.0f * r)));
    n = std::clamp(n, 8, kMaxSegments);
    return (n + 3) / 4 * 4;
}

const std::vector<Vec2>& Shapes::UnitCircle(int segments) {
    // One table for each segment count, filled on first use and kept. It holds segments + 1
    // points, the last repeating the first, so a corner arc can read its end point without
    // wrapping round.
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
    // Taken before the vertices are pushed, because `out` may already hold other shapes of the
    // same batch.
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
    // The inset trims the same fraction of the texture from both opposite sides. The top edge y1
    // gets v0, as texture v runs down while local y runs up.
    float u0 = uvInset.x, u1 = 1.0f - uvInset.x, v0 = uvInset.y, v1 = 1.0f - uvInset.y;
    out.vertices.push_back(At(toPixels, x0, y1, corners[0], u0, v0));
    out.vertices.push_back(At(toPixels, x1, y1, corners[1], u1, v0));
    // The colours come row by row (top left, top right, bottom left, bottom right) but the
    // vertices go round the quad, hence corner 3 before corner 2.
    out.vertices.push_back(At(toPixels, x1, y0, corners[3], u1, v1));
    out.vertices.push_back(At(toPixels, x0, y0, corners[2], u0, v1));
    Triangle(out, base, 0, 1, 2);
    Triangle(out, base, 0, 2, 3);
}

void Shapes::AppendTexturedEllipse(Vec2 size, float u0, float v0, float u1, float v1, const Affine& toPixels,
                                   SDL_Color color, int segments, Geometry& out) {
    // A fan around the centre. The rim has segments + 1 points, the last closing the circle, so
    // index k + 2 stays within the vertices added. `size` must be non-zero both ways, since the
    // texture coordinates divide by it.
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

void Shapes::AppendShape(const Image& image, Vec2 size, const Affine& toPixels, SDL_Color color, Geometry& out,
                         SDL_Color edge) {
    // A fully transparent fill ends the whole call, so the edge isn't drawn either.
    if (color.a == 0 || size.x == 0.0f || size.y == 0.0f) return;
    float pixelScale = PixelScale(toPixels);
    if (pixelScale <= 0.0f) return;
    Affine m = toPixels;
    Unflip(m, size);
    outline.clear();
    SDL_FPoint centre = Map(m, size.x * 0.5f, size.y * 0.5f);
    switch (image.shape) {
        case ImageShape::RECT:
            RoundedRectOutline(size, 0.0f, m, pixelScale);
            AppendFeathered(&centre, color, out);
            break;
        case ImageShape::ROUNDED_RECT:
            RoundedRectOutline(size, image.cornerRadius, m, pixelScale);
            AppendFeathered(&centre, color, out);
            break;
        case ImageShape::CIRCLE:
            EllipseOutline(size, 0.0f, m, pixelScale);
            AppendFeathered(&centre, color, out);
            break;
        case ImageShape::RING: {
            float t = image.ringThickness;
            // Written as a negated comparison so that a NaN thickness also draws nothing.
            if (!(t > 0.0f)) break;
            EllipseOutline(size, 0.0f, m, pixelScale);
            // The hole would shrink to nothing in at least one direction, so the ring becomes a
            // filled ellipse.
            if (t >= size.x * 0.5f || t >= size.y * 0.5f) {
                AppendFeathered(&centre, color, out);
                break;
            }
            // EllipseOutline can only append to `outline`, so the outer border is parked in `hole`
            // while the inner one is built, then the two are swapped back. The clear between them
            // drops whatever an earlier shape left in `hole`. Both calls use the same size and
            // scale, so their point counts match, as the band requires.
            std::swap(outline, hole);
            outline.clear();
            EllipseOutline(size, t, m, pixelScale);
            std::swap(outline, hole);
            AppendFeatheredBand(color, out);
            break;
        }
        case ImageShape::RADIAL_FILL:
            if (!(image.fillAmount > 0.0f)) break;
            if (image.fillAmount >= 1.0f) {
                EllipseOutline(size, 0.0f, m, pixelScale);
                AppendFeathered(&centre, color, out);
            } else {
                PieOutline(size, image.fillAmount, image.fillClockwise, m, pixelScale);
                // No separate centre is passed because the pie's outline already begins at the
                // ellipse's centre, and the fan starts from that point. This keeps slices larger
                // than half correct although they are concave there.
                AppendFeathered(nullptr, color, out);
            }
            break;
        case ImageShape::SPRITE:
            break;
    }
    // Comes after the fill so that the edge is drawn over it.
    if (edge.a != 0 && image.edgeWidth > 0.0f) AppendEdge(image, size, m, pixelScale, edge, out);
}

void Shapes::AppendEdge(const Image& image, Vec2 size, const Affine& m, float pixelScale, SDL_Color edge,
                        Geometry& out) {
    // The edge grows inward from the border, so it can't be thicker than half the shorter side: on
    // a 100 by 40 image a width of 30 becomes 20.
    float t = std::min({image.edgeWidth, size.x * 0.5f, size.y * 0.5f});
    outline.clear();
    hole.clear();
    if (image.shape == ImageShape::CIRCLE) {
        EllipseOutline(size, 0.0f, m, pixelScale);
        std::swap(outline, hole);
        EllipseOutline(size, t, m, pixelScale);
        std::swap(outline, hole);
    } else if (image.shape == ImageShape::RECT || image.shape == ImageShape::ROUNDED_RECT) {
        float r = image.shape == ImageShape::RECT ? 0.0f : std::min({image.cornerRadius, size.x * 0.5f, size.y * 0.5f});
        // The outer radius fixes the segment count for both borders. At scale 1 with r = 20 and t
        // = 10, separate counts would be 20 and 16 segments, or 24 and 20 points, and the band
        // draws nothing when the counts differ. A zero here means both borders are plain
        // four-point rectangles.
        int segments = r * pixelScale >= 0.5f ? SegmentsFor(r * pixelScale) : 0;
        RoundedRectOutline(size, r, m, pixelScale, segments);
        std::swap(outline, hole);
        // Shifting by t and shrinking by 2t leaves a border of even width, and the radius r - t
        // keeps the corner arcs concentric. When t exceeds r the inner arcs collapse to repeated
        // points, but their number stays the same.
        RoundedRectOutline({size.x - 2.0f * t, size.y - 2.0f * t}, std::max(r - t, 0.0f), m * Affine::Translate({t, t}),
                           pixelScale, segments);
        std::swap(outline, hole);
    } else {
        return;
    }
    AppendFeatheredBand(edge, out);
}

void Shapes::RoundedRectOutline(Vec2 size, float radius, const Affine& m, float pixelScale, int segments) {
    float w = size.x, h = size.y;
    float r = std::max(0.0f, std::min({radius, w * 0.5f, h * 0.5f}));
    // A radius below half a pixel isn't visible, so four sharp corners do, in the same quadrant
    // order as the arcs. A caller that passes a segment count gets arcs in any case.
    if (segments <= 0 && !(r * pixelScale >= 0.5f)) {
        outline.push_back(Map(m, w, h));
        outline.push_back(Map(m, 0.0f, h));
        outline.push_back(Map(m, 0.0f, 0.0f));
        outline.push_back(Map(m, w, 0.0f));
        return;
    }
    if (segments <= 0) segments = SegmentsFor(r * pixelScale);
    int quarter = segments / 4;
    const std::vector<Vec2>& unit = UnitCircle(segments);
    const Vec2 centers[4] = {{w - r, h - r}, {r, h - r}, {r, r}, {w - r, r}};  // quadrants 0..3
    for (int q = 0; q < 4; ++q) {
        // Both ends of each arc are included, giving 4 * (quarter + 1) points; the straight sides
        // are simply the joins between neighbouring arcs.
        for (int k = 0; k <= quarter; ++k) {
            Vec2 u = unit[static_cast<std::size_t>(q * quarter + k)];
            outline.push_back(Map(m, centers[q].x + u.x * r, centers[q].y + u.y * r));
        }
    }
}

void Shapes::EllipseOutline(Vec2 size, float inset, const Affine& m, float pixelScale) {
    float rx = size.x * 0.5f, ry = size.y * 0.5f;
    // The count depends on the size without the inset, so the two borders of a ring pair up point
    // by point. The closing point is left out because the rim indices wrap.
    int n = SegmentsFor(std::max(rx, ry) * pixelScale);
    const std::vector<Vec2>& unit = UnitCircle(n);
    for (int k = 0; k < n; ++k) {
        Vec2 u = unit[static_cast<std::size_t>(k)];
        outline.push_back(Map(m, rx + u.x * (rx - inset), ry + u.y * (ry - inset)));
    }
}

void Shapes::PieOutline(Vec2 size, float fill, bool clockwise, const Affine& m, float pixelScale) {
    float rx = size.x * 0.5f, ry = size.y * 0.5f;
    int n = SegmentsFor(std::max(rx, ry) * pixelScale);
    // Uses a share of the full circle's segments, and at least one so that a tiny fill still makes
    // a triangle.
    int steps = std::max(1, static_cast<int>(std::ceil(static_cast<float>(n) * fill)));
    float sweep = 2.0f * kPi * fill * (clockwise ? -1.0f : 1.0f);
    outline.push_back(Map(m, rx, ry));
    for (int k = 0; k <= steps; ++k) {
        // Starts at the top, since local y points up, and a negative sweep runs clockwise. A
        // clockwise fill of 0.25 with n = 32 takes 8 steps from the top to the right-hand side.
        float angle = 0.5f * kPi + sweep * static_cast<float>(k) / static_cast<float>(steps);
        outline.push_back(Map(m, rx + std::cos(angle) * rx, ry + std::sin(angle) * ry));
    }
}

void Shapes::AppendFeathered(const SDL_FPoint* centre, SDL_Color color, Geometry& out) {
    // Must come before the miters, as a repeated point would spoil the offset at that corner. A
    // shape left with fewer than three points draws nothing.
    DropRepeats(outline);
    std::size_t n = outline.size();
    if (n < 3) return;
    OutwardMiters(outline, outward);
    float x0 = outline[0].x, x1 = x0, y0 = outline[0].y, y1 = y0;
    for (const SDL_FPoint& p : outline) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // The bounding box's shorter side stands for the shape's width. A box 1 pixel wide gets an
    // inner reach of 0.25, and from 2 pixels on it is the full 0.5, so opposite rims don't cross
    // in thin shapes.
    float inside = InsideReach(std::min(x1 - x0, y1 - y0));
    // Keeps the colour and drops only the alpha, so the rim fades out without darkening.
    SDL_Color clear{color.r, color.g, color.b, 0};
    // Vertices: [centre], then inner and outer rim point of every outline point.
    int base = static_cast<int>(out.vertices.size());
    int first = base;
    if (centre) out.vertices.push_back({*centre, color, {0.0f, 0.0f}});
    int rim = static_cast<int>(out.vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        SDL_FPoint p = outline[i], d = outward[i];
        out.vertices.push_back({{p.x - d.x * inside, p.y - d.y * inside}, color, {0.0f, 0.0f}});
        out.vertices.push_back({{p.x + d.x * kRimOutside, p.y + d.y * kRimOutside}, clear, {0.0f, 0.0f}});
    }
    int count = static_cast<int>(n);
    // Each outline point owns two consecutive vertices; the modulo joins the last point to the
    // first. These indices are absolute, hence the base of 0 below.
    auto inner = [&](int i) { return rim + 2 * (i % count); };
    auto outer = [&](int i) { return rim + 2 * (i % count) + 1; };
    if (centre) {
        for (int i = 0; i < count; ++i) Triangle(out, 0, first, inner(i), inner(i + 1));
    } else {
        for (int i = 1; i + 1 < count; ++i) Triangle(out, 0, inner(0), inner(i), inner(i + 1));
    }
    for (int i = 0; i < count; ++i) {
        Triangle(out, 0, inner(i), outer(i), outer(i + 1));
        Triangle(out, 0, inner(i), outer(i + 1), inner(i + 1));
    }
}

void Shapes::AppendFeatheredBand(SDL_Color color, Geometry& out) {
    std::size_t n = outline.size();
    // Point i of `outline` is joined to point i of `hole`, so the counts must agree. Repeated
    // points are not dropped here, as removing one from a single border would shift the pairing.
    if (n < 3 || hole.size() != n) return;
    OutwardMiters(outline, outward);
    OutwardMiters(hole, holeOutward);
    float thickness = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        float dx = outline[i].x - hole[i].x, dy = outline[i].y - hole[i].y;
        float t = std::sqrt(dx * dx + dy * dy);
        // The narrowest paired distance sets the rim for the whole band, so the two inner rims
        // don't meet at its thinnest place.
        thickness = i == 0 ? t : std::min(thickness, t);
    }
    float inside = InsideReach(thickness);
    SDL_Color clear{color.r, color.g, color.b, 0};
    // Four vertices a step: outer rim's outside and inside, hole rim's inside and outside.
    int base = static_cast<int>(out.vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        SDL_FPoint p = outline[i], d = outward[i], q = hole[i], e = holeOutward[i];
        out.vertices.push_back({{p.x + d.x * kRimOutside, p.y + d.y * kRimOutside}, clear, {0.0f, 0.0f}});
        out.vertices.push_back({{p.x - d.x * inside, p.y - d.y * inside}, color, {0.0f, 0.0f}});
        // The hole's outward direction points into the band, so its solid rim is added and its
        // faded rim subtracted, the reverse of the outer border.
        out.vertices.push_back({{q.x + e.x * inside, q.y + e.y * inside}, color, {0.0f, 0.0f}});
        out.vertices.push_back({{q.x - e.x * kRimOutside, q.y - e.y * kRimOutside}, clear, {0.0f, 0.0f}});
    }
    int count = static_cast<int>(n);
    auto at = [&](int i, int lane) { return 4 * (i % count) + lane; };
    for (int i = 0; i < count; ++i) {
        // Three strips of quads between the four lanes: fade in, solid middle, fade out.
        for (int lane = 0; lane < 3; ++lane) {
            Triangle(out, base, at(i, lane), at(i, lane + 1), at(i + 1, lane));
            Triangle(out, base, at(i, lane + 1), at(i + 1, lane + 1), at(i + 1, lane));
        }
    }
}

}  // namespace qd
