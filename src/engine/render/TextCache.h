#pragma once
// Fonts, laid-out labels and rasterized text for the renderer.
//
// Text is rasterized white with SDL2_ttf and coloured when drawn (vertex colours), so a colour
// tween never rasterizes anything. Textures are cached by (text, font, pixel size, style); label
// layouts by label, rebuilt only when something that moves the letters changes (text, sizes,
// alignment, rectangle, drawn scale), never for colour or reveal. Entries nobody drew for
// kEvictFrames frames are freed.
//
// The fonts opened first may be small ones holding only the letters the game's own texts use
// (scripts/make-fonts); a text with a letter they lack is drawn with the full font of the same
// name under "full/" when that is there, which the page fetches after its first frame.
//
// Lifetime: the cache must go (or be cleared) before the SDL_Renderer it was made with.
// NOTE: TTF_Init must have run before the first text is asked for (the renderer does it).

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Rasterizer.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

/// One rasterized text: white glyphs, coverage in alpha.
struct TextTexture {
    TextTexture() = default;
    ~TextTexture();
    TextTexture(const TextTexture&) = delete;
    TextTexture& operator=(const TextTexture&) = delete;

    SDL_Texture* texture = nullptr;  ///< drawn by an SDL renderer; null when it could not be made
    Bitmap bitmap;                   ///< drawn by our rasterizer (a cache without SDL renderer)
    bool ok = false;                 ///< false when the text could not be rasterized (logged once)
    int width = 0;                   ///< pixels
    int height = 0;
    std::uint64_t lastUsed = 0;  ///< frame
};

/// A stretch of one style on one line of a laid-out label.
struct TextPiece {
    std::string text;
    std::string fontPath;  ///< asset path, no extension
    int pixelSize = 0;
    bool italic = false;
    bool blank = false;     ///< only spaces: nothing to draw
    bool hasColor = false;  ///< a colour tag's colour, else the label's
    Color color;
    int firstLetter = 0;  ///< letters of the label before this piece
    int letters = 0;
    float x = 0.0f;    ///< left edge, local units
    float top = 0.0f;  ///< top of the font box, local units (y up)
    float width = 0.0f;
    float height = 0.0f;
    std::shared_ptr<TextTexture> texture;  ///< the whole piece, made when first drawn
};

struct TextLayout {
    std::vector<TextPiece> pieces;
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;  ///< the text block, local units
    float fontSize = 0.0f;                                       ///< the size chosen (shrink to fit) in layout units
    int letters = 0;
};

class TextCache {
public:
    static constexpr std::uint64_t kEvictFrames = 120;
    static constexpr int kMaxPixelSize = 512;

    /// Textures for `target`; with null, pixel bitmaps for our own rasterizer.
    explicit TextCache(SDL_Renderer* target) : renderer(target) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// Starts a frame: the rasterized count starts again from zero.
    void BeginFrame();
    /// Ends a frame: frees what has not been drawn for kEvictFrames frames.
    void EndFrame();

    /// The layout of `label` in a rectangle of `size` layout units, rasterized at `scale` pixels
    /// per layout unit; null when no font could be opened.
    TextLayout* Layout(const TextLabel& label, Vec2 size, float scale);
    /// The white rasterization of `text`; not `ok` when that failed (logged once).
    std::shared_ptr<TextTexture> Texture(std::string_view text, const std::string& fontPath, int pixelSize,
                                         bool italic);
    /// Marks a texture as drawn this frame.
    void Touch(TextTexture& texture) const { texture.lastUsed = frame; }

    /// The font at asset path `fontPath` ("fonts/DejaVuSans-Bold") and `pixelSize`; null (with one
    /// logged error per path) when it cannot be opened.
    TTF_Font* Font(const std::string& fontPath, int pixelSize, bool italic);
    /// The font that draws every letter of `text`: the one at `fontPath`, or, when it lacks one,
    /// its full version (FullFontPath) if that is there. `chosen` gets the path of the one given.
    TTF_Font* FontFor(std::string_view text, const std::string& fontPath, int pixelSize, bool italic,
                      std::string& chosen);
    /// Where the full version of the font at `fontPath` lies: "fonts/X" -> "fonts/full/X".
    static std::string FullFontPath(const std::string& fontPath);
    /// The full fonts' files (asset paths with extension) of the fonts labels are drawn with.
    static std::vector<std::string> FullFontFiles();
    /// Called once a frame: true when a full font some laid-out text waited for has turned up
    /// (those layouts are made again, so the frame must be drawn again).
    bool FullFontsArrived();

    int RasterizedThisFrame() const { return rasterized; }
    int CachedTexts() const { return static_cast<int>(textures.size()); }
    /// Frees every texture, layout and font (fonts files stay loaded).
    void Clear();

private:
    struct LayoutKey {
        std::string text;
        float fontSize = 0, minSize = 0, maxSize = 0, padding = 0;
        Vec2 insetMin, insetMax;
        bool bold = false, wrap = false, shrinkToFit = false, richText = false, ellipsis = false;
        int keepInView = -1;
        HAlign hAlign = HAlign::CENTER;
        VAlign vAlign = VAlign::MIDDLE;
        Vec2 size;
        float scale = 0;
        bool Matches(const TextLabel& label, Vec2 rectSize, float pixelScale) const;
    };
    struct LayoutEntry {
        LayoutKey key;
        TextLayout layout;
        bool valid = false;
        bool lacking = false;  ///< drawn with a font lacking a letter, its full version not there
        std::uint64_t lastUsed = 0;
        int viewFirst = 0;  ///< the first letter shown of a label kept in view, from one layout to the next
    };
    struct FontEntry {
        TTF_Font* font = nullptr;
        std::uint64_t lastUsed = 0;
    };

    /// The bytes of the font file at `fontPath`, read once; null when it cannot be read (logged
    /// once unless `quiet`, and then tried again on the next call).
    const std::vector<std::uint8_t>* FontFile(const std::string& fontPath, bool quiet);
    bool Build(const TextLabel& label, Vec2 size, float scale, TextLayout& out, int& viewFirst);
    /// Lays out the run of `label`'s letters that fits and holds its keepInView letter, starting
    /// as near `viewFirst` as it can; `out` holds the whole text's layout (its size) when called.
    bool BuildWindow(const TextLabel& label, Vec2 size, float scale, TextLayout& out, int& viewFirst);
    /// Lays out `text` with `label`'s style, shrunk to fit when the label says so.
    bool BuildText(const TextLabel& label, const std::string& text, Vec2 size, float scale, TextLayout& out,
                   bool& fits);
    /// Lays out `text` at font size `fontSize`; false when a font is missing. `fits` tells whether
    /// the text stays inside `size`.
    bool LayOut(const TextLabel& label, const std::string& text, float fontSize, Vec2 size, float scale,
                TextLayout& out, bool& fits);

    SDL_Renderer* renderer;
    std::uint64_t frame = 0;
    int rasterized = 0;
    std::unordered_map<std::string, std::shared_ptr<TextTexture>> textures;
    std::unordered_map<std::uint64_t, LayoutEntry> layouts;  // by label id
    std::unordered_map<std::string, FontEntry> fonts;        // by path, size and style
    std::unordered_map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> fontFiles;
    std::unordered_set<std::string> reported;    // failures already in the log
    std::unordered_set<std::string> waitingFor;  // full fonts a layout needed that are not there
    bool lacking = false;                        // the layout being built waits for one of them
    std::uint64_t polls = 0;
};

}  // namespace qd
