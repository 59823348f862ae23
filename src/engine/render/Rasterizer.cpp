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

/// Between two premultiplied ARGB words, `w` (0..256) of the way from `p` to `q`: red with blue
/// and alpha with green, two channels a multiply.
inline std::uint32_t LerpPixel(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
    const std::uint32_t keep = 256u - w;
    const std::uint32_t rb = (((p & kRedBlue) * keep + (q & kRedBlue) * w) >> 8) & kRedBlue;
    const std::uint32_t ag = ((((p >> 8) & kRedBlue) * keep + ((q >> 8) & kRedBlue) * w) >> 8) & kRedBlue;
    return rb | (ag << 8);
}

inline std::uint32_t PremultipliedOf(std::uint32_t t) {
    const std::uint32_t a = t >> 24;
    if (a == 255u) return t;
    const std::uint32_t a256 = Alpha256(a);
    return (a << 24) | ((((t & kRedBlue) * a256) >> 8) & kRedBlue) | ((((t & kGreen) * a256) >> 8) & kGreen);
}

/// A premultiplied ARGB pixel blended over an opaque one.
inline std::uint32_t OverPremultiplied(std::uint32_t dst, std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255u) return p;
    const Source s{(p & kRedBlue) << 8, (p & kGreen) << 8, 256u - Alpha256(a)};
    return Over(dst, s);
}

}  // namespace

