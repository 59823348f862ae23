#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qd
