#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qd {
namespace {

// Blending works on red and blue together in one word (0x00RR00BB) and green alone, with alpha
// scaled to 0..256 so that the divide is a shift; the result is within one step of exact.
constexpr std::uint32_t kRedBlue = 0x00FF00FFu;
constexpr std::uint32_t kGreen = 0x0000FF00u;

inline std::uint32_t Alpha256(std::uint32_t a) { return a + (a >> 7); }

/// A straight-alpha source, premultiplied for blending over opaque pixels.
struct Source {
    std::uint32_t redBlue = 0;  // (0x00RR00BB) * alpha256
    std::uint32_t green = 0;    // (0x0000GG00) * alpha256
    std::uint32_t inverse = 256;
};

inline Source Premultiply(std::uint32_t rgb, std::uint32_t alpha256) {
    return {(rgb & kRedBlue) * alpha256, (rgb & kGreen) * alpha256, 256u - alpha256};
}

inline std::uint32_t Over(std::uint32_t dst, const Source& s) {
    std::uint32_t rb = ((s.redBlue + (dst & kRedBlue) * s.inverse) >> 8) & kRedBlue;
    std::uint32_t g = ((s.green + (dst & kGreen) * s.inverse) >> 8) & kGreen;
    return 0xFF000000u | rb | g;
}

inline std::uint32_t Rgb(SDL_Color c) {
    return (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
}

inline std::uint32_t Mul8(std::uint32_t x, std::uint32_t y) {  // x * y / 255, rounded
    std::uint32_t t = x * y + 128u;
    return (t + (t >> 8)) >> 8;
}

/// An edge as x = x0 + (y - y0) * slope. The end points are put in one fixed order first, so two
/// triangles that share the edge compute the very same x on every row.
struct Edge {
    float x0 = 0, y0 = 0, slope = 0;
    Edge() = default;
    Edge(SDL_FPoint p, SDL_FPoint q) {
        if (q.y < p.y || (q.y == p.y && q.x < p.x)) std::swap(p, q);
        x0 = p.x;
        y0 = p.y;
        slope = q.y != p.y ? (q.x - p.x) / (q.y - p.y) : 0.0f;
    }
    float At(float y) const { return x0 + (y - y0) * slope; }
};

/// The three edges of a triangle sorted top to bottom (a, b, c), for walking its rows.
struct TriangleEdges {
    Edge ac, ab, bc;
    float top = 0, middle = 0, bottom = 0;

    TriangleEdges(const SDL_FPoint& a, const SDL_FPoint& b, const SDL_FPoint& c)
        : ac(a, c), ab(a, b), bc(b, c), top(a.y), middle(b.y), bottom(c.y) {}

    /// The span on the row whose centre is `yc`.
    void SpanAt(float yc, float& left, float& right) const {
        float xLong = ac.At(yc);
        float xShort = yc < middle ? ab.At(yc) : bc.At(yc);
        left = std::min(xLong, xShort);
        right = std::max(xLong, xShort);
    }
};

inline bool Finite(const SDL_FPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

/// ceil(v) for the range of pixel coordinates, without a call into libm on every row.
[[gnu::always_inline]] inline int Ceil(float v) {
    v = std::clamp(v, -1.0e8f, 1.0e8f);
    int i = static_cast<int>(v);
    return i + (v > static_cast<float>(i) ? 1 : 0);
}

/// Pixels whose centres lie in [low, high) and within [clipLow, clipHigh).
[[gnu::always_inline]] inline void CentreRange(float low, float high, int clipLow, int clipHigh, int& first, int& end) {
    first = std::max(clipLow, Ceil(low - 0.5f));
    end = std::min(clipHigh, Ceil(high - 0.5f));
}

/// A span's pixels within the clip, [first, end), and where writing starts within the limit
/// (`from`): the pixels between first and from are stepped over, not drawn, so that what is
/// drawn steps its attributes from the same place as without a limit. False: nothing to write.
inline bool LimitedSpan(float left, float right, const SDL_Rect& clip, const SDL_Rect& area, int& first, int& from,
                        int& end) {
    CentreRange(left, right, clip.x, clip.x + clip.w, first, end);
    end = std::min(end, area.x + area.w);
    from = std::max(first, area.x);
    return from < end;
}

inline bool SameColor(SDL_Color p, SDL_Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }

inline std::uint32_t ToChannel(float f) { return static_cast<std::uint32_t>(std::clamp(f, 0.0f, 255.0f) + 0.5f); }

/// An attribute that is an affine function of the pixel position over a triangle.
struct Plane {
    float at0 = 0, dx = 0, dy = 0, x0 = 0, y0 = 0;
    float At(float x, float y) const { return at0 + dx * (x - x0) + dy * (y - y0); }
};

/// Makes the planes of a triangle's attributes; not `ok` for a triangle without area.
struct Planes {
    float ox, oy, ex1, ey1, ex2, ey2, inv = 0;
    bool ok = false;
    Planes(const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2)
        : ox(v0.position.x),
          oy(v0.position.y),
          ex1(v1.position.x - ox),
          ey1(v1.position.y - oy),
          ex2(v2.position.x - ox),
          ey2(v2.position.y - oy) {
        float det = ex1 * ey2 - ex2 * ey1;
        ok = std::fabs(det) >= 1e-6f;
        if (ok) inv = 1.0f / det;
    }
    Plane Of(float f0, float f1, float f2) const {
        float d1 = f1 - f0, d2 = f2 - f0;
        return Plane{f0, (d1 * ey2 - d2 * ey1) * inv, (d2 * ex1 - d1 * ex2) * inv, ox, oy};
    }
};

void SortByY(const SDL_Vertex*& a, const SDL_Vertex*& b, const SDL_Vertex*& c) {
    if (b->position.y < a->position.y) std::swap(a, b);
    if (c->position.y < a->position.y) std::swap(a, c);
    if (c->position.y < b->position.y) std::swap(b, c);
}

/// Blends one colour over a span. A shape over a plain backdrop meets the same pixel again and
/// again, so the last blend is reused while the pixel under it stays the same.
void BlendSpan(std::uint32_t* row, int x0, int x1, const Source& s) {
    std::uint32_t under = row[x0], blended = Over(under, s);
    auto twice = [](std::uint32_t p) { return (std::uint64_t{p} << 32) | p; };
    std::uint64_t under2 = twice(under), blended2 = twice(blended);
    int x = x0;
    while (x < x1) {
        // Two pixels a step while both are the pixel last blended (the usual case over a backdrop).
        for (; x + 2 <= x1; x += 2) {
            std::uint64_t pair;
            std::memcpy(&pair, row + x, sizeof pair);
            if (pair != under2) break;
            std::memcpy(row + x, &blended2, sizeof blended2);
        }
        if (x == x1) break;
        if (row[x] != under) {
            under = row[x];
            blended = Over(under, s);
            under2 = twice(under);
            blended2 = twice(blended);
        }
        row[x++] = blended;
    }
}

void Store(std::uint32_t* row, int x0, int x1, std::uint32_t value) {
    // Four pixels a store where the compiler would not widen the loop by itself.
    int x = x0;
    std::uint32_t quad[4] = {value, value, value, value};
    for (; x + 4 <= x1; x += 4) std::memcpy(row + x, quad, sizeof quad);
    for (; x < x1; ++x) row[x] = value;
}

}  // namespace

Rasterizer::Rasterizer(std::uint32_t* pixels, int w, int h, int rowPitch)
    : target(pixels), width(w), height(h), pitch(rowPitch), clip{0, 0, w, h}, limit{0, 0, w, h}, area{0, 0, w, h} {}

// The part of `rect` on a width × height target; all of it for null, empty when they miss.
static SDL_Rect OnTarget(const SDL_Rect* rect, int width, int height) {
    const SDL_Rect all{0, 0, width, height};
    SDL_Rect part;
    if (!rect) return all;
    if (!SDL_IntersectRect(rect, &all, &part)) return {0, 0, 0, 0};
    return part;
}

void Rasterizer::SetClip(const SDL_Rect* rect) {
    clip = OnTarget(rect, width, height);
    UpdateArea();
}

void Rasterizer::SetLimit(const SDL_Rect* rect) {
    limit = OnTarget(rect, width, height);
    UpdateArea();
}

void Rasterizer::UpdateArea() {
    if (!SDL_IntersectRect(&clip, &limit, &area)) area = {0, 0, 0, 0};
}

void Rasterizer::Clear(SDL_Color color) {
    std::uint32_t value = (static_cast<std::uint32_t>(color.a) << 24) | Rgb(color);
    for (int y = limit.y; y < limit.y + limit.h; ++y)
        Store(target + static_cast<std::ptrdiff_t>(y) * pitch, limit.x, limit.x + limit.w, value);
}

bool Rasterizer::Copy(const SDL_Rect& rect, std::vector<std::uint32_t>& out) const {
    if (rect.x < 0 || rect.y < 0 || rect.w <= 0 || rect.h <= 0 || rect.x + rect.w > width || rect.y + rect.h > height)
        return false;
    out.resize(static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h));
    for (int y = 0; y < rect.h; ++y)
        std::memcpy(out.data() + static_cast<std::ptrdiff_t>(y) * rect.w,
                    target + static_cast<std::ptrdiff_t>(rect.y + y) * pitch + rect.x,
                    static_cast<std::size_t>(rect.w) * sizeof(std::uint32_t));
    return true;
}

void Rasterizer::Restore(const SDL_Rect& part, const SDL_Rect& rect, const std::vector<std::uint32_t>& pixels) {
    if (pixels.size() != static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h)) return;
    SDL_Rect within{};
    const SDL_Rect whole{0, 0, width, height};
    if (!SDL_IntersectRect(&part, &rect, &within) || !SDL_IntersectRect(&within, &whole, &within)) return;
    for (int y = within.y; y < within.y + within.h; ++y)
        std::memcpy(target + static_cast<std::ptrdiff_t>(y) * pitch + within.x,
                    pixels.data() + static_cast<std::ptrdiff_t>(y - rect.y) * rect.w + (within.x - rect.x),
                    static_cast<std::size_t>(within.w) * sizeof(std::uint32_t));
}

