#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/Rasterizer.h"

namespace qd {
namespace {

constexpr int kSide = 200;

/// Triangles that step colours and texture coordinates along every span: a four-colour quad, a
/// tinted texture with a colour gradient over it, and white text-like coverage.
void DrawScene(Rasterizer& r, const Bitmap& texels, const Bitmap& glyphs) {
    r.Clear({10, 20, 30, 255});
    const SDL_Vertex quad[4] = {{{3.3f, 5.1f}, {255, 0, 40, 230}, {0, 0}},
                                {{197.6f, 2.7f}, {0, 255, 90, 120}, {1, 0}},
                                {{1.2f, 190.4f}, {30, 60, 255, 255}, {0, 1}},
                                {{195.9f, 196.3f}, {250, 250, 0, 70}, {1, 1}}};
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    r.FillTriangles(quad, indices, 6);
    r.DrawTriangles(texels, quad, indices, 6);
    SDL_Vertex tinted[4];
    for (int i = 0; i < 4; ++i) tinted[i] = {quad[i].position, {200, 230, 255, 255}, quad[i].tex_coord};
    r.DrawTriangles(glyphs, tinted, indices, 6);
}

TEST(RasterizerTest, ALimitOnlyKeepsPixelsOutWithoutChangingThoseIn) {
    // Wide textures: large texture coordinates, where a step sequence started elsewhere would
    // round some pixels to the texel next door.
    Bitmap texels{4093, 3, {}, false}, glyphs{3011, 2, {}, true};
    for (int i = 0; i < texels.width * texels.height; ++i)
        texels.pixels.push_back(static_cast<std::uint32_t>(i * 2654435761u) | 0x40000000u);
    for (int i = 0; i < glyphs.width * glyphs.height; ++i)
        glyphs.pixels.push_back((static_cast<std::uint32_t>(i * 40503u) << 24) | 0xFFFFFFu);

    std::vector<std::uint32_t> part(kSide * kSide);
    const SDL_Rect clip{2, 1, 190, 195};
    const SDL_Rect limits[] = {{0, 0, kSide, kSide}, {57, 33, 41, 90}, {131, 0, 3, kSide}, {1, 150, 199, 7}};
    for (const SDL_Rect& limit : limits) {
        std::fill(part.begin(), part.end(), 0u);
        std::vector<std::uint32_t> clipped(kSide * kSide);
        Rasterizer full(clipped.data(), kSide, kSide, kSide), limited(part.data(), kSide, kSide, kSide);
        full.SetClip(&clip);
        DrawScene(full, texels, glyphs);
        limited.SetClip(&clip);
        limited.SetLimit(&limit);
        DrawScene(limited, texels, glyphs);
        int wrongInside = 0, touchedOutside = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * kSide + x);
                const bool inside = x >= limit.x && x < limit.x + limit.w && y >= limit.y && y < limit.y + limit.h;
                if (inside) {
                    // The clear ignores the clip, the triangles keep to it.
                    wrongInside += part[i] != clipped[i];
                } else {
                    touchedOutside += part[i] != 0u;
                }
            }
        }
        EXPECT_EQ(wrongInside, 0) << "limit at x " << limit.x;
        EXPECT_EQ(touchedOutside, 0) << "limit at x " << limit.x;
    }
}

/// A premultiplied picture of plain areas (opaque, see-through and clear) with speckled texels
/// among them, as a cached layer holds.
Bitmap Speckled(int width, int height) {
    Bitmap picture{width, height, {}, false, true};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = x < width / 3 ? 0xFF2C3759u : (y < height / 2 ? 0u : 0x80400020u);
            if ((x * 7 + y * 13) % 29 == 0) p = 0xC0A05010u;
            picture.pixels.push_back(p);
        }
    }
    return picture;
}

TEST(RasterizerTest, ATurnedPictureReadsTheSameWithItsPlainBlocksAndUnderALimit) {
    // Turned and reaching past the picture's edges (read as the edge texels), tinted and not.
    const SDL_Color tints[] = {{255, 255, 255, 255}, {200, 120, 255, 160}};
    Bitmap marked = Speckled(97, 61);
    const Bitmap unmarked = marked;
    MarkPlainBlocks(marked);
    for (const SDL_Color tint : tints) {
        const SDL_Vertex turned[4] = {{{20.3f, 60.2f}, tint, {-0.1f, -0.2f}},
                                      {{120.7f, 5.5f}, tint, {1.15f, -0.2f}},
                                      {{75.1f, 190.8f}, tint, {-0.1f, 1.1f}},
                                      {{185.4f, 140.9f}, tint, {1.15f, 1.1f}}};
        const int indices[6] = {0, 1, 2, 1, 3, 2};
        std::vector<std::uint32_t> plain(kSide * kSide), blocks(kSide * kSide), limited(kSide * kSide);
        Rasterizer a(plain.data(), kSide, kSide, kSide), b(blocks.data(), kSide, kSide, kSide),
            c(limited.data(), kSide, kSide, kSide);
        const SDL_Rect limit{61, 40, 53, 77};
        c.SetLimit(&limit);
        for (Rasterizer* r : {&a, &b, &c}) r->Clear({10, 20, 30, 255});
        a.DrawTriangles(unmarked, turned, indices, 6, Sampling::LINEAR);
        b.DrawTriangles(marked, turned, indices, 6, Sampling::LINEAR);
        c.DrawTriangles(marked, turned, indices, 6, Sampling::LINEAR);
        EXPECT_EQ(plain, blocks) << "tint alpha " << int{tint.a};
        int wrongInside = 0;
        for (int y = limit.y; y < limit.y + limit.h; ++y)
            for (int x = limit.x; x < limit.x + limit.w; ++x)
                wrongInside +=
                    limited[static_cast<std::size_t>(y * kSide + x)] != plain[static_cast<std::size_t>(y * kSide + x)];
        EXPECT_EQ(wrongInside, 0) << "tint alpha " << int{tint.a};
        // The picture shows, and not everywhere: untinted, its opaque part is its own colour.
        if (tint.a == 255) {
            EXPECT_GT(std::count(plain.begin(), plain.end(), 0xFF2C3759u), 1000);
        }
        EXPECT_GT(std::count(plain.begin(), plain.end(), 0xFF0A141Eu), 1000);
    }
}

}  // namespace
}  // namespace qd
