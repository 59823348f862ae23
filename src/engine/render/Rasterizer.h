#pragma once
// Our own triangle rasterizer for the headless renderer: it fills SDL_Vertex triangles (flat or
// textured, with vertex colours) straight into a 32-bit ARGB pixel buffer.
//
// SDL's software renderer spends several nanoseconds on every pixel of a triangle's bounding box
// and takes a slow path for colour-modulated copies; a frame of a busy screen cost ~10 ms there.
// This one walks spans, fills opaque spans with a plain store, and keeps to ~1 ns a pixel.
//
// Coverage follows the usual half-open rule at pixel centres, so triangles that share an edge
// (with the same end points) neither overlap nor leave gaps, and blended shapes show no seams.

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace qd {

/// Straight-alpha ARGB pixels (0xAARRGGBB), rows top to bottom.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool white = false;  ///< every texel white (rasterized text): only the alpha varies
    /// Colours already multiplied by their alpha (a picture of drawn pixels, as a cached layer
    /// holds): such pixels blend and resample without the dark or light rims straight alpha gets.
    bool premultiplied = false;
    /// For linear sampling of a premultiplied picture, optional (MarkPlainBlocks): per block of
    /// kPlainBlock x kPlainBlock texels, the one colour every texel of it and of its next row
    /// and column has (0: all transparent), or 0x00FFFFFF where they differ. Inside a plain
    /// block a sample is that colour, read from a small table instead of four texels from a
    /// large one, and a transparent block is passed over.
    std::vector<std::uint32_t> plainBlocks{};
    int blocksWide = 0;
};

inline constexpr int kPlainBlock = 8;

/// Fills `bitmap.plainBlocks` for the texels it holds now.
void MarkPlainBlocks(Bitmap& bitmap);

/// How a texture is read between its texels: the nearest one (text and pictures drawn one to one
/// or nearly), or the four around weighted by distance (a picture turned or resized smoothly).
enum class Sampling { NEAREST, LINEAR };

class Rasterizer {
public:
    /// Draws into `pixels` (width x height, `pitch` pixels a row); the memory must outlive it.
    Rasterizer(std::uint32_t* pixels, int width, int height, int pitch);

    /// Limits drawing to `clip` (within the target); null: the whole target.
    void SetClip(const SDL_Rect* clip);
    /// Limits writing to `limit` as well (null: no limit), without changing how any pixel inside
    /// it comes out: a part of a frame drawn again under a limit is the same as the whole frame
    /// drawn again. (Spans step their colours and texture coordinates from the clip's edge, so
    /// the clip alone would not do.)
    void SetLimit(const SDL_Rect* limit);
    /// Sets every pixel within the limit (clip ignored).
    void Clear(SDL_Color color);
    /// The pixels of `rect` (within the target), row by row; false when it is not within it.
    bool Copy(const SDL_Rect& rect, std::vector<std::uint32_t>& out) const;
    /// Puts back, within `part` of `rect`, pixels that Copy took of `rect` (clip and limit ignored).
    void Restore(const SDL_Rect& part, const SDL_Rect& rect, const std::vector<std::uint32_t>& pixels);
    /// Fills a rectangle of pixels, blending when the colour is not opaque.
    void FillRect(const SDL_Rect& rect, SDL_Color color);
    /// Triangles by index, vertex colours interpolated across each (one colour: a plain fill).
    void FillTriangles(const SDL_Vertex* vertices, const int* indices, int indexCount);
    /// Textured triangles by index: texture coordinates 0..1, colours multiply the texels and are
    /// interpolated across each triangle.
    void DrawTriangles(const Bitmap& texture, const SDL_Vertex* vertices, const int* indices, int indexCount,
                       Sampling sampling = Sampling::NEAREST);

private:
    void FillTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
    void ShadeTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
    void TextureTriangle(const Bitmap& texture, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
    /// Linear sampling; the triangle's colour is its first vertex's.
    void SmoothTriangle(const Bitmap& texture, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
    void FillSpan(std::uint32_t* row, int x0, int x1, SDL_Color color);
    void UpdateArea();

    std::uint32_t* target;
    int width;
    int height;
    int pitch;
    SDL_Rect clip;
    SDL_Rect limit;
    SDL_Rect area;  // clip and limit together: where pixels are written
};

}  // namespace qd