void Rasterizer::FillSpan(std::uint32_t* row, int x0, int x1, SDL_Color color) {
    if (x1 <= x0 || color.a == 0) return;
    if (color.a == 255) {
        Store(row, x0, x1, 0xFF000000u | Rgb(color));
        return;
    }
    BlendSpan(row, x0, x1, Premultiply(Rgb(color), Alpha256(color.a)));
}

void Rasterizer::FillRect(const SDL_Rect& rect, SDL_Color color) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&rect, &area, &r)) return;
    for (int y = r.y; y < r.y + r.h; ++y)
        FillSpan(target + static_cast<std::ptrdiff_t>(y) * pitch, r.x, r.x + r.w, color);
}

void Rasterizer::FillTriangles(const SDL_Vertex* vertices, const int* indices, int indexCount) {
    for (int i = 0; i + 2 < indexCount; i += 3) {
        FillTriangle(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]);
    }
}

void Rasterizer::FillTriangle(const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2) {
    if (area.w <= 0 || area.h <= 0) return;
    if (!Finite(v0.position) || !Finite(v1.position) || !Finite(v2.position)) return;
    if (!SameColor(v0.color, v1.color) || !SameColor(v0.color, v2.color)) {
        ShadeTriangle(v0, v1, v2);
        return;
    }
    SDL_Color color = v0.color;
    if (color.a == 0) return;
    const SDL_Vertex *a = &v0, *b = &v1, *c = &v2;
    SortByY(a, b, c);
    int y0 = 0, y1 = 0;
    CentreRange(a->position.y, c->position.y, area.y, area.y + area.h, y0, y1);
    if (y1 <= y0) return;
    TriangleEdges edges(a->position, b->position, c->position);
    bool opaque = color.a == 255;
    std::uint32_t solid = 0xFF000000u | Rgb(color);
    Source s = Premultiply(Rgb(color), Alpha256(color.a));
    for (int y = y0; y < y1; ++y) {
        float left = 0, right = 0;
        edges.SpanAt(static_cast<float>(y) + 0.5f, left, right);
        int x0 = 0, x1 = 0;
        CentreRange(left, right, area.x, area.x + area.w, x0, x1);
        if (x1 <= x0) continue;
        std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * pitch;
        if (opaque) {
            Store(row, x0, x1, solid);
        } else {
            BlendSpan(row, x0, x1, s);
        }
    }
}

