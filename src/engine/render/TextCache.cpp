/*
 * Lays out label text with SDL_ttf and rasterizes its pieces, keeping fonts, layouts and textures
 * between frames. A layout cuts the text into runs, measures them in whole pixels, breaks and
 * stacks lines with y pointing up, then aligns them in the label's rectangle. Its pieces name
 * their font by path and size, which is what a texture lookup takes. BeginFrame advances the
 * counter that stamps whatever is used, and EndFrame drops what has gone unused too long. A layout
 * made while a fuller font was wanted but absent is marked, so that the font's arrival discards it
 * and it is built again.
 */
#include "engine/render/TextCache.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/scene/Resources.h"
#include "engine/widgets/RichText.h"

namespace qd {
namespace {

// Layouts refer to fonts by path and size, not by pointer, so a font closed after this many idle
// frames is simply opened again from the bytes kept in memory.
constexpr std::uint64_t kFontEvictFrames = 600;
// How often, in frames drawn or skipped, a full font that is not there yet is looked for again
// (the page fetches them after its first frame).
constexpr std::uint64_t kFullFontPollFrames = 15;
// Both paths are relative to the resource root and carry no extension; FontFile adds ".ttf".
constexpr const char* kRegularFont = "fonts/DejaVuSans";
constexpr const char* kBoldFont = "fonts/DejaVuSans-Bold";

// Index and generation together form the key, so two ids that share an index but differ in
// generation get separate entries: index 1, generation 2 gives 0x0000000100000002.
std::uint64_t LabelKey(ObjectId id) { return (static_cast<std::uint64_t>(id.index) << 32) | id.generation; }

// A letter here is a code point, so a combining mark counts as one more.
int CountLetters(std::string_view s) { return static_cast<int>(utf8::CodePointCount(s)); }

// Testing single bytes works on UTF-8, since the bytes of a longer sequence are all 0x80 or above.
// The line feed is left out because CutSegments gives it a segment of its own.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

/// The byte length of the first `letters` letters of `s`.
std::size_t PrefixBytes(std::string_view s, int letters) {
    // A negative count is raised to 0 first; cast directly it would become a huge offset.
    return utf8::CodePointOffset(s, static_cast<std::size_t>(std::max(0, letters)));
}

/// Width of `text` in pixels with `font` (TTF wants a terminated string).
int PixelWidth(TTF_Font* font, std::string_view text) {
    if (text.empty()) return 0;
    std::string s(text);
    int w = 0, h = 0;
    // Text that cannot be measured counts as zero wide, and the layout goes on.
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

/// The font of one style run, with its metrics in layout units.
struct RunFont {
    // Borrowed from the cache, which closes fonts only in EndFrame and Clear, so the pointer holds
    // for the length of one layout.
    TTF_Font* font = nullptr;
    // The path of the font really used, which may be the full one instead of the one asked for.
    std::string path;
    int pixels = 0;
    bool italic = false;
    float ascent = 0, descent = 0, height = 0, skip = 0;
};

// Opens the font at a whole pixel size and divides its metrics by `scale` to get layout units: 24
// units at scale 1.5 open a 36 pixel font, and an ascent of 33 pixels becomes 22 units.
RunFont OpenRunFont(TextCache& cache, std::string_view text, bool bold, bool italic, float units, float scale) {
    RunFont f;
    float pixels = units * scale;
    constexpr float kLargest = static_cast<float>(TextCache::kMaxPixelSize);
    // The clamp comes before the rounding so that lround never sees a value out of range; NaN and
    // infinity fall back to one pixel.
    f.pixels = std::isfinite(pixels) ? static_cast<int>(std::lround(std::clamp(pixels, 1.0f, kLargest))) : 1;
    f.italic = italic;
    f.font = cache.FontFor(text, bold ? kBoldFont : kRegularFont, f.pixels, italic, f.path);
    if (f.font) {
        f.ascent = static_cast<float>(TTF_FontAscent(f.font)) / scale;
        // SDL_ttf reports the descent as a negative number; turned positive here, it can be added
        // to the ascent.
        f.descent = static_cast<float>(-TTF_FontDescent(f.font)) / scale;
        f.height = static_cast<float>(TTF_FontHeight(f.font)) / scale;
        f.skip = static_cast<float>(TTF_FontLineSkip(f.font)) / scale;
    }
    return f;
}

/// The label's own font and one per run; false when any of them cannot be opened.
bool OpenRunFonts(TextCache& cache, const TextLabel& label, const std::vector<TextRun>& runs, float fontSize,
                  float scale, RunFont& base, std::vector<RunFont>& runFonts) {
    // Opened without text, so no full font is looked for. This font gives empty lines their
    // height.
    base = OpenRunFont(cache, {}, label.bold, false, fontSize, scale);
    if (!base.font) return false;
    // A <size> tag scales with the label when shrink to fit picks a smaller size.
    float ratio = label.fontSize > 0.0f ? fontSize / label.fontSize : 1.0f;
    runFonts.reserve(runs.size());
    for (const TextRun& run : runs) {
        // For a label of size 40 shrunk to 30 the ratio is 0.75, so a run tagged 60 is opened at
        // 45.
        float units = run.style.size > 0.0f ? run.style.size * ratio : fontSize;
        runFonts.push_back(OpenRunFont(cache, run.text, label.bold || run.style.bold, run.style.italic, units, scale));
        if (!runFonts.back().font) return false;
    }
    return true;
}

enum class Kind { WORD, SPACE, NEWLINE };

/// A word, a stretch of spaces or a line feed within one run.
struct Segment {
    int run = 0;
    // Byte offsets into the run's text, `end` exclusive.
    std::size_t begin = 0, end = 0;
    Kind kind = Kind::WORD;
    float width = 0;
    // Counted in code points over all runs, not from the start of this one.
    int firstLetter = 0;
};

/// Cuts every run into segments, measured in layout units; `letters` gets the label's count.
std::vector<Segment> CutSegments(const std::vector<TextRun>& runs, const std::vector<RunFont>& runFonts, float scale,
                                 int& letters) {
    std::vector<Segment> segments;
    int letter = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string& t = runs[r].text;
        std::size_t i = 0;
        while (i < t.size()) {
            Segment s;
            s.run = static_cast<int>(r);
            s.begin = i;
            if (t[i] == '\n') {
                s.kind = Kind::NEWLINE;
                // Each line feed is a segment of its own, so two in a row leave an empty line
                // between them.
                ++i;
            } else if (IsSpace(t[i])) {
                s.kind = Kind::SPACE;
                while (i < t.size() && IsSpace(t[i])) ++i;
            } else {
                while (i < t.size() && t[i] != '\n' && !IsSpace(t[i])) ++i;
            }
            s.end = i;
            s.firstLetter = letter;
            std::string_view bytes = std::string_view(t).substr(s.begin, s.end - s.begin);
            // Spaces and line feeds are counted too, which keeps letter numbers in step with the
            // runs' text.
            letter += CountLetters(bytes);
            if (s.kind != Kind::NEWLINE) s.width = static_cast<float>(PixelWidth(runFonts[r].font, bytes)) / scale;
            segments.push_back(s);
        }
    }
    letters = letter;
    return segments;
}

/// Greedy lines of segment indices, broken at spaces (words may span style runs) and at line
/// feeds; with `wrap`, a word that would pass `maxWidth` starts a new line.
std::vector<std::vector<int>> BreakLines(const std::vector<Segment>& segments, bool wrap, float maxWidth) {
    // There is at least one line from the start, so an empty text still gets the height of one
    // line.
    std::vector<std::vector<int>> lines(1);
    // Spaces at a line's end would shift centred and right-aligned text, so they go. Leading
    // spaces, such as an indent, stay.
    auto trimTrailingSpaces = [&](std::vector<int>& line) {
        while (!line.empty() && segments[static_cast<std::size_t>(line.back())].kind == Kind::SPACE) line.pop_back();
    };
    float lineWidth = 0;
    bool lineHasWord = false;
    for (std::size_t i = 0; i < segments.size();) {
        const Segment& s = segments[i];
        if (s.kind == Kind::NEWLINE) {
            trimTrailingSpaces(lines.back());
            lines.emplace_back();
            lineWidth = 0;
            lineHasWord = false;
            ++i;
            continue;
        }
        if (s.kind == Kind::SPACE) {
            // A space is added without looking at the width; if it passes the edge, the next word
            // wraps and the space is trimmed.
            lines.back().push_back(static_cast<int>(i));
            lineWidth += s.width;
            ++i;
            continue;
        }
        // Adjacent WORD segments come from different runs, as when the style changes inside a
        // word. They are measured and moved together so that no line breaks there.
        std::size_t j = i;
        float wordWidth = 0;
        while (j < segments.size() && segments[j].kind == Kind::WORD) wordWidth += segments[j++].width;
        // With a limit of 100, a line at 70 and a word of 40 make 110, so the word moves down. A
        // word wider than the limit is not split: without a word before it, it stays on its line
        // and overflows.
        if (wrap && lineHasWord && lineWidth + wordWidth > maxWidth) {
            trimTrailingSpaces(lines.back());
            lines.emplace_back();
            lineWidth = 0;
        }
        for (std::size_t k = i; k < j; ++k) lines.back().push_back(static_cast<int>(k));
        lineWidth += wordWidth;
        lineHasWord = true;
        i = j;
    }
    // The last line has no line feed or wrap after it to trim it.
    trimTrailingSpaces(lines.back());
    return lines;
}

// A line owns the pieces from `firstPiece` up to the next line's `firstPiece`; for an empty line
// the two are equal.
struct LineBox {
    std::size_t firstPiece = 0;
    float width = 0;
};

/// Pieces: consecutive segments of one run on one line, appended to `out`. Lines are stacked
/// from the top (y = 0 down), baselines shared within a line; `blockHeight` gets the height of
/// the whole block.
std::vector<LineBox> StackLines(const std::vector<std::vector<int>>& lines, const std::vector<Segment>& segments,
                                const std::vector<TextRun>& runs, const std::vector<RunFont>& runFonts,
                                const RunFont& base, float scale, TextLayout& out, float& blockHeight) {
    std::vector<LineBox> boxes;
    float lineTop = 0;
    for (const std::vector<int>& line : lines) {
        float ascent = 0, descent = 0, skip = 0;
        // A line without segments has no run to take metrics from, so it is as tall as the label's
        // own font.
        if (line.empty()) {
            ascent = base.ascent;
            descent = base.descent;
            skip = base.skip;
        }
        for (int index : line) {
            const RunFont& f = runFonts[static_cast<std::size_t>(segments[static_cast<std::size_t>(index)].run)];
            ascent = std::max(ascent, f.ascent);
            descent = std::max(descent, f.descent);
            skip = std::max(skip, f.skip);
        }
        LineBox box;
        box.firstPiece = out.pieces.size();
        float x = 0;
        for (std::size_t k = 0; k < line.size();) {
            const Segment& first = segments[static_cast<std::size_t>(line[k])];
            // Neighbouring segments of one run on one line are also adjacent in the run's text, so
            // a single substring from the first one's begin to the last one's end holds them all.
            std::size_t m = k + 1;
            while (m < line.size() && segments[static_cast<std::size_t>(line[m])].run == first.run) ++m;
            const Segment& last = segments[static_cast<std::size_t>(line[m - 1])];
            const RunFont& f = runFonts[static_cast<std::size_t>(first.run)];
            const TextRun& run = runs[static_cast<std::size_t>(first.run)];
            TextPiece piece;
            piece.text = run.text.substr(first.begin, last.end - first.begin);
            piece.fontPath = f.path;
            piece.pixelSize = f.pixels;
            piece.italic = f.italic;
            piece.blank = std::all_of(piece.text.begin(), piece.text.end(), IsSpace);
            piece.hasColor = run.style.hasColor;
            piece.color = run.style.color;
            piece.firstLetter = first.firstLetter;
            piece.letters = CountLetters(piece.text);
            piece.x = x;
            // Lowers smaller fonts onto the shared baseline: in a line of ascent 30, a piece of
            // ascent 20 starts 10 below the line's top, and both baselines lie 30 below it.
            piece.top = lineTop - (ascent - f.ascent);
            // Measured again as a whole, since the joined text need not be as wide as the sum of
            // its separately rounded segments.
            piece.width = static_cast<float>(PixelWidth(f.font, piece.text)) / scale;
            piece.height = f.height;
            x += piece.width;
            out.pieces.push_back(std::move(piece));
            k = m;
        }
        box.width = x;
        boxes.push_back(box);
        // Overwritten by each line, so the last one decides: with a skip of 24, ascent 18 and
        // descent 5, two lines give 24 + 18 + 5 = 47.
        blockHeight = -lineTop + ascent + descent;
        lineTop -= skip;
    }
    return boxes;
}

/// Moves the stacked lines into the rectangle by the label's alignment and sets the block's
/// bounds.
void Align(const TextLabel& label, Vec2 size, const std::vector<LineBox>& boxes, float blockHeight, TextLayout& out) {
    // With y up, the block hangs down from `top`: a block of 40 centred in a height of 100 has its
    // top at 70 and its bottom at 30.
    float top = label.vAlign == VAlign::TOP      ? size.y
                : label.vAlign == VAlign::MIDDLE ? (size.y + blockHeight) * 0.5f
                                                 : blockHeight;
    out.top = top;
    out.bottom = top - blockHeight;
    out.left = size.x;
    out.right = 0;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        // A line wider than the rectangle gets a negative offset when centred or right-aligned:
        // 120 in 100, centred, starts at -10 and overflows both sides equally.
        float offset = label.hAlign == HAlign::LEFT     ? 0.0f
                       : label.hAlign == HAlign::CENTER ? (size.x - boxes[b].width) * 0.5f
                                                        : size.x - boxes[b].width;
        out.left = std::min(out.left, offset);
        out.right = std::max(out.right, offset + boxes[b].width);
        // The last line has no successor to mark its end, so it runs to the end of the pieces.
        std::size_t end = b + 1 < boxes.size() ? boxes[b + 1].firstPiece : out.pieces.size();
        for (std::size_t p = boxes[b].firstPiece; p < end; ++p) {
            out.pieces[p].x += offset;
            out.pieces[p].top += top;
        }
    }
    if (out.left > out.right) out.left = out.right = size.x * 0.5f;
}

}  // namespace