void MarkPlainBlocks(Bitmap& bitmap) {
    const int wide = (bitmap.width + kPlainBlock - 1) / kPlainBlock,
              high = (bitmap.height + kPlainBlock - 1) / kPlainBlock;
    bitmap.blocksWide = wide;
    bitmap.plainBlocks.assign(static_cast<std::size_t>(wide) * static_cast<std::size_t>(high), 0u);
    for (int by = 0; by < high; ++by) {
        for (int bx = 0; bx < wide; ++bx) {
            // The block and the row and column after it: every 2 x 2 a sample in it reads.
            const int x0 = bx * kPlainBlock, y0 = by * kPlainBlock;
            const int x1 = std::min(x0 + kPlainBlock, bitmap.width - 1),
                      y1 = std::min(y0 + kPlainBlock, bitmap.height - 1);
            const std::uint32_t first =
                bitmap.pixels[static_cast<std::size_t>(y0) * static_cast<std::size_t>(bitmap.width) +
                              static_cast<std::size_t>(x0)];
            bool plain = first != 0u;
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
    if (area.w <= 0 || area.h <= 0) return;
    if (!Finite(v0.position) || !Finite(v1.position) || !Finite(v2.position)) return;
    Planes planes(v0, v1, v2);
    if (!planes.ok || v0.color.a == 0) return;
    const float tw = static_cast<float>(texture.width), th = static_cast<float>(texture.height);
    // Texel centres lie at half steps: the plane reads positions between them.
    const Plane pu = planes.Of(v0.tex_coord.x * tw - 0.5f, v1.tex_coord.x * tw - 0.5f, v2.tex_coord.x * tw - 0.5f);
    const Plane pv = planes.Of(v0.tex_coord.y * th - 0.5f, v1.tex_coord.y * th - 0.5f, v2.tex_coord.y * th - 0.5f);
    const SDL_Vertex *a = &v0, *b = &v1, *c = &v2;
    SortByY(a, b, c);
    int rowStart = 0, rowEnd = 0;
    CentreRange(a->position.y, c->position.y, area.y, area.y + area.h, rowStart, rowEnd);
    if (rowEnd <= rowStart) return;
    TriangleEdges edges(a->position, b->position, c->position);
    const int maxU = texture.width - 1, maxV = texture.height - 1;
    const std::uint32_t* texels = texture.pixels.data();
    const int stride = texture.width;
    const std::uint32_t tint = Rgb(v0.color), tintAlpha = v0.color.a, tintAlpha256 = Alpha256(tintAlpha);
    const bool whiteTint = tint == 0xFFFFFFu;
    const bool convert = !texture.premultiplied && !texture.white;
    const bool blocks = !texture.plainBlocks.empty() && texture.premultiplied && whiteTint && tintAlpha == 255u;
    const std::uint32_t* plainBlocks = texture.plainBlocks.data();
    const int blocksWide = texture.blocksWide;
    auto texel = [&](int u, int v) {
        const std::uint32_t t = texels[std::clamp(v, 0, maxV) * stride + std::clamp(u, 0, maxU)];
        return convert ? PremultipliedOf(t) : t;
    };
    // Positions step in 16.16 fixed point along a row: no conversion from float per pixel.
    constexpr float kOne = 65536.0f;
    const auto du = static_cast<std::int32_t>(pu.dx * kOne), dv = static_cast<std::int32_t>(pv.dx * kOne);
    for (int y = rowStart; y < rowEnd; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        float left = 0, right = 0;
        edges.SpanAt(yc, left, right);
        int xs = 0, xe = 0, from = 0;
        if (!LimitedSpan(left, right, clip, area, xs, from, xe)) continue;
        std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * pitch;
        const float xc = static_cast<float>(from) + 0.5f;
        // Offset by 1024 texels so that the positions stay positive and a shift floors them.
        auto u = static_cast<std::int32_t>((pu.At(xc, yc) + 1024.0f) * kOne);
        auto v = static_cast<std::int32_t>((pv.At(xc, yc) + 1024.0f) * kOne);
        for (int x = from; x < xe; ++x, u += du, v += dv) {
            const int iu = (u >> 16) - 1024, iv = (v >> 16) - 1024;
            std::uint32_t t00, t10, t01, t11;
            if (iu >= 0 && iv >= 0 && iu < maxU && iv < maxV && !convert) {
                if (blocks) {
                    const std::uint32_t plain = plainBlocks[(iv / kPlainBlock) * blocksWide + iu / kPlainBlock];
                    if (plain != 0u) {
                        row[x] = OverPremultiplied(row[x], plain);
                        continue;
                    }
                }
                const std::uint32_t* at = texels + iv * stride + iu;
                t00 = at[0];
                t10 = at[1];
                t01 = at[stride];
                t11 = at[stride + 1];
            } else {
                t00 = texel(iu, iv);
                t10 = texel(iu + 1, iv);
                t01 = texel(iu, iv + 1);
                t11 = texel(iu + 1, iv + 1);
            }
            if (((t00 | t10 | t01 | t11) >> 24) == 0) continue;
            std::uint32_t p = t00;
            if (t00 != t10 || t00 != t01 || t00 != t11) {
                const auto wu = static_cast<std::uint32_t>((u >> 8) & 0xFF),
                           wv = static_cast<std::uint32_t>((v >> 8) & 0xFF);
                p = LerpPixel(LerpPixel(t00, t10, wu), LerpPixel(t01, t11, wu), wv);
            }
            if (texture.white) {
                // Coverage only: the colour is the tint's.
                const std::uint32_t alpha = Mul8(p >> 24, tintAlpha);
                if (alpha != 0) row[x] = Over(row[x], Premultiply(tint, Alpha256(alpha)));
                continue;
            }
            if (!whiteTint) {
                p = (p & 0xFF000000u) | (Mul8((p >> 16) & 0xFFu, v0.color.r) << 16) |
                    (Mul8((p >> 8) & 0xFFu, v0.color.g) << 8) | Mul8(p & 0xFFu, v0.color.b);
            }
            if (tintAlpha != 255u) {
                p = ((((p & kRedBlue) * tintAlpha256) >> 8) & kRedBlue) |
                    (((((p >> 8) & kRedBlue) * tintAlpha256) >> 8) & kRedBlue) << 8;
            }
            if ((p >> 24) != 0) row[x] = OverPremultiplied(row[x], p);
        }
    }
}

void Rasterizer::TextureTriangle(const Bitmap& texture, const SDL_Vertex& v0, const SDL_Vertex& v1,
                                 const SDL_Vertex& v2) {
    if (area.w <= 0 || area.h <= 0) return;
    if (!Finite(v0.position) || !Finite(v1.position) || !Finite(v2.position)) return;
    float ox = v0.position.x, oy = v0.position.y;
    float ex1 = v1.position.x - ox, ey1 = v1.position.y - oy;
    float ex2 = v2.position.x - ox, ey2 = v2.position.y - oy;
    float det = ex1 * ey2 - ex2 * ey1;
    if (std::fabs(det) < 1e-6f) return;
    float inv = 1.0f / det;
    // Every attribute is an affine function of the pixel position over the triangle.
    struct Plane {
        float at0, dx, dy;
        float At(float x, float y, float px, float py) const { return at0 + dx * (x - px) + dy * (y - py); }
    };
    auto plane = [&](float f0, float f1, float f2) {
        float d1 = f1 - f0, d2 = f2 - f0;
        return Plane{f0, (d1 * ey2 - d2 * ey1) * inv, (d2 * ex1 - d1 * ex2) * inv};
    };
    float tw = static_cast<float>(texture.width), th = static_cast<float>(texture.height);
    Plane pu = plane(v0.tex_coord.x * tw, v1.tex_coord.x * tw, v2.tex_coord.x * tw);
    Plane pv = plane(v0.tex_coord.y * th, v1.tex_coord.y * th, v2.tex_coord.y * th);
    auto same = [](SDL_Color p, SDL_Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; };
    bool uniform = same(v0.color, v1.color) && same(v0.color, v2.color);
    if (uniform && v0.color.a == 0) return;
    Plane pr = plane(v0.color.r, v1.color.r, v2.color.r);
    Plane pg = plane(v0.color.g, v1.color.g, v2.color.g);
    Plane pb = plane(v0.color.b, v1.color.b, v2.color.b);
    Plane pa = plane(v0.color.a, v1.color.a, v2.color.a);

    const SDL_Vertex *a = &v0, *b = &v1, *c = &v2;
    SortByY(a, b, c);
    int rowStart = 0, rowEnd = 0;
    CentreRange(a->position.y, c->position.y, area.y, area.y + area.h, rowStart, rowEnd);
    if (rowEnd <= rowStart) return;
    TriangleEdges edges(a->position, b->position, c->position);
    const int maxU = texture.width - 1, maxV = texture.height - 1;
    const std::uint32_t* texels = texture.pixels.data();
    const int stride = texture.width;
    const std::uint32_t tint = Rgb(v0.color);
    const std::uint32_t tintAlpha = v0.color.a;
    const bool plainTexels = uniform && tint == 0xFFFFFFu;  // no colour to multiply in
    for (int y = rowStart; y < rowEnd; ++y) {
        float yc = static_cast<float>(y) + 0.5f;
        float left = 0, right = 0;
        edges.SpanAt(yc, left, right);
        int xs = 0, xe = 0, from = 0;
        if (!LimitedSpan(left, right, clip, area, xs, from, xe)) continue;
        std::uint32_t* row = target + static_cast<std::ptrdiff_t>(y) * pitch;
        float xc = static_cast<float>(xs) + 0.5f;
        float u = pu.At(xc, yc, ox, oy), v = pv.At(xc, yc, ox, oy);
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
            float r = pr.At(xc, yc, ox, oy), g = pg.At(xc, yc, ox, oy), bl = pb.At(xc, yc, ox, oy),
                  al = pa.At(xc, yc, ox, oy);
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
    }
}

}  // namespace qd
