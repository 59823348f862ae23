#pragma once
// Turns the vector shapes of an Image into SDL triangles: the shape is laid out in the object's
// own rectangle (0..size.x, 0..size.y, y up) and every vertex is then mapped by the object's
// transform to output pixels, so rotation and scale look as they hit-test.
//
// Flat parts are quads, curves strips or fans of thin triangles, and neighbouring pieces share
// their end points exactly: a T-junction leaves pinholes along the seam.

#include <SDL.h>

#include <array>
#include <vector>

#include "engine/core/Affine.h"
#include "engine/widgets/Image.h"
#include "engine/core/Math.h"

namespace qd {

/// Vertices and indices for one SDL_RenderGeometry call.
struct Geometry {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

class Shapes {
public:
    /// The most segments a full curve gets (large circles on a big window).
    static constexpr int kMaxSegments = 128;

    /// Appends `image`'s shape (any but SPRITE) filling a rectangle of `size`, mapped by
    /// `toPixels`, in `color`.
    void AppendShape(const Image& image, Vec2 size, const Affine& toPixels, SDL_Color color, Geometry& out);

    /// Appends a textured quad covering local (x0, y0)-(x1, y1) (y up), the texture's top edge at
    /// y1, with one colour per corner (top-left, top-right, bottom-left, bottom-right).
    /// `uvInset` pulls the texture coordinates in from the edges (fractions of the texture).
    static void AppendTexturedQuad(float x0, float y0, float x1, float y1, const Affine& toPixels,
                                   const std::array<SDL_Color, 4>& corners, Geometry& out, Vec2 uvInset = {});
    /// Appends a textured ellipse filling local (0, 0)-size (y up) in `segments` slices; the
    /// texture's part (u0, v0)-(u1, v1) (v down) is spread over the ellipse's bounding box.
    static void AppendTexturedEllipse(Vec2 size, float u0, float v0, float u1, float v1, const Affine& toPixels,
                                      SDL_Color color, int segments, Geometry& out);
    /// Appends a flat quad covering local (x0, y0)-(x1, y1).
    static void AppendQuad(float x0, float y0, float x1, float y1, const Affine& toPixels, SDL_Color color,
                           Geometry& out);

    /// How many segments a full curve of `pixelRadius` gets: enough that no chord strays half a
    /// pixel from the curve, a multiple of 4 so quarter arcs meet exactly.
    static int SegmentsFor(float pixelRadius);

private:
    /// cos/sin of k * 2pi / n for k = 0..n, made once per segment count.
    const std::vector<Vec2>& UnitCircle(int segments);

    void AppendRoundedRect(Vec2 size, float radius, const Affine& toPixels, float pixelScale, SDL_Color color,
                           Geometry& out);
    void AppendEllipse(Vec2 size, const Affine& toPixels, float pixelScale, SDL_Color color, Geometry& out);
    void AppendRing(Vec2 size, float thickness, const Affine& toPixels, float pixelScale, SDL_Color color,
                    Geometry& out);
    void AppendPie(Vec2 size, float fill, bool clockwise, const Affine& toPixels, float pixelScale, SDL_Color color,
                   Geometry& out);

    std::array<std::vector<Vec2>, kMaxSegments + 1> circles;
};

}  // namespace qd