void Rasterizer::ShadeTriangle(const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2) {
    Planes planes(v0, v1, v2);
    if (!planes.ok) return;
    Plane pr = planes.Of(v0.color.r, v1.color.r, v2.color.r);
    Plane pg = planes.Of(v0.color.g, v1.color.g, v2.color.g);
    Plane pb = planes.Of(v0.color.b, v1.color.b, v2.color.b);
    Plane pa = planes.Of(v0.color.a, v1.color.a, v2.color.a);
    // Shape rims differ only in alpha: one plane to follow instead of four.
    bool oneRgb = Rgb(v0.color) == Rgb(v1.color) && Rgb(v0.color) == Rgb(v2.color);
    const SDL_Vertex *a = &v0, *b = &v1, *c = &v2;
    SortByY(a, b, c);
    int y0 = 0, y1 = 0;
    CentreRange(a->position.y, c->position.y, area.y, area.y + area.h, y0, y1);
    if (y1 <= y0) return;
    TriangleEdges edges(a->position, b->position, c->position);
    for (int y = y0; y < y1; ++y) {
        float yc = static_cast<float>(y) + 0.5f;
        float left = 0, right = 0;
        edges.SpanAt(yc, left, right);
        int x0 = 0, x1 = 0, from = 0;
        if (!LimitedSpan(left, right, clip, area, x0, from, x1)) continue;
        std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * pitch;
        float xc = static_cast<float>(x0) + 0.5f;
        float al = pa.At(xc, yc);
        if (oneRgb) {
            std::uint32_t rgb = Rgb(v0.color);
            for (int x = x0; x < from; ++x) al += pa.dx;
            for (int x = from; x < x1; ++x, al += pa.dx) {
                std::uint32_t alpha = ToChannel(al);
                if (alpha != 0) row[x] = Over(row[x], Premultiply(rgb, Alpha256(alpha)));
            }
            continue;
        }
        float r = pr.At(xc, yc), g = pg.At(xc, yc), bl = pb.At(xc, yc);
        for (int x = x0; x < from; ++x) {
            r += pr.dx;
            g += pg.dx;
            bl += pb.dx;
            al += pa.dx;
        }
        for (int x = from; x < x1; ++x, r += pr.dx, g += pg.dx, bl += pb.dx, al += pa.dx) {
            std::uint32_t alpha = ToChannel(al);
            if (alpha == 0) continue;
            std::uint32_t rgb = (ToChannel(r) << 16) | (ToChannel(g) << 8) | ToChannel(bl);
            row[x] = Over(row[x], Premultiply(rgb, Alpha256(alpha)));
        }
    }
}

