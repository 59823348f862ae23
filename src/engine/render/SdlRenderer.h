#pragma once
// The SDL2 Renderer: a window with an accelerated SDL renderer, a window's own surface, or an
// off-screen SDL surface. See Renderer.h for what a frame draws.
//
// All build the same triangles; an accelerated window hands them to SDL_RenderGeometry, the
// surfaces to our own Rasterizer (SDL's software renderer is several times too slow for a busy
// screen at 60 frames a second).
//
// A window gets its surface instead of a GL renderer when the GL it would get draws in software
// (Mesa's llvmpipe and the like, as under Xvfb or in a VM): there every full-window draw and
// present costs the CPU, while our rasterizer redraws only the part of the frame that changed
// and SDL_UpdateWindowSurfaceRects sends only that part to the display. A real GPU keeps the
// accelerated path, which draws whole frames (cheap there). SDL_RENDER_DRIVER, when set, is
// obeyed as it is.
//
// The world's canvas (1080 x 1920, or taller on a taller output: World::CanvasSize) is scaled to
// fit the output and centred; the bars around it, where its shape differs from the output's, are
// a dark shade of the palette's blue. Canvas y points up, SDL's pixels down: the canvas-to-pixel
// transform flips it once, and everything is drawn through it.
//
// Lifetime: textures belong to the SDL_Renderer; the caches go before it does.

#include <SDL.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Affine.h"
#include "engine/core/Math.h"
#include "engine/render/Png.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "engine/render/TextCache.h"

namespace qd {

class CachedLayer;
class GameObject;
class Image;
class RawImage;
class TextLabel;

class SdlRenderer final : public Renderer {
public:
    static std::unique_ptr<SdlRenderer> CreateWindowed(const std::string& title, int width, int height,
                                                       std::string& error);
    static std::unique_ptr<SdlRenderer> CreateHeadless(int width, int height, std::string& error);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void Render(const World& world) override;
    bool RenderIfChanged(const World& world) override;
    void Invalidate() override { shownValid = false; }
    bool PacedByDisplay() const override { return vsync; }
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error) override;
    Vec2 PixelToCanvas(float px, float py, Vec2 canvas) const override;
    Vec2 CanvasSize() const override;
    RenderStats Stats() const override { return stats; }
    void* Window() const override { return window; }
    void ClearCaches() override;

    /// The pixels of the last drawn frame (the whole output, bars included), rows top down.
    std::optional<Pixels> ReadPixels(std::string& error);

    /// A box in output pixels.
    struct PixelBox {
        float x0, y0, x1, y1;
    };

private:
    SdlRenderer() = default;

    /// What one object draws, in draw order, with everything the walk worked out for it.
    struct DrawItem {
        const Image* image = nullptr;
        const TextLabel* label = nullptr;
        Affine toPixels;
        Vec2 size;
        float alpha = 1.0f;
        int clip = 0;                        ///< index into `clips`
        const CachedLayer* layer = nullptr;  ///< the picture of this layer (`toPixels` and `size` its object's)
    };
    /// What an item of a frame looked like and where its pixels went, to tell the next frame's
    /// changes: `print` is its range of the frame's fingerprint, `bounds` holds every pixel it
    /// drew (empty: none).
    struct ItemTrace {
        const Image* image = nullptr;
        const TextLabel* label = nullptr;
        const CachedLayer* layer = nullptr;
        std::size_t printBegin = 0, printEnd = 0;
        SDL_Rect bounds{0, 0, 0, 0};
        bool changed = true;  // since the frame shown last (a partial frame tells)
        /// What the item is known by from frame to frame.
        const void* Key() const {
            if (image) return image;
            if (label) return label;
            return layer;
        }
    };
    /// A cached layer's picture and what it was made from. `items` are its parts as the walk
    /// found them, placed on the picture (`toPicture`); `print` is theirs, `madeFrom` the print the
    /// picture holds.
    struct LayerState {
        std::vector<DrawItem> items;
        std::vector<unsigned char> print;
        std::vector<unsigned char> madeFrom;
        Bitmap picture;
        Vec2 scale;         ///< picture pixels per layout unit
        Vec2 offset;        ///< where the layer's top left corner lies on the picture
        bool used = false;  ///< found by this frame's walk
    };
    struct Sprite {
        SDL_Texture* texture = nullptr;  ///< with an SDL renderer
        Bitmap bitmap;                   ///< with our rasterizer
        bool ok = false;                 ///< false: the picture is broken or missing (logged once)
        int width = 0;
        int height = 0;
    };
    struct Viewport {
        float scale = 1.0f;  ///< output pixels per canvas unit
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
        Affine canvasToPixels;
    };