// A shared handle can keep this alive after the cache has dropped it, yet it must be gone before
// the SDL renderer is, because destroying a renderer frees its textures too.
TextTexture::~TextTexture() {
    if (texture) SDL_DestroyTexture(texture);
}

// The fonts read from the file bytes held by this object, so they are closed here, before the
// members are destroyed.
TextCache::~TextCache() { Clear(); }

// Invalidates the pointers Layout and Font returned. The loaded font files and the record of
// reported failures stay, so building up again reads no file twice and repeats no error.
void TextCache::Clear() {
    layouts.clear();
    textures.clear();
    for (auto& [key, entry] : fonts) TTF_CloseFont(entry.font);
    fonts.clear();
}

void TextCache::BeginFrame() {
    ++frame;
    // Counts the textures rasterized since the frame began.
    rasterized = 0;
}

void TextCache::EndFrame() {
    // A sweep every few frames is plenty for a limit of two seconds.
    if (frame % 16 != 0) return;
    // Layouts go first, so a texture held only by one of them can be dropped in the same sweep.
    std::erase_if(layouts, [&](const auto& item) { return item.second.lastUsed + kEvictFrames < frame; });
    // A texture a live layout still holds goes with that layout.
    std::erase_if(textures, [&](const auto& item) {
        // A count of one means that only this map holds the texture. The stamp alone would not do:
        // a lookup in Texture renews it, while merely keeping a handle does not.
        return item.second->lastUsed + kEvictFrames < frame && item.second.use_count() == 1;
    });
    // Written as a loop because each font must be closed before its entry goes. A font last used
    // in frame 1000 is closed in frame 1616, the first sweep past 1600.
    for (auto it = fonts.begin(); it != fonts.end();) {
        if (it->second.lastUsed + kFontEvictFrames < frame) {
            TTF_CloseFont(it->second.font);
            it = fonts.erase(it);
        } else {
            ++it;
        }
    }
}