void Rasterizer::DrawTriangles(const Bitmap& texture, const SDL_Vertex* vertices, const int* indices, int indexCount,
                               Sampling sampling) {
    if (texture.width <= 0 || texture.height <= 0) return;
    for (int i = 0; i + 2 < indexCount; i += 3) {
        if (sampling == Sampling::LINEAR) {
            SmoothTriangle(texture, vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]);
        } else {
            TextureTriangle(texture, vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]);
        }
    }
}

namespace {

/// What the two ways of reading a texture share for one triangle: the texture position as planes
/// over the pixel position (in texels, `shift` added), the edges and the rows within `area`.
/// Not `ok`: nothing to draw.
struct TexturedRows {
    Planes planes;
    Plane pu, pv;
    TriangleEdges edges;
    int rowStart = 0, rowEnd = 0;
    bool ok = false;

    TexturedRows(const Bitmap& texture, const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2, float shift,
                 const SDL_Rect& area)
        : planes(v0, v1, v2), edges(Sorted(v0, v1, v2)) {
        if (area.w <= 0 || area.h <= 0 || !planes.ok) return;
        const float tw = static_cast<float>(texture.width), th = static_cast<float>(texture.height);
        pu = planes.Of(v0.tex_coord.x * tw + shift, v1.tex_coord.x * tw + shift, v2.tex_coord.x * tw + shift);
        pv = planes.Of(v0.tex_coord.y * th + shift, v1.tex_coord.y * th + shift, v2.tex_coord.y * th + shift);
        CentreRange(edges.top, edges.bottom, area.y, area.y + area.h, rowStart, rowEnd);
        ok = rowEnd > rowStart;
    }