    /// Where a canvas of `canvas` layout units lies on the output.
    Viewport ComputeViewport(Vec2 canvas) const;
    void DrawFrame(const World& world);
    /// The walk: what the frame would draw, into `items`, `clips` and `tints`.
    void Walk(const World& world);
    /// Takes out of `items` each one lying wholly under an opaque shape drawn after it.
    void DropCovered();
    /// The pixels `item` can reach, within its clip; false when that cannot be told.
    bool Reach(const DrawItem& item, PixelBox& box);
    /// Adds the pixel rectangles where `item` hides whatever lies below it.
    void Covers(const DrawItem& item, std::vector<SDL_Rect>& out) const;
    /// The scale text is rasterized at when drawn through `m`: the drawn one in steps.
    float TextScale(const Affine& m) const;
    /// Draws what the last walk found, all of it (`dirty` null) or within `dirty` only; each
    /// item drawn whole records its bounds in `trace`.
    void Paint(const std::vector<SDL_Rect>* dirty = nullptr);
    /// Draws (or with `draw` false only measures) one item; its pixel bounds grow `bounds`.
    void PaintItem(const DrawItem& item, bool draw, SDL_Rect& bounds);
    /// Where the frame just walked differs from the one on screen, as a few rectangles; false
    /// when the whole frame should be drawn again.
    bool DirtyRects(std::vector<SDL_Rect>& rects);
    /// Shows what was drawn: all of it, or the rectangles `dirty`.
    void Present(const std::vector<SDL_Rect>* dirty);
    /// A window drawn through its surface takes the surface again (a resize replaces it); false
    /// when there is none.
    bool TakeWindowSurface();
    /// `listContent`: the content object of the innermost scroll view; `listRow`: `object` is one
    /// of its children, a row of the list.
    void Collect(const GameObject& object, const Affine& toCanvas, Vec2 size, float alpha, int clip,
                 const GameObject* listContent, bool listRow);
    /// The walk below a cached layer's object: its parts go to the layer, one item to the frame.
    void CollectLayer(const GameObject& object, const CachedLayer& layer, const Affine& toPixels, Vec2 size,
                      float alpha, int clip);
    /// Appends what decides `item`'s pixels to `out`.
    void AppendItemPrint(std::vector<unsigned char>& out, const DrawItem& item) const;
    /// Draws a layer's picture (made again first when its parts changed).
    void DrawLayer(const DrawItem& item);
    void MakeLayerPicture(LayerState& layer);
    /// The rows [first, end) of list `content` (placed by `toPixels`, of `size`) that can reach
    /// `area`, when its layout can tell without looking at each.
    bool RowsInView(const GameObject& content, const Affine& toPixels, Vec2 size, const SDL_Rect& area,
                    std::size_t& first, std::size_t& end) const;
    /// Everything the walk found that decides the frame's pixels, as bytes to compare, with
    /// each item's part recorded in `traceOut`.
    void Fingerprint(std::vector<unsigned char>& out, std::vector<ItemTrace>& traceOut) const;
    void DrawImage(const DrawItem& item);
    /// An image's colour as drawn: its button's tint and the opacity above it applied.
    SDL_Color ItemColor(const DrawItem& item) const;
    /// An opaque, unturned rectangle covering the whole canvas, drawn first.
    bool IsBackdrop(const DrawItem& item) const;
    void DrawText(const DrawItem& item);
    void FlushShapes();
    /// Widens `grown` by `vertices` from index `from` on.
    void Grow(const std::vector<SDL_Vertex>& vertices, std::size_t from);
    void SetClip(const SDL_Rect* clip);
    /// Draws `scratch` with a texture (SDL's or a bitmap, whichever this output uses).
    void DrawTextured(SDL_Texture* texture, const Bitmap& bitmap, Sampling sampling = Sampling::NEAREST);
    const Sprite& SpriteFor(const std::string& path);
    /// Turns `pixels` into `sprite` for this output; `what` names it in an error.
    void MakeSprite(const Pixels& pixels, const std::string& what, Sprite& sprite);
    void DrawPicture(const RawImage& image, const DrawItem& item, SDL_Color color);
    void OutputSize(int& w, int& h) const;

    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;          // the off-screen one (owned) or the window's (SDL's)
    bool windowSurface = false;              // drawing into the window's own surface
    SDL_Renderer* renderer = nullptr;        // a window's
    std::unique_ptr<Rasterizer> rasterizer;  // a surface's
    void* rasterizerPixels = nullptr;        // what it draws into
    std::array<int, 3> rasterizerShape{};    // width, height and pitch of that
    bool usesVideo = false;
    bool vsync = false;
    std::unique_ptr<TextCache> text;
    Shapes shapes;
    Geometry pendingShapes;  // untextured triangles batched until a texture or clip change
    Geometry scratch;
    std::vector<DrawItem> items;
    std::vector<SDL_Rect> clips;
    std::vector<std::pair<const Image*, Color>> tints;  // images of pressed or disabled buttons
    std::unordered_map<std::string, Sprite> sprites;
    /// Run-time pictures by address; the weak handle tells a live picture from a new one at an
    /// address that was freed and reused.
    struct Picture {
        std::weak_ptr<const Pixels> source;
        Sprite sprite;
    };
    std::unordered_map<const Pixels*, Picture> pictures;
    std::unordered_map<const CachedLayer*, LayerState> layers;
    std::vector<std::uint32_t> layerOnBlack, layerOnWhite;  // a layer drawn over both, to read its alpha
    int layerDepth = 0;                                     // > 0: drawing the parts of a layer into its picture
    Viewport view;
    RenderStats stats;
    const World* lastWorld = nullptr;
    std::vector<unsigned char> shownPrint;  // the fingerprint of the frame on screen
    std::vector<unsigned char> print;
    std::vector<ItemTrace> shownTrace;  // its items
    std::vector<ItemTrace> trace;
    std::vector<SDL_Rect> dirtyRects;
    /// What a partial frame drew, in one of its rectangles, under the first item there that
    /// changed: while the next frames change nothing under it, those pixels are put back instead
    /// of drawn again (a turning wheel over a panel and its backdrop). Kept from one partial
    /// frame to the next only.
    struct UnderLayer {
        SDL_Rect rect{0, 0, 0, 0};
        std::vector<const void*> items;  // by key, in drawing order
        std::vector<std::uint32_t> pixels;
        bool used = false;  // by this frame: kept for the next
    };
    /// The items reaching `rect` before the first there that changed (their keys in `keys`), and
    /// the index of that first one (or of the end).
    std::size_t UnderEnd(const SDL_Rect& rect, std::vector<const void*>& keys) const;
    std::vector<UnderLayer> underLayers, nextUnderLayers;
    std::vector<const void*> underItems;
    std::vector<SDL_Rect> covers;  // the walk's opaque areas, while covered items are taken out
    std::unordered_map<const void*, std::size_t> shownIndex;  // shown items by image (else label)
    std::vector<char> shownMatched;
    bool drawing = true;       // false: items are only measured
    bool tracking = true;      // painting records each item's bounds
    bool shownBounds = false;  // the shown frame's items have theirs
    struct {
        float x0, y0, x1, y1;
    } grown{};  // the pixels the item being painted reaches
    bool shownValid = false;
};

}  // namespace qd