// The cache owns the font returned; callers must not close it or keep it across EndFrame or Clear.
// Italic is part of the key because the style is set on the font object itself, so both styles
// need their own.
TTF_Font* TextCache::Font(const std::string& fontPath, int pixelSize, bool italic) {
    // Clamped before the key is made, so that sizes beyond the limit share one entry.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    std::string key = fontPath;
    key += '\x1f';
    key += std::to_string(pixelSize);
    key += italic ? 'i' : 'n';
    if (auto it = fonts.find(key); it != fonts.end()) {
        it->second.lastUsed = frame;
        return it->second.font;
    }
    const std::vector<std::uint8_t>* file = FontFile(fontPath, false);
    if (!file) return nullptr;
    // NOTE: the font reads its file from our copy of the bytes, which lives as long as the cache.
    const std::vector<std::uint8_t>& bytes = *file;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands `rw` over to SDL_ttf, which closes it, also when opening fails.
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!font) {
        std::string failure = "font:" + fontPath;
        // Only the message is limited to once; the file's bytes stay loaded, so a later call tries
        // to open the font again.
        if (!reported.contains(failure)) {
            reported.insert(failure);
            Log::Error("font \"" + fontPath + "\" cannot be opened: " + TTF_GetError());
        }
        return nullptr;
    }
    if (italic) TTF_SetFontStyle(font, TTF_STYLE_ITALIC);
    fonts.emplace(std::move(key), FontEntry{font, frame});
    return font;
}

