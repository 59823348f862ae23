#pragma once
// Turns the vector shapes of an Image into SDL triangles: the shape is laid out in the object's
// own rectangle (0..size.x, 0..size.y, y up) and every vertex is then mapped by the object's
// transform to output pixels, so rotation and scale look as they hit-test.
//
// Every shape is its outline, filled by a fan and edged by a one-pixel rim whose vertex alpha
// falls from the shape's colour to nothing: the rim runs from half a pixel inside the outline to
// half a pixel outside, so an edge pixel is covered about as much as the shape covers it and an
// edge on a pixel boundary stays sharp. The same triangles go to the window and to our rasterizer.
// Interior and rim share their vertices exactly: a T-junction leaves pinholes along the seam.

#include <SDL.h>

#include <array>
#include <vector>

#include "engine/core/Affine.h"
#include "engine/core/Math.h"
#include "engine/widgets/Image.h"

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
    /// `toPixels`, in `color`, and its edge band (when it has one) in `edge`.
    void AppendShape(const Image& image, Vec2 size, const Affine& toPixels, SDL_Color color, Geometry& out,
                     SDL_Color edge = {0, 0, 0, 0});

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

    /// How many segments a full curve of `pixelRadius` gets: enough that no chord strays a quarter
    /// pixel from the curve (a smooth edge shows facets sooner than a jagged one), a multiple of 4
    /// so quarter arcs meet exactly.
    static int SegmentsFor(float pixelRadius);

private:
    /// cos/sin of k * 2pi / n for k = 0..n, made once per segment count.
    const std::vector<Vec2>& UnitCircle(int segments);

    /// Outlines in output pixels, appended to `outline`.
    /// `segments` > 0: arcs of that many segments a full turn whatever the radius (so an inset
    /// outline has as many points as the outline it sits in).
    void RoundedRectOutline(Vec2 size, float radius, const Affine& toPixels, float pixelScale, int segments = 0);
    void AppendEdge(const Image& image, Vec2 size, const Affine& toPixels, float pixelScale, SDL_Color edge,
                    Geometry& out);
    void EllipseOutline(Vec2 size, float inset, const Affine& toPixels, float pixelScale);
    void PieOutline(Vec2 size, float fill, bool clockwise, const Affine& toPixels, float pixelScale);

    /// Fills `outline` (a closed polygon, star-shaped about `centre`, or about its first point
    /// when `centre` is null) with a feathered rim.
    void AppendFeathered(const SDL_FPoint* centre, SDL_Color color, Geometry& out);
    /// Fills the band between `outline` (outside) and `hole` (inside, as many points), both rims
    /// feathered.
    void AppendFeatheredBand(SDL_Color color, Geometry& out);

    std::vector<SDL_FPoint> outline;  // scratch, reused between shapes
    std::vector<SDL_FPoint> hole;
    std::vector<SDL_FPoint> outward;
    std::vector<SDL_FPoint> holeOutward;

    std::array<std::vector<Vec2>, kMaxSegments + 1> circles;
};

}  // namespace qd