    /// Calls `span(y, yc, xs, from, xe)` for each row with pixels to write: [xs, xe) within the
    /// clip, written from `from` on (see LimitedSpan).
    template <class Span>
    void ForEachSpan(const SDL_Rect& clip, const SDL_Rect& area, Span&& span) const {
        for (int y = rowStart; y < rowEnd; ++y) {
            const float yc = static_cast<float>(y) + 0.5f;
            float left = 0, right = 0;
            edges.SpanAt(yc, left, right);
            int xs = 0, xe = 0, from = 0;
            if (LimitedSpan(left, right, clip, area, xs, from, xe)) span(y, yc, xs, from, xe);
        }
    }

private:
    static TriangleEdges Sorted(const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2) {
        const SDL_Vertex *a = &v0, *b = &v1, *c = &v2;
        SortByY(a, b, c);
        return {a->position, b->position, c->position};
    }
};

// Linear sampling steps texture positions in 16.16 fixed point along a row, offset by 1024
// texels so that they stay positive and a shift floors them: no float conversion a pixel.
constexpr float kFixedOne = 65536.0f;
constexpr std::int64_t kFixedOffset = std::int64_t{1024} << 16;

inline std::int64_t ToFixed(float f) { return static_cast<std::int64_t>(std::clamp(f * kFixedOne, -1.0e12f, 1.0e12f)); }

inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

/// Narrows the steps [first, end) to those k where lo <= start + k * step < hi.
void KeepWithin(std::int64_t start, std::int64_t step, std::int64_t lo, std::int64_t hi, std::int64_t& first,
                std::int64_t& end) {
    std::int64_t low = 0, high = 0;
    if (step == 0) {
        if (start >= lo && start < hi) return;
        high = first;
        low = first;
    } else if (step > 0) {
        low = FloorDiv(lo - start + step - 1, step);
        high = FloorDiv(hi - 1 - start, step) + 1;
    } else {
        low = FloorDiv(start - hi, -step) + 1;
        high = FloorDiv(start - lo, -step) + 1;
    }
    first = std::max(first, low);
    end = std::max(first, std::min(end, high));
}

/// A premultiplied ARGB word with its channels 16 bits apart (blue, red, green, alpha from the
/// low end), so that one multiply weighs all four: the same sums as two channels a multiply.
inline std::uint64_t Spread(std::uint32_t p) { return (p & kRedBlue) | (std::uint64_t{(p >> 8) & kRedBlue} << 32); }
inline std::uint32_t Gather(std::uint64_t s) {
    return static_cast<std::uint32_t>(s & kRedBlue) | (static_cast<std::uint32_t>(s >> 32) << 8);
}
constexpr std::uint64_t kLanes = 0x00FF00FF00FF00FFull;

/// Between two spread pixels, `w` (0..256) of the way from `p` to `q`.
inline std::uint64_t LerpSpread(std::uint64_t p, std::uint64_t q, std::uint32_t w) {
    return ((p * (256u - w) + q * w) >> 8) & kLanes;
}

inline std::uint32_t PremultipliedOf(std::uint32_t t) {
    const std::uint32_t a = t >> 24;
    if (a == 255u) return t;
    const std::uint32_t a256 = Alpha256(a);
    return (a << 24) | ((((t & kRedBlue) * a256) >> 8) & kRedBlue) | ((((t & kGreen) * a256) >> 8) & kGreen);
}

/// The four texels around a position, weighed by its fraction in 1/256 texel (premultiplied).
inline std::uint32_t Bilinear(std::uint32_t t00, std::uint32_t t10, std::uint32_t t01, std::uint32_t t11,
                              std::int64_t u, std::int64_t v) {
    if (t00 == t10 && t00 == t01 && t00 == t11) return t00;
    const auto wu = static_cast<std::uint32_t>((u >> 8) & 0xFF), wv = static_cast<std::uint32_t>((v >> 8) & 0xFF);
    return Gather(LerpSpread(LerpSpread(Spread(t00), Spread(t10), wu), LerpSpread(Spread(t01), Spread(t11), wu), wv));
}

/// A premultiplied ARGB pixel blended over an opaque one.
inline std::uint32_t OverPremultiplied(std::uint32_t dst, std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255u) return p;
    const Source s{(p & kRedBlue) << 8, (p & kGreen) << 8, 256u - Alpha256(a)};
    return Over(dst, s);
}

// In the plain-block table: a block whose texels differ. No premultiplied pixel has colour
// without alpha, so no block of one colour reads as this.
constexpr std::uint32_t kMixedBlock = 0x00FFFFFFu;

// A plain block's side as a shift of a 16.16 position.
constexpr int kBlockShift = 16 + 3;
static_assert(kPlainBlock == 1 << (kBlockShift - 16));

/// A texture read linearly, premultiplied.
struct LinearTexels {
    const std::uint32_t* texels;
    int stride, maxU, maxV;
    bool convert;                 // straight alpha, made premultiplied as it is read
    const std::uint32_t* blocks;  // null: none
    int blocksWide;

    explicit LinearTexels(const Bitmap& t)
        : texels(t.pixels.data()),
          stride(t.width),
          maxU(t.width - 1),
          maxV(t.height - 1),
          convert(!t.premultiplied && !t.white),
          blocks(!t.plainBlocks.empty() && t.premultiplied && !t.white ? t.plainBlocks.data() : nullptr),
          blocksWide(t.blocksWide) {}

    std::uint32_t Texel(int u, int v) const {
        const std::uint32_t t = texels[std::clamp(v, 0, maxV) * stride + std::clamp(u, 0, maxU)];
        return convert ? PremultipliedOf(t) : t;
    }