// Returns the file's bytes, read at most once successfully. A failure with `quiet` false is
// recorded and ends all further attempts at that path; a quiet failure leaves no trace, which lets
// a file that arrives later be found.
const std::vector<std::uint8_t>* TextCache::FontFile(const std::string& fontPath, bool quiet) {
    if (auto it = fontFiles.find(fontPath); it != fontFiles.end()) return it->second.get();
    std::string failure = "font:" + fontPath;
    if (reported.contains(failure)) return nullptr;
    std::filesystem::path path = Resources::Root() / (fontPath + ".ttf");
    // Opened at its end, so that tellg gives the length.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<std::uint8_t> bytes;
    if (in) {
        auto length = static_cast<std::streamoff>(in.tellg());
        // An empty file, or one of 64 MiB or more, is treated like one that cannot be read.
        if (length > 0 && length < 64 * 1024 * 1024) {
            bytes.resize(static_cast<std::size_t>(length));
            in.seekg(0);
            // A short read discards everything, so half a font is never kept.
            if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) bytes.clear();
        }
    }
    if (bytes.empty()) {
        if (!quiet) {
            reported.insert(failure);
            Log::Error("font \"" + fontPath + "\": cannot read " + path.string());
        }
        return nullptr;
    }
    auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return fontFiles.emplace(fontPath, std::move(shared)).first->second.get();
}

