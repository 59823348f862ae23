#pragma once
// Draws a World with SDL2: into a window (accelerated, vsync, resizable, HiDPI aware; the
// world's canvas fitted in it, with bars where the shapes differ) or headless into an off-screen SDL surface, drawn by our own
// software rasterizer (no display needed). A window whose only GL is a software one is drawn by
// our rasterizer too, straight into the window's surface.
//
// Draw order is hierarchy order; opacity multiplies down the tree; scroll views clip their
// children, and what lies wholly outside its clip or the screen is skipped. Images are drawn as
// transformed, vertex-coloured geometry, so rotation and scale apply as in hit testing. Text is
// rasterized with SDL2_ttf and cached: a frame whose texts did not change rasterizes nothing.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace qd {

class World;

struct RenderStats {
    int textsRasterized = 0;  ///< in the last frame
    int cachedTexts = 0;
    int cachedSprites = 0;
    int drawnObjects = 0;
    long long paintedPixels = 0;  ///< output pixels drawn again in the last frame drawn
    int layersRasterized = 0;     ///< cached layers whose picture was made again in the last frame drawn
};

class Renderer {
public:
    /// A window of `width` x `height` pixels titled `title`; null with the reason on failure.
    static std::unique_ptr<Renderer> CreateWindowed(const std::string& title, int width, int height,
                                                    std::string& error);
    /// An off-screen surface of `width` x `height` pixels; works without a display.
    static std::unique_ptr<Renderer> CreateHeadless(int width, int height, std::string& error);

    virtual ~Renderer() = default;

    /// Draws one frame of `world` and shows it.
    virtual void Render(const World& world) = 0;
    /// Draws and shows a frame only when something it would draw differs from the last frame
    /// shown (placement, opacity, clip, colour, shape, sprite, text and its style, output size);
    /// true when it drew. Costs a walk of what can be seen, nothing more, when nothing changed.
    /// Drawing in software, it draws again only where what changed was and is (a spinner costs
    /// its own square, not the screen); the pixels come out as a whole frame's would.
    virtual bool RenderIfChanged(const World& world) = 0;
    /// Makes the next RenderIfChanged draw (the window was uncovered, its pixels are gone).
    virtual void Invalidate() = 0;
    /// Whether showing a frame waits for the display's refresh; a loop over a renderer that does
    /// not wait paces itself.
    virtual bool PacedByDisplay() const = 0;
    /// Writes the last drawn frame as a PNG (the whole output, letterbox bars included).
    /// NOTE: a window's frame is gone once shown, so a windowed renderer draws the last world
    /// again for it: that world must still be alive.
    virtual bool SaveScreenshot(const std::filesystem::path& file, std::string& error) = 0;
    /// A window or surface pixel position (top-left origin) in the units of a canvas of size
    /// `canvas` (the world's CanvasSize; lower-left origin), as this output shows that canvas.
    virtual Vec2 PixelToCanvas(float px, float py, Vec2 canvas) const = 0;
    /// The canvas this output's shape asks for (CanvasSizeFor): the app gives it to its World
    /// when it starts and whenever the output changes size.
    virtual Vec2 CanvasSize() const = 0;
    virtual RenderStats Stats() const = 0;
    /// The SDL_Window* of a windowed renderer (null headless), for the app's event loop.
    virtual void* Window() const = 0;
    /// Frees cached text and sprite textures (they are made again as needed).
    virtual void ClearCaches() = 0;
};

}  // namespace qd