    /// Anywhere: texels beyond the edges repeat the edge.
    std::uint32_t Clamped(std::int64_t u, std::int64_t v) const {
        const auto iu = static_cast<int>(std::clamp<std::int64_t>((u - kFixedOffset) >> 16, -2, maxU + 1)),
                   iv = static_cast<int>(std::clamp<std::int64_t>((v - kFixedOffset) >> 16, -2, maxV + 1));
        return Bilinear(Texel(iu, iv), Texel(iu + 1, iv), Texel(iu, iv + 1), Texel(iu + 1, iv + 1), u, v);
    }

    /// Steps [first, end) of a row, every one of whose four texels lies inside the texture.
    template <bool kBlocks, class Put>
    void Inside(std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv, int first, int end, Put& put) const {
        // Local copies: the pixels written may alias the fields for all the compiler knows.
        const std::uint32_t* const t = texels;
        const std::uint32_t* const table = blocks;
        const auto rowStep = static_cast<std::uint32_t>(stride), blockRow = static_cast<std::uint32_t>(blocksWide);
        const bool straight = convert;
        // Inside, a position from the texture's corner fits in 32 bits.
        auto pu = static_cast<std::uint32_t>(u - kFixedOffset), pv = static_cast<std::uint32_t>(v - kFixedOffset);
        const auto su = static_cast<std::uint32_t>(du), sv = static_cast<std::uint32_t>(dv);
        auto sample = [&](int k, std::uint32_t at_u, std::uint32_t at_v) {
            const std::uint32_t* at = t + (at_v >> 16) * rowStep + (at_u >> 16);
            std::uint32_t t00 = at[0], t10 = at[1], t01 = at[rowStep], t11 = at[rowStep + 1];
            if (((t00 | t10 | t01 | t11) >> 24) == 0) return;
            if (straight) {
                t00 = PremultipliedOf(t00);
                t10 = PremultipliedOf(t10);
                t01 = PremultipliedOf(t01);
                t11 = PremultipliedOf(t11);
            }
            const std::uint32_t p = Bilinear(t00, t10, t01, t11, at_u, at_v);
            if ((p >> 24) != 0) put(k, p);
        };
        for (int k = first; k < end; ++k, pu += su, pv += sv) {
            if constexpr (kBlocks) {
                const std::uint32_t plain = table[(pv >> kBlockShift) * blockRow + (pu >> kBlockShift)];
                if (plain != kMixedBlock) {
                    if (plain != 0u) put(k, plain);
                    continue;
                }
            }
            sample(k, pu, pv);
        }
    }

    /// The steps of a row whose four texels all lie inside the texture read them directly, and
    /// those in a block of one colour that colour; the rest go through Clamped. `put(k, p)` gets
    /// the samples that are not wholly transparent.
    template <class Put>
    void Row(std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv, int count, Put&& put) const {
        std::int64_t first = 0, end = count;
        KeepWithin(u, du, kFixedOffset, kFixedOffset + (std::int64_t{maxU} << 16), first, end);
        KeepWithin(v, dv, kFixedOffset, kFixedOffset + (std::int64_t{maxV} << 16), first, end);
        first = std::min<std::int64_t>(first, count);
        end = std::clamp<std::int64_t>(end, first, count);
        auto rim = [&](std::int64_t k0, std::int64_t k1) {
            for (std::int64_t k = k0; k < k1; ++k) {
                const std::uint32_t p = Clamped(u + k * du, v + k * dv);
                if ((p >> 24) != 0) put(static_cast<int>(k), p);
            }
        };
        rim(0, first);
        if (blocks) {
            Inside<true>(u + first * du, v + first * dv, du, dv, static_cast<int>(first), static_cast<int>(end), put);
        } else {
            Inside<false>(u + first * du, v + first * dv, du, dv, static_cast<int>(first), static_cast<int>(end), put);
        }
        rim(end, count);
    }
};

}  // namespace