// Puts a "full" directory before the file name: "fonts/DejaVuSans" becomes
// "fonts/full/DejaVuSans".
std::string TextCache::FullFontPath(const std::string& fontPath) {
    std::size_t slash = fontPath.rfind('/');
    if (slash == std::string::npos) return "full/" + fontPath;
    return fontPath.substr(0, slash) + "/full" + fontPath.substr(slash);
}

std::vector<std::string> TextCache::FullFontFiles() {
    return {FullFontPath(kRegularFont) + ".ttf", FullFontPath(kBoldFont) + ".ttf"};
}

namespace {

/// Whether `font` has a glyph for every letter of `text` (control characters need none).
bool ProvidesEvery(TTF_Font* font, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Next moves `i` past the code point it returns, so the loop needs no step of its own.
        const Uint32 code = utf8::Next(text, i);
        if (code >= 0x20 && code != 0x7F && !TTF_GlyphIsProvided32(font, code)) return false;
    }
    return true;
}

}  // namespace

// Picks one font for the whole of `text`: a single missing letter moves all of it to the full
// font. `chosen` must travel with the text, since Texture has to open the same font that measured
// it.
TTF_Font* TextCache::FontFor(std::string_view text, const std::string& fontPath, int pixelSize, bool italic,
                             std::string& chosen) {
    chosen = fontPath;
    TTF_Font* font = Font(fontPath, pixelSize, italic);
    if (!font || text.empty() || ProvidesEvery(font, text)) return font;
    // The small font lacks a letter: the full one of the same family draws it, looking the same.
    std::string full = FullFontPath(fontPath);
    // Once a full font is being waited for, only FullFontsArrived looks for it, so labels do not
    // try the disk on every layout.
    if (!waitingFor.contains(full) && FontFile(full, true)) {
        if (TTF_Font* fuller = Font(full, pixelSize, italic)) {
            chosen = full;
            return fuller;
        }
    }
    // The insert succeeds only the first time, which keeps the message to one per wait.
    if (waitingFor.insert(full).second) {
        Log::Info("font \"" + fontPath + "\" lacks a letter of \"" + std::string(text.substr(0, 40)) + "\" and \"" +
                  full + "\" is not there (yet)");
    }
    // Read by Layout once the build is over, to mark the entry for rebuilding.
    lacking = true;
    return font;
}

// True when a font came in and the frame needs drawing again. The counter moves only while
// something is waited for, and only every 15th such call touches the disk.
bool TextCache::FullFontsArrived() {
    if (waitingFor.empty() || ++polls % kFullFontPollFrames != 0) return false;
    bool arrived = false;
    for (auto it = waitingFor.begin(); it != waitingFor.end();) {
        // Success also leaves the bytes loaded, so the next FontFor finds them without reading.
        if (FontFile(*it, true)) {
            it = waitingFor.erase(it);
            arrived = true;
        } else {
            ++it;
        }
    }
    // Only layouts that missed a letter are dropped; pointers to them end here, and the next
    // Layout call measures them with the full font.
    if (arrived) std::erase_if(layouts, [](const auto& item) { return item.second.lacking; });
    return arrived;
}

// The text is rendered in white, so colour is not part of the key and one texture serves every
// colour. A failed entry is cached as well: callers must check `ok`, and no new attempt is made
// until it is evicted.
std::shared_ptr<TextTexture> TextCache::Texture(std::string_view text, const std::string& fontPath, int pixelSize,
                                                bool italic) {
    std::string key = fontPath;
    key += '\x1f';
    key += std::to_string(pixelSize);
    key += italic ? 'i' : 'n';
    key += '\x1f';
    key += text;
    if (auto it = textures.find(key); it != textures.end()) {
        it->second->lastUsed = frame;
        return it->second;
    }
    auto entry = std::make_shared<TextTexture>();
    entry->lastUsed = frame;
    if (TTF_Font* font = Font(fontPath, pixelSize, italic)) {
        ++rasterized;
        std::string terminated(text);
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, terminated.c_str(), SDL_Color{255, 255, 255, 255});
        // The copy below takes pixels as 32-bit ARGB unchanged, so any other format is converted
        // first. A failed conversion leaves null and ends as a failed entry.
        if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(surface);
            surface = converted;
        }
        if (surface) {
            entry->width = surface->w;
            entry->height = surface->h;
            if (renderer) {
                entry->texture = SDL_CreateTextureFromSurface(renderer, surface);
                if (entry->texture) {
                    SDL_SetTextureBlendMode(entry->texture, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(entry->texture, SDL_ScaleModeLinear);
                    entry->ok = true;
                }
            } else {
                Bitmap& b = entry->bitmap;
                b.width = surface->w;
                b.height = surface->h;
                // Rows are packed without padding, while the surface's pitch may be wider than its
                // pixels; hence the copy row by row.
                b.pixels.resize(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height));
                SDL_LockSurface(surface);
                for (int y = 0; y < b.height; ++y) {
                    const auto* row =
                        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                               static_cast<std::ptrdiff_t>(y) * surface->pitch);
                    std::copy(row, row + b.width, b.pixels.begin() + static_cast<std::ptrdiff_t>(y) * b.width);
                }
                SDL_UnlockSurface(surface);
                b.white = true;  // rendered in white: coverage lives in alpha alone
                entry->ok = b.width > 0 && b.height > 0;
            }
            // Texture and bitmap each hold their own copy by now.
            SDL_FreeSurface(surface);
        }
        if (!entry->ok && reported.insert("text:" + key).second) {
            Log::Error("text \"" + std::string(text.substr(0, 40)) + "\" cannot be drawn: " + SDL_GetError());
        }
    }
    textures.emplace(std::move(key), entry);
    return entry;
}

// Compares what the layout is made from. A label field that comes to affect the layout must be
// added here and to the key filled in by Layout, or a change to it would leave the old layout in
// use.
bool TextCache::LayoutKey::Matches(const TextLabel& label, Vec2 rectSize, float pixelScale) const {
    return text == label.text && fontSize == label.fontSize && minSize == label.minSize && maxSize == label.maxSize &&
           padding == label.padding && insetMin == label.insetMin && insetMax == label.insetMax && bold == label.bold &&
           wrap == label.wrap && shrinkToFit == label.shrinkToFit && richText == label.richText &&
           ellipsis == label.ellipsis && keepInView == label.keepInView && hAlign == label.hAlign &&
           vAlign == label.vAlign && size == rectSize && scale == pixelScale;
}