void MarkPlainBlocks(Bitmap& bitmap) {
    const int wide = (bitmap.width + kPlainBlock - 1) / kPlainBlock,
              high = (bitmap.height + kPlainBlock - 1) / kPlainBlock;
    bitmap.blocksWide = wide;
    bitmap.plainBlocks.assign(static_cast<std::size_t>(wide) * static_cast<std::size_t>(high), kMixedBlock);
    for (int by = 0; by < high; ++by) {
        for (int bx = 0; bx < wide; ++bx) {
            // The block and the row and column after it: every 2 x 2 a sample in it reads.
            const int x0 = bx * kPlainBlock, y0 = by * kPlainBlock;
            const int x1 = std::min(x0 + kPlainBlock, bitmap.width - 1),
                      y1 = std::min(y0 + kPlainBlock, bitmap.height - 1);
            const std::uint32_t first =
                bitmap.pixels[static_cast<std::size_t>(y0) * static_cast<std::size_t>(bitmap.width) +
                              static_cast<std::size_t>(x0)];
            // A transparent texel is plain only as 0: bilinear weights would give its colour
            // a share otherwise.
            bool plain = first != kMixedBlock && ((first >> 24) != 0 || first == 0u);
            for (int y = y0; y <= y1 && plain; ++y) {
                const std::uint32_t* row = bitmap.pixels.data() + static_cast<std::ptrdiff_t>(y) * bitmap.width;
                for (int x = x0; x <= x1 && plain; ++x) plain = row[x] == first;
            }
            if (plain)
                bitmap.plainBlocks[static_cast<std::size_t>(by) * static_cast<std::size_t>(wide) +
                                   static_cast<std::size_t>(bx)] = first;
        }
    }
}

void Rasterizer::SmoothTriangle(const Bitmap& texture, const SDL_Vertex& v0, const SDL_Vertex& v1,
                                const SDL_Vertex& v2) {
    if (!Finite(v0.position) || !Finite(v1.position) || !Finite(v2.position) || v0.color.a == 0) return;
    // Texel centres lie at half steps: the planes read positions between them.
    const TexturedRows rows(texture, v0, v1, v2, -0.5f, area);
    if (!rows.ok) return;
    const LinearTexels texels(texture);
    const std::uint32_t tint = Rgb(v0.color), tintAlpha = v0.color.a, tintAlpha256 = Alpha256(tintAlpha);
    const bool whiteTint = tint == 0xFFFFFFu;
    const std::int64_t du = ToFixed(rows.pu.dx), dv = ToFixed(rows.pv.dx);
    rows.ForEachSpan(clip, area, [&](int y, float yc, int xs, int from, int xe) {
        std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * pitch + from;
        // Stepped from the clip's edge, as without a limit, so that a limit changes no pixel.
        const float xc = static_cast<float>(xs) + 0.5f;
        const std::int64_t u = ToFixed(rows.pu.At(xc, yc) + 1024.0f) + (from - xs) * du,
                           v = ToFixed(rows.pv.At(xc, yc) + 1024.0f) + (from - xs) * dv;
        const int count = xe - from;
        if (!texture.white && whiteTint && tintAlpha == 255u) {
            // A picture as it is (a cached layer at full opacity).
            texels.Row(u, v, du, dv, count, [row](int k, std::uint32_t p) { row[k] = OverPremultiplied(row[k], p); });
            return;
        }
        texels.Row(u, v, du, dv, count, [&](int k, std::uint32_t p) {
            if (texture.white) {
                // Coverage only: the colour is the tint's.
                const std::uint32_t alpha = Mul8(p >> 24, tintAlpha);
                if (alpha != 0) row[k] = Over(row[k], Premultiply(tint, Alpha256(alpha)));
                return;
            }
            if (!whiteTint) {
                p = (p & 0xFF000000u) | (Mul8((p >> 16) & 0xFFu, v0.color.r) << 16) |
                    (Mul8((p >> 8) & 0xFFu, v0.color.g) << 8) | Mul8(p & 0xFFu, v0.color.b);
            }
            if (tintAlpha != 255u) {
                p = ((((p & kRedBlue) * tintAlpha256) >> 8) & kRedBlue) |
                    (((((p >> 8) & kRedBlue) * tintAlpha256) >> 8) & kRedBlue) << 8;
            }
            if ((p >> 24) != 0) row[k] = OverPremultiplied(row[k], p);
        });
    });
}