// The result belongs to the cache and lasts until its entry is rebuilt, evicted or cleared. Null
// means a font could not be opened; that outcome is kept with its key too, so the build is not
// repeated until an input changes.
TextLayout* TextCache::Layout(const TextLabel& label, Vec2 size, float scale) {
    auto [it, added] = layouts.try_emplace(LabelKey(label.Id()));
    LayoutEntry& entry = it->second;
    entry.lastUsed = frame;
    if (added || !entry.key.Matches(label, size, scale)) {
        entry.key = {label.text,     label.fontSize, label.minSize,    label.maxSize, label.padding,
                     label.insetMin, label.insetMax, label.bold,       label.wrap,    label.shrinkToFit,
                     label.richText, label.ellipsis, label.keepInView, label.hAlign,  label.vAlign,
                     size,           scale};
        // The text is laid out in the rectangle less its padding and insets, then moved in by them.
        const float pad = std::isfinite(label.padding)
                              ? std::clamp(label.padding, 0.0f, std::max(0.0f, std::min(size.x, size.y) * 0.5f))
                              : 0.0f;
        // Padding is held to half the shorter side: 30 in a 200 x 40 rectangle becomes 20, which
        // leaves 160 x 0 and never a negative size.
        const InsetArea area = InsetWithin({size.x - 2.0f * pad, size.y - 2.0f * pad}, label.insetMin, label.insetMax);
        // FontFor sets this member from deep inside Build, so it is reset before and read right
        // after.
        lacking = false;
        entry.valid = Build(label, area.size, scale, entry.layout, entry.viewFirst);
        entry.lacking = lacking;
        const float dx = pad + area.origin.x, dy = pad + area.origin.y;
        // Build works from the inner area's own corner, so its result is moved once into the
        // label's rectangle.
        if (entry.valid && (dx > 0.0f || dy > 0.0f)) {
            TextLayout& l = entry.layout;
            for (TextPiece& piece : l.pieces) {
                piece.x += dx;
                piece.top += dy;
            }
            l.left += dx;
            l.right += dx;
            l.top += dy;
            l.bottom += dy;
        }
    }
    return entry.valid ? &entry.layout : nullptr;
}