void Rasterizer::TextureTriangle(const Bitmap& texture, const SDL_Vertex& v0, const SDL_Vertex& v1,
                                 const SDL_Vertex& v2) {
    if (!Finite(v0.position) || !Finite(v1.position) || !Finite(v2.position)) return;
    auto same = [](SDL_Color p, SDL_Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; };
    const bool uniform = same(v0.color, v1.color) && same(v0.color, v2.color);
    if (uniform && v0.color.a == 0) return;
    const TexturedRows rows(texture, v0, v1, v2, 0.0f, area);
    if (!rows.ok) return;
    const Plane &pu = rows.pu, &pv = rows.pv;
    const Plane pr = rows.planes.Of(v0.color.r, v1.color.r, v2.color.r);
    const Plane pg = rows.planes.Of(v0.color.g, v1.color.g, v2.color.g);
    const Plane pb = rows.planes.Of(v0.color.b, v1.color.b, v2.color.b);
    const Plane pa = rows.planes.Of(v0.color.a, v1.color.a, v2.color.a);
    const int maxU = texture.width - 1, maxV = texture.height - 1;
    const std::uint32_t* texels = texture.pixels.data();
    const int stride = texture.width;
    const std::uint32_t tint = Rgb(v0.color);
    const std::uint32_t tintAlpha = v0.color.a;
    const bool plainTexels = uniform && tint == 0xFFFFFFu;  // no colour to multiply in
    rows.ForEachSpan(clip, area, [&](int y, float yc, int xs, int from, int xe) {
        std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * pitch;
        float xc = static_cast<float>(xs) + 0.5f;
        float u = pu.At(xc, yc), v = pv.At(xc, yc);
        if (uniform) {
            for (int x = xs; x < from; ++x) {
                u += pu.dx;
                v += pv.dx;
            }
            xs = from;
        }
        if (uniform && (texture.white || plainTexels) && pv.dx == 0.0f) {
            // The same, level: the whole row reads one row of texels (v does not move along it).
            const std::uint32_t* texelRow = texels + std::clamp(static_cast<int>(v), 0, maxV) * stride;
            for (int x = xs; x < xe; ++x, u += pu.dx) {
                std::uint32_t t = texelRow[std::clamp(static_cast<int>(u), 0, maxU)];
                std::uint32_t ta = t >> 24;
                if (ta == 0) continue;
                std::uint32_t rgb = texture.white ? tint : (t & 0xFFFFFFu);
                row[x] = Over(row[x], Premultiply(rgb, Alpha256(Mul8(ta, tintAlpha))));
            }
        } else if (uniform && (texture.white || plainTexels)) {
            // Text (white glyphs, coverage in alpha) or an untinted picture: one blend a pixel.
            for (int x = xs; x < xe; ++x, u += pu.dx, v += pv.dx) {
                int tu = std::clamp(static_cast<int>(u), 0, maxU), tv = std::clamp(static_cast<int>(v), 0, maxV);
                std::uint32_t t = texels[tv * stride + tu];
                std::uint32_t ta = t >> 24;
                if (ta == 0) continue;
                std::uint32_t rgb = texture.white ? tint : (t & 0xFFFFFFu);
                row[x] = Over(row[x], Premultiply(rgb, Alpha256(Mul8(ta, tintAlpha))));
            }
        } else if (uniform) {
            std::uint32_t cr = v0.color.r, cg = v0.color.g, cb = v0.color.b;
            for (int x = xs; x < xe; ++x, u += pu.dx, v += pv.dx) {
                int tu = std::clamp(static_cast<int>(u), 0, maxU), tv = std::clamp(static_cast<int>(v), 0, maxV);
                std::uint32_t t = texels[tv * stride + tu];
                std::uint32_t ta = t >> 24;
                if (ta == 0) continue;
                std::uint32_t rgb =
                    (Mul8((t >> 16) & 0xFFu, cr) << 16) | (Mul8((t >> 8) & 0xFFu, cg) << 8) | Mul8(t & 0xFFu, cb);
                row[x] = Over(row[x], Premultiply(rgb, Alpha256(Mul8(ta, tintAlpha))));
            }
        } else {
            float r = pr.At(xc, yc), g = pg.At(xc, yc), bl = pb.At(xc, yc), al = pa.At(xc, yc);
            auto channel = [](float f) { return static_cast<std::uint32_t>(std::clamp(f, 0.0f, 255.0f) + 0.5f); };
            for (int x = xs; x < from; ++x) {
                u += pu.dx;
                v += pv.dx;
                r += pr.dx;
                g += pg.dx;
                bl += pb.dx;
                al += pa.dx;
            }
            for (int x = from; x < xe; ++x, u += pu.dx, v += pv.dx, r += pr.dx, g += pg.dx, bl += pb.dx, al += pa.dx) {
                int tu = std::clamp(static_cast<int>(u), 0, maxU), tv = std::clamp(static_cast<int>(v), 0, maxV);
                std::uint32_t t = texels[tv * stride + tu];
                std::uint32_t ta = t >> 24;
                if (ta == 0) continue;
                std::uint32_t rgb = (Mul8((t >> 16) & 0xFFu, channel(r)) << 16) |
                                    (Mul8((t >> 8) & 0xFFu, channel(g)) << 8) | Mul8(t & 0xFFu, channel(bl));
                row[x] = Over(row[x], Premultiply(rgb, Alpha256(Mul8(ta, channel(al)))));
            }
        }
    });
}

}  // namespace qd