// Tries the whole text first and shortens it only if it does not fit: to a window around a kept
// letter, or to a prefix with an ellipsis. Wrapped and rich text is left to overflow. False means
// only that a font failed to open.
bool TextCache::Build(const TextLabel& label, Vec2 size, float scale, TextLayout& out, int& viewFirst) {
    bool fits = false;
    if (!BuildText(label, label.text, size, scale, out, fits)) return false;
    if (label.keepInView >= 0 && !label.wrap && !label.richText) {
        if (fits) {
            // With everything visible, the window's remembered start is forgotten.
            viewFirst = 0;
            return true;
        }
        return BuildWindow(label, size, scale, out, viewFirst);
    }
    if (fits || !label.ellipsis || label.richText || label.wrap) return true;
    // The longest run of leading letters that fits with an ellipsis after it.
    const std::string& text = label.text;
    // Cut between two characters: an emoji sequence or a letter with its mark goes whole or not.
    auto prefix = [&](int letters) {
        return text.substr(0, utf8::CharacterCut(text, PrefixBytes(text, letters))) + "\u2026";
    };
    // The whole text has just failed to fit, so at least one letter must go. If no prefix fits,
    // `best` stays 0 and the ellipsis stands alone.
    int low = 0, high = CountLetters(text) - 1, best = 0;
    TextLayout trial;
    while (low <= high) {
        int mid = low + (high - low) / 2;
        if (!BuildText(label, prefix(mid), size, scale, trial, fits)) return false;
        if (fits) {
            best = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    // Built once more because `trial` holds the last attempt, which may be one that did not fit.
    return BuildText(label, prefix(best), size, scale, out, fits);
}

// Shows the letters [first, end) around the one to keep in view. `viewFirst` carries the start
// from one build to the next, so the text does not jump while the kept letter is still inside.
// Letter numbers in the resulting pieces count from the window's start.
bool TextCache::BuildWindow(const TextLabel& label, Vec2 size, float scale, TextLayout& out, int& viewFirst) {
    const std::string& text = label.text;
    const int letters = CountLetters(text);
    if (letters == 0) return true;
    // An index at or past the end keeps the last letter.
    const int keep = std::min(label.keepInView, letters - 1);
    // At the size the whole text got (the smallest, shrinking to fit), judged on width alone.
    const float fontSize = out.fontSize;
    const Vec2 tall{size.x, std::numeric_limits<float>::max()};
    auto run = [&](int from, int to) {
        const std::size_t a = PrefixBytes(text, from);
        return text.substr(a, PrefixBytes(text, to) - a);
    };
    TextLayout trial;
    auto fitsRun = [&](int from, int to) {
        bool fits = false;
        // A font failure counts as not fitting; the final LayOut reports it.
        return LayOut(label, run(from, to), fontSize, tall, scale, trial, fits) && fits;
    };
    // The smallest first letter in [low, high] from which `fitsFrom` holds (high when none does):
    // every test is of a shorter run than the one before, so it holds from some letter on.
    auto leastFirst = [](int low, int high, const auto& fitsFrom) {
        int least = high;
        while (low <= high) {
            const int mid = low + (high - low) / 2;
            if (fitsFrom(mid)) {
                least = mid;
                high = mid - 1;
            } else {
                low = mid + 1;
            }
        }
        return least;
    };
    // Move no further than the kept letter asks: back when it went before the run, on when the
    // run up to it no longer fits.
    int first = std::clamp(viewFirst, leastFirst(0, keep, [&](int f) { return fitsRun(f, keep + 1); }), keep);
    // Letters taken away at the end leave room: show as much of what comes before as fits.
    first = std::min(first, leastFirst(0, first, [&](int f) { return fitsRun(f, letters); }));
    // Now the end grows as far as the width allows. With 10 equal letters, room for 4, an old
    // start of 0 and letter 6 kept, `first` becomes 3 and `end` 7. If letter 5 is kept next,
    // `first` may be 2 to 5 and so stays 3.
    int low = keep + 1, high = letters, end = keep + 1;
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        if (fitsRun(first, mid)) {
            end = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    viewFirst = first;
    bool fits = false;
    return LayOut(label, run(first, end), fontSize, size, scale, out, fits);
}

bool TextCache::BuildText(const TextLabel& label, const std::string& text, Vec2 size, float scale, TextLayout& out,
                          bool& fits) {
    if (!label.shrinkToFit) return LayOut(label, text, label.fontSize, size, scale, out, fits);
    // Sizes from scene data are clamped before they become integers (NaN and 1e30 included).
    auto whole = [](float v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, 1.0f, 4096.0f)) : 1; };
    // Only whole sizes are tried: limits of 10.5 and 20.7 give 11 to 20. Swapped limits are put in
    // order, and a range holding no whole number collapses to `low`.
    int low = whole(std::ceil(std::min(label.minSize, label.maxSize)));
    int high = std::max(whole(std::floor(std::max(label.minSize, label.maxSize))), low);
    // The largest size that fits; when even the smallest does not, the smallest (least overflow).
    int best = low;
    TextLayout trial;
    // The search takes it that a size above one that fails would fail too. From 11 to 20 with 14
    // the largest that fits, it tries 15, 12, 13 and 14.
    while (low <= high) {
        int mid = low + (high - low) / 2;
        if (!LayOut(label, text, static_cast<float>(mid), size, scale, trial, fits)) return false;
        if (fits) {
            best = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return LayOut(label, text, static_cast<float>(best), size, scale, out, fits);
}

// One pass at one font size, shared by all the searches above. The return value tells whether the
// fonts opened; whether the text fits comes back in `fits`, and an overflowing layout is still
// complete.
bool TextCache::LayOut(const TextLabel& label, const std::string& text, float fontSize, Vec2 size, float scale,
                       TextLayout& out, bool& fits) {
    // The searches reuse one `trial`, so pieces from the attempt before must go first.
    out = TextLayout{};
    out.fontSize = fontSize;
    fits = true;
    std::vector<TextRun> runs = RichText::Parse(text, label.richText);
    RunFont base;
    std::vector<RunFont> runFonts;
    if (!OpenRunFonts(*this, label, runs, fontSize, scale, base, runFonts)) return false;
    std::vector<Segment> segments = CutSegments(runs, runFonts, scale, out.letters);
    // Half a pixel in layout units plus a little, because widths are whole pixels: 0.26 at scale
    // 2. Wrapping and the fit test share it, so both judge by the same limit.
    float slack = 0.5f / scale + 0.01f;
    std::vector<std::vector<int>> lines = BreakLines(segments, label.wrap, size.x + slack);
    float blockHeight = 0;
    std::vector<LineBox> boxes = StackLines(lines, segments, runs, runFonts, base, scale, out, blockHeight);
    float widest = 0;
    for (const LineBox& box : boxes) widest = std::max(widest, box.width);
    fits = blockHeight <= size.y + slack && widest <= size.x + slack;
    Align(label, size, boxes, blockHeight, out);
    return true;
}

}  // namespace qd
