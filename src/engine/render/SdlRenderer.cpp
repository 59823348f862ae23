#include "engine/render/SdlRenderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/core/World.h"
#include "engine/render/Png.h"
#include "engine/scene/Resources.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/CachedLayer.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/ListLayout.h"
#include "engine/widgets/OpacityGroup.h"
#include "engine/widgets/RawImage.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/TextLabel.h"

namespace qd {
namespace {

// The bars beside a letterboxed canvas: the palette's dark blue (44, 55, 89), darkened.
constexpr SDL_Color kBarColor{22, 27, 44, 255};
constexpr int kMaxOutputSide = 16384;
// Text is rasterized at a drawn scale rounded to this many steps per doubling.
constexpr float kTextScaleSteps = 16.0f;
// A cached layer's picture: transparent pixels around what it holds, for the soft rims of its
// shapes and for smooth sampling at its border; and its largest side.
constexpr int kLayerMargin = 2;
constexpr int kMaxLayerSide = 4096;

// SDL and SDL_ttf are shared by every renderer of the process (tests make several): the first
// one in starts SDL_ttf, the last one out stops it. SDL_ttf counts its own users too, so code
// outside the renderers that starts it as well keeps it running.
std::mutex libraryMutex;
int libraryUsers = 0;

bool AcquireLibraries(bool video, std::string& error) {
    std::lock_guard lock(libraryMutex);
    if (video && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video cannot start: ") + SDL_GetError();
        return false;
    }
    if (libraryUsers == 0 && TTF_Init() != 0) {
        error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    ++libraryUsers;
    return true;
}

void ReleaseLibraries(bool video) {
    std::lock_guard lock(libraryMutex);
    if (--libraryUsers == 0) TTF_Quit();
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Uint8 Channel(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<Uint8>(v * 255.0f + 0.5f);
}

SDL_Color ToSdl(const Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

Color Multiply(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }

Color Lerp(const Color& x, const Color& y, float t) { return x + (y - x) * t; }

/// Whether `renderer` is GL drawn by a software rasterizer (Mesa's llvmpipe, softpipe or swrast),
/// as under Xvfb or in a virtual machine without a GPU; `name` gets the GL renderer's name.
bool DrawsInSoftware(SDL_Renderer* renderer, std::string& name) {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    if (std::string_view(info.name).rfind("opengl", 0) != 0) return false;  // opengl, opengles2
    // The renderer's context is current; GL_RENDERER names the driver.
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    if (!text) return false;
    name = reinterpret_cast<const char*>(text);
    for (const char* software : {"llvmpipe", "softpipe", "swrast"}) {
        if (name.find(software) != std::string::npos) return true;
    }
#else
    (void)renderer;
    (void)name;
#endif
    return false;
}

/// Whether GL can only draw in software here, told without making a GL context: a desktop with
/// no GPU device node (nothing in /dev/dri, no NVIDIA control node) has nothing else to draw with, and
/// LIBGL_ALWAYS_SOFTWARE asks Mesa for its software rasterizer. Making a GL renderer only to find
/// that out costs a fifth of a second at start-up and keeps software GL's memory (tens of
/// megabytes) for the whole run.
bool SoftwareGlForSure() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE"); forced && *forced && std::string_view(forced) != "0")
        return true;
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidiactl", ec)) return false;
    // Any node of the kernel's display drivers may be a GPU's; GL is asked then.
    return std::filesystem::is_empty("/dev/dri", ec) || ec;
#else
    return false;
#endif
}

}  // namespace

std::unique_ptr<Renderer> Renderer::CreateWindowed(const std::string& title, int width, int height,
                                                   std::string& error) {
    return SdlRenderer::CreateWindowed(title, width, height, error);
}

std::unique_ptr<Renderer> Renderer::CreateHeadless(int width, int height, std::string& error) {
    return SdlRenderer::CreateHeadless(width, height, error);
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateWindowed(const std::string& title, int width, int height,
                                                         std::string& error) {
    if (width <= 0 || height <= 0 || width > kMaxOutputSide || height > kMaxOutputSide) {
        error = "window size " + std::to_string(width) + "x" + std::to_string(height) + " is not usable";
        return nullptr;
    }
    if (!AcquireLibraries(true, error)) return nullptr;
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->usesVideo = true;
    r->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!r->window) {
        error = std::string("window cannot be made: ") + SDL_GetError();
        return nullptr;
    }
    // Someone who names a render driver gets it. Otherwise, when there is no accelerated renderer
    // or its GL draws in software, our rasterizer draws into the window's surface.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool choose = !driver || !*driver;
    std::string why, gl;
    if (choose && SoftwareGlForSure()) {
        why = "no GPU here, GL would draw in software";
    } else {
        r->renderer = SDL_CreateRenderer(r->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!r->renderer)
            why = std::string("no accelerated renderer (") + SDL_GetError() + ")";
        else if (choose && DrawsInSoftware(r->renderer, gl))
            why = "GL draws in software here (" + gl + ")";
    }
    if (!why.empty() && choose) {
        if (r->renderer) SDL_DestroyRenderer(r->renderer);
        r->renderer = nullptr;
        // The surface must be the display's own memory: by default SDL backs it with a texture of
        // a renderer (that same software GL) and sends all of it at every update.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (r->TakeWindowSurface()) {
            Log::Info(why + ": drawing into the window's surface");
        } else {
            Log::Info(why + " and the window has no surface to draw into");
            r->renderer = SDL_CreateRenderer(r->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        }
    } else if (!r->renderer) {
        Log::Info(why + ", drawing with SDL's software renderer");
    }
    if (!r->renderer && !r->windowSurface) r->renderer = SDL_CreateRenderer(r->window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer && !r->windowSurface) {
        error = std::string("renderer cannot be made: ") + SDL_GetError();
        return nullptr;
    }
    if (r->renderer) {
        SDL_RendererInfo info{};
        r->vsync = SDL_GetRendererInfo(r->renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    r->text = std::make_unique<TextCache>(r->renderer);
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateHeadless(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0 || width > kMaxOutputSide || height > kMaxOutputSide) {
        error = "surface size " + std::to_string(width) + "x" + std::to_string(height) + " is not usable";
        return nullptr;
    }
    // Our rasterizer draws into a plain surface: no video subsystem, no display.
    if (!AcquireLibraries(false, error)) return nullptr;
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!r->surface) {
        error = std::string("surface cannot be made: ") + SDL_GetError();
        return nullptr;
    }
    r->rasterizer = std::make_unique<Rasterizer>(static_cast<std::uint32_t*>(r->surface->pixels), width, height,
                                                 r->surface->pitch / 4);
    r->text = std::make_unique<TextCache>(nullptr);
    return r;
}

SdlRenderer::~SdlRenderer() {
    text.reset();
    for (auto& [path, sprite] : sprites) {
        if (sprite.texture) SDL_DestroyTexture(sprite.texture);
    }
    sprites.clear();
    for (auto& [key, picture] : pictures) {
        if (picture.sprite.texture) SDL_DestroyTexture(picture.sprite.texture);
    }
    pictures.clear();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface && !windowSurface) SDL_FreeSurface(surface);  // a window's goes with the window
    if (window) SDL_DestroyWindow(window);
    // Made by the factories only once the libraries were acquired.
    ReleaseLibraries(usesVideo);
}

void SdlRenderer::ClearCaches() {
    if (text) text->Clear();
    for (auto& [path, sprite] : sprites) {
        if (sprite.texture) SDL_DestroyTexture(sprite.texture);
    }
    sprites.clear();
    for (auto& [key, picture] : pictures) {
        if (picture.sprite.texture) SDL_DestroyTexture(picture.sprite.texture);
    }
    pictures.clear();
    for (auto& [key, layer] : layers) {
        layer.picture = Bitmap{};
        layer.madeFrom.clear();
    }
}

void SdlRenderer::OutputSize(int& w, int& h) const {
    w = surface ? surface->w : 0;
    h = surface ? surface->h : 0;
    if (renderer && (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0)) {
        w = 1;
        h = 1;
    }
}

SdlRenderer::Viewport SdlRenderer::ComputeViewport(Vec2 canvas) const {
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    Viewport v;
    v.scale = std::min(static_cast<float>(ow) / canvas.x, static_cast<float>(oh) / canvas.y);
    v.w = canvas.x * v.scale;
    v.h = canvas.y * v.scale;
    v.x = (static_cast<float>(ow) - v.w) * 0.5f;
    v.y = (static_cast<float>(oh) - v.h) * 0.5f;
    v.canvasToPixels = {v.scale, 0.0f, 0.0f, -v.scale, v.x, v.y + v.h};
    return v;
}

bool SdlRenderer::TakeWindowSurface() {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s || !s->pixels || SDL_MUSTLOCK(s) || s->pitch % 4 != 0) return false;
    // Our rasterizer writes 0xAARRGGBB words; a window surface ignores the top byte.
    if (s->format->format != SDL_PIXELFORMAT_RGB888 && s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    // A resize frees the old surface: the new one may come at the same address, in another size.
    const std::array<int, 3> shape{s->w, s->h, s->pitch};
    if (!rasterizer || s != surface || rasterizerPixels != s->pixels || rasterizerShape != shape) {
        surface = s;
        rasterizerPixels = s->pixels;
        rasterizerShape = shape;
        rasterizer = std::make_unique<Rasterizer>(static_cast<std::uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4);
        shownValid = false;  // a new surface holds nothing yet
    }
    windowSurface = true;
    return true;
}

void SdlRenderer::Present(const std::vector<SDL_Rect>* dirty) {
    if (renderer) {
        SDL_RenderPresent(renderer);
    } else if (windowSurface) {
        if (dirty)
            SDL_UpdateWindowSurfaceRects(window, dirty->data(), static_cast<int>(dirty->size()));
        else
            SDL_UpdateWindowSurface(window);
    }
}

void SdlRenderer::Render(const World& world) {
    if (windowSurface && !TakeWindowSurface()) return;
    Walk(world);
    Fingerprint(print, trace);
    text->BeginFrame();
    // Whole frames on demand (screenshots, the driver) keep no bounds; a RenderIfChanged after
    // one draws all again.
    tracking = false;
    Paint();
    tracking = true;
    Present(nullptr);
    shownPrint.swap(print);
    shownTrace.swap(trace);
    shownValid = true;
    shownBounds = false;
}

bool SdlRenderer::RenderIfChanged(const World& world) {
    if (windowSurface && !TakeWindowSurface()) return false;
    Walk(world);
    Fingerprint(print, trace);
    if (shownValid && print == shownPrint) return false;
    text->BeginFrame();
    const bool partial = shownValid && shownBounds && rasterizer && DirtyRects(dirtyRects);
    Paint(partial ? &dirtyRects : nullptr);
    Present(partial ? &dirtyRects : nullptr);
    shownPrint.swap(print);
    shownTrace.swap(trace);
    shownValid = true;
    shownBounds = rasterizer != nullptr;
    return true;
}

namespace {

template <class T>
void Append(std::vector<unsigned char>& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

void Append(std::vector<unsigned char>& out, const std::string& text) {
    Append(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

void SdlRenderer::Fingerprint(std::vector<unsigned char>& out, std::vector<ItemTrace>& traceOut) const {
    out.clear();
    traceOut.clear();
    Append(out, view.scale);
    Append(out, view.x);
    Append(out, view.y);
    Append(out, view.w);
    Append(out, view.h);
    // Each item's part holds all that decides its own pixels (its clip and tint as they end up),
    // so that an item whose part is the same draws the same pixels in the same place.
    for (const DrawItem& item : items) {
        ItemTrace& t = traceOut.emplace_back();
        t.image = item.image;
        t.label = item.label;
        t.layer = item.layer;
        t.printBegin = out.size();
        AppendItemPrint(out, item);
        t.printEnd = out.size();
    }
}

void SdlRenderer::AppendItemPrint(std::vector<unsigned char>& out, const DrawItem& item) const {
    Append(out, item.image);
    Append(out, item.label);
    Append(out, item.toPixels);
    Append(out, item.size);
    Append(out, item.alpha);
    Append(out, clips[static_cast<std::size_t>(item.clip)]);
    if (item.layer) {
        // Its parts decide its picture: while they stay the same, only the placement above counts.
        Append(out, item.layer);
        const auto found = layers.find(item.layer);
        if (found != layers.end()) out.insert(out.end(), found->second.print.begin(), found->second.print.end());
    }
    if (const Image* i = item.image) {
        for (const auto& [target, tint] : tints) {
            if (target == i) Append(out, tint);
        }
        Append(out, i->color);
        Append(out, i->shape);
        Append(out, i->cornerRadius);
        Append(out, i->ringThickness);
        Append(out, i->fillAmount);
        Append(out, i->fillClockwise);
        Append(out, i->preserveAspect);
        Append(out, i->edgeWidth);
        Append(out, i->edgeColor);
        Append(out, i->sprite);
        if (const auto* raw = GameObject::As<RawImage>(i)) {
            Append(out, raw->Picture().get());  // a picture's pixels never change: a new one is a new object
            Append(out, raw->circular);
        }
    }
    if (const TextLabel* l = item.label) {
        Append(out, l->fontSize);
        Append(out, l->bold);
        Append(out, l->color);
        Append(out, l->hAlign);
        Append(out, l->vAlign);
        Append(out, l->wrap);
        Append(out, l->shrinkToFit);
        Append(out, l->minSize);
        Append(out, l->maxSize);
        Append(out, l->richText);
        Append(out, l->gradient);
        Append(out, l->topLeft);
        Append(out, l->topRight);
        Append(out, l->bottomLeft);
        Append(out, l->bottomRight);
        Append(out, l->reveal);
        Append(out, l->ellipsis);
        Append(out, l->keepInView);
        Append(out, l->padding);
        Append(out, l->insetMin);
        Append(out, l->insetMax);
        Append(out, l->text);
    }
}

void SdlRenderer::SetClip(const SDL_Rect* clip) {
    if (rasterizer) {
        rasterizer->SetClip(clip);
    } else {
        SDL_RenderSetClipRect(renderer, clip);
    }
}

void SdlRenderer::DrawFrame(const World& world) {
    Walk(world);
    Fingerprint(print, trace);
    text->BeginFrame();
    Paint();
}

void SdlRenderer::Walk(const World& world) {
    lastWorld = &world;
    // A full font that text waited for has come: nothing in the world moved, but letters did.
    if (text->FullFontsArrived()) shownValid = false;
    const Vec2 canvasSize = world.CanvasSize();
    view = ComputeViewport(canvasSize);
    SDL_Rect canvas{static_cast<int>(std::lround(view.x)), static_cast<int>(std::lround(view.y)),
                    static_cast<int>(std::lround(view.w)), static_cast<int>(std::lround(view.h))};
    // First the walk (placements, opacity, clips, button tints), then the drawing: a button may
    // tint an image that comes before it in the hierarchy.
    items.clear();
    clips.clear();
    tints.clear();
    clips.push_back(canvas);
    for (auto& [key, layer] : layers) layer.used = false;
    for (GameObject* root : world.Roots()) {
        Collect(*root, Affine{}, canvasSize, 1.0f, 0, nullptr, false);
    }
    // A layer's print is made once the whole walk is done: a button further on may tint a part.
    for (auto it = layers.begin(); it != layers.end();) {
        LayerState& layer = it->second;
        if (!layer.used) {
            it = layers.erase(it);  // gone or out of sight: its picture is made again when it is back
            continue;
        }
        layer.print.clear();
        Append(layer.print, layer.picture.width);
        Append(layer.print, layer.picture.height);
        Append(layer.print, layer.scale);
        Append(layer.print, layer.offset);
        for (const DrawItem& part : layer.items) AppendItemPrint(layer.print, part);
        ++it;
    }
    DropCovered();
}

namespace {

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

void SdlRenderer::Paint(const std::vector<SDL_Rect>* dirty) {
    stats.drawnObjects = 0;
    stats.layersRasterized = 0;
    const SDL_Rect canvas = clips.front();
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    stats.paintedPixels = static_cast<long long>(ow) * oh;
    if (dirty) {
        stats.paintedPixels = 0;
        for (const SDL_Rect& r : *dirty) stats.paintedPixels += static_cast<long long>(r.w) * r.h;
    }
    bool letterboxed = canvas.x > 0 || canvas.y > 0 || canvas.w < ow || canvas.h < oh;
    SDL_Color canvasColor{0, 0, 0, 255};
    if (rasterizer) {
        // Each rectangle is drawn as the whole frame would be, limited to it: first the ground,
        // then every item that reaches into it, whole (the limit cuts it).
        const std::size_t passes = dirty ? dirty->size() : 1;
        nextUnderLayers.clear();
        for (std::size_t pass = 0; pass < passes; ++pass) {
            const SDL_Rect* limit = dirty ? &(*dirty)[pass] : nullptr;
            rasterizer->SetLimit(limit);
            // In a partial frame, the items before the first that changed draw what they drew last
            // time: where a rectangle of the last frame holding this one was drawn by just those
            // items (none changed since), its pixels are put back; else they are drawn, and kept.
            std::size_t under = 0;
            UnderLayer* kept = nullptr;
            if (limit) {
                for (UnderLayer& layer : underLayers) {
                    if (!Contains(layer.rect, *limit)) continue;
                    const std::size_t end = UnderEnd(layer.rect, underItems);
                    if (underItems == layer.items) {
                        kept = &layer;
                        under = end;
                        break;
                    }
                }
                if (!kept) under = UnderEnd(*limit, underItems);
            }
            int currentClip = -1;
            std::size_t first = 0;
            if (kept) {
                rasterizer->Restore(*limit, kept->rect, kept->pixels);
                kept->used = true;
                first = under;
            } else {
                SetClip(nullptr);
                rasterizer->Clear(letterboxed ? kBarColor : canvasColor);
                if (letterboxed) rasterizer->FillRect(canvas, canvasColor);
            }
            for (std::size_t i = first; i < items.size(); ++i) {
                if (limit && !kept && i == under && !underItems.empty()) {
                    FlushShapes();
                    UnderLayer layer{*limit, underItems, {}, true};
                    if (rasterizer->Copy(*limit, layer.pixels)) nextUnderLayers.push_back(std::move(layer));
                }
                const DrawItem& item = items[i];
                SDL_Rect& bounds = trace[i].bounds;
                if (limit && !SDL_HasIntersection(&bounds, limit)) continue;
                if (item.clip != currentClip) {
                    FlushShapes();
                    SetClip(&clips[static_cast<std::size_t>(item.clip)]);
                    currentClip = item.clip;
                }
                SDL_Rect drawn{};
                PaintItem(item, true, limit ? drawn : bounds);
            }
            FlushShapes();
        }
        for (UnderLayer& layer : underLayers) {
            if (layer.used) nextUnderLayers.push_back(std::move(layer));
        }
        underLayers.swap(nextUnderLayers);
        for (UnderLayer& layer : underLayers) layer.used = false;
        rasterizer->SetLimit(nullptr);
    } else {
        SetClip(nullptr);
        std::size_t firstItem = 0;
        // A screen's opaque backdrop filling the whole canvas becomes the canvas colour: a blended
        // quad over every pixel costs a software-rendered window more than everything else.
        if (!items.empty() && IsBackdrop(items.front())) {
            canvasColor = ItemColor(items.front());
            firstItem = 1;
            ++stats.drawnObjects;
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_Color first = letterboxed ? kBarColor : canvasColor;
        SDL_SetRenderDrawColor(renderer, first.r, first.g, first.b, first.a);
        SDL_RenderClear(renderer);
        if (letterboxed) {
            SDL_SetRenderDrawColor(renderer, canvasColor.r, canvasColor.g, canvasColor.b, 255);
            SDL_RenderFillRect(renderer, &canvas);
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        int currentClip = -1;
        for (std::size_t i = firstItem; i < items.size(); ++i) {
            const DrawItem& item = items[i];
            if (item.clip != currentClip) {
                FlushShapes();
                SetClip(&clips[static_cast<std::size_t>(item.clip)]);
                currentClip = item.clip;
            }
            PaintItem(item, true, trace[i].bounds);
        }
        FlushShapes();
    }
    SetClip(nullptr);
    text->EndFrame();
    stats.textsRasterized = text->RasterizedThisFrame();
    stats.cachedTexts = text->CachedTexts();
    stats.cachedSprites = static_cast<int>(sprites.size());
}

std::size_t SdlRenderer::UnderEnd(const SDL_Rect& rect, std::vector<const void*>& keys) const {
    keys.clear();
    std::size_t i = 0;
    for (; i < items.size(); ++i) {
        if (!SDL_HasIntersection(&trace[i].bounds, &rect)) continue;
        if (trace[i].changed) break;
        keys.push_back(trace[i].Key());
    }
    return i;
}

void SdlRenderer::PaintItem(const DrawItem& item, bool draw, SDL_Rect& bounds) {
    drawing = draw;
    grown = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
             -std::numeric_limits<float>::max()};
    if (item.image) DrawImage(item);
    if (item.label) DrawText(item);
    if (item.layer) DrawLayer(item);
    drawing = true;
    if (draw) ++stats.drawnObjects;
    bounds = {0, 0, 0, 0};
    if (!(grown.x1 >= grown.x0) || !(grown.y1 >= grown.y0)) return;
    // Every pixel whose centre a triangle covers, and one more for rounding on each side; never
    // past the clip, which no pixel of the item passes.
    const float lo = -static_cast<float>(kMaxOutputSide), hi = 2.0f * static_cast<float>(kMaxOutputSide);
    const int x0 = static_cast<int>(std::floor(std::clamp(grown.x0, lo, hi))) - 1;
    const int y0 = static_cast<int>(std::floor(std::clamp(grown.y0, lo, hi))) - 1;
    const int x1 = static_cast<int>(std::ceil(std::clamp(grown.x1, lo, hi))) + 1;
    const int y1 = static_cast<int>(std::ceil(std::clamp(grown.y1, lo, hi))) + 1;
    const SDL_Rect box{x0, y0, x1 - x0, y1 - y0};
    if (!SDL_IntersectRect(&box, &clips[static_cast<std::size_t>(item.clip)], &bounds)) bounds = {0, 0, 0, 0};
}

void SdlRenderer::Grow(const std::vector<SDL_Vertex>& vertices, std::size_t from) {
    if (!tracking || !rasterizer) return;
    for (std::size_t i = from; i < vertices.size(); ++i) {
        const SDL_FPoint& p = vertices[i].position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;  // the rasterizer drops these
        grown.x0 = std::min(grown.x0, p.x);
        grown.y0 = std::min(grown.y0, p.y);
        grown.x1 = std::max(grown.x1, p.x);
        grown.y1 = std::max(grown.y1, p.y);
    }
}

namespace {

long long RectArea(const SDL_Rect& r) { return static_cast<long long>(r.w) * static_cast<long long>(r.h); }

SDL_Rect RectUnion(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

// A few rectangles: each costs a pass over the items, and those far apart (two spinners in
// opposite corners) are worth keeping apart.
constexpr std::size_t kMaxDirtyRects = 4;

/// Adds `r` to `rects`, merging what overlaps and, past kMaxDirtyRects, the pair that grows least.
void AddDirtyRect(std::vector<SDL_Rect>& rects, const SDL_Rect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    rects.push_back(r);
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < rects.size() && !merged; ++j) {
                if (!SDL_HasIntersection(&rects[i], &rects[j])) continue;
                rects[i] = RectUnion(rects[i], rects[j]);
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
        }
    }
    while (rects.size() > kMaxDirtyRects) {
        std::size_t bi = 0, bj = 1;
        long long best = std::numeric_limits<long long>::max();
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const long long growth =
                    RectArea(RectUnion(rects[i], rects[j])) - RectArea(rects[i]) - RectArea(rects[j]);
                if (growth < best) {
                    best = growth;
                    bi = i;
                    bj = j;
                }
            }
        }
        rects[bi] = RectUnion(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
        // The merged one may now overlap another.
        const SDL_Rect again = rects[bi];
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bi));
        AddDirtyRect(rects, again);
    }
}

}  // namespace

bool SdlRenderer::DirtyRects(std::vector<SDL_Rect>& rects) {
    rects.clear();
    // The view (output size, letterbox) is the fingerprint's head: when it moved, all did.
    const std::size_t head = trace.empty() ? print.size() : trace.front().printBegin;
    const std::size_t shownHead = shownTrace.empty() ? shownPrint.size() : shownTrace.front().printBegin;
    if (head != shownHead ||
        !std::equal(print.begin(), print.begin() + static_cast<std::ptrdiff_t>(head), shownPrint.begin()))
        return false;
    shownIndex.clear();
    for (std::size_t j = 0; j < shownTrace.size(); ++j) {
        shownIndex.emplace(shownTrace[j].Key(), j);
    }
    shownMatched.assign(shownTrace.size(), 0);
    std::size_t last = 0;
    bool any = false;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        ItemTrace& t = trace[i];
        const auto found = shownIndex.find(t.Key());
        if (found != shownIndex.end()) {
            const std::size_t j = found->second;
            const ItemTrace& was = shownTrace[j];
            // Items that swapped places in the draw order may now cover each other the other way.
            if (any && j < last) return false;
            last = j;
            any = true;
            shownMatched[j] = 1;
            if (was.label == t.label && was.printEnd - was.printBegin == t.printEnd - t.printBegin &&
                std::equal(print.begin() + static_cast<std::ptrdiff_t>(t.printBegin),
                           print.begin() + static_cast<std::ptrdiff_t>(t.printEnd),
                           shownPrint.begin() + static_cast<std::ptrdiff_t>(was.printBegin))) {
                t.bounds = was.bounds;
                t.changed = false;
                continue;
            }
            AddDirtyRect(rects, was.bounds);
        }
        PaintItem(items[i], false, t.bounds);
        AddDirtyRect(rects, t.bounds);
    }
    for (std::size_t j = 0; j < shownTrace.size(); ++j) {
        if (!shownMatched[j]) AddDirtyRect(rects, shownTrace[j].bounds);
    }
    // Past half the output, drawing all of it costs about the same and sends it in one piece.
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    long long area = 0;
    for (const SDL_Rect& r : rects) area += RectArea(r);
    return area * 2 <= static_cast<long long>(ow) * static_cast<long long>(oh);
}

namespace {

using PixelBox = SdlRenderer::PixelBox;

PixelBox BoundsOf(const Affine& toPixels, Vec2 size) {
    const Vec2 corners[4] = {toPixels.Apply({0, 0}), toPixels.Apply({size.x, 0}), toPixels.Apply({0, size.y}),
                             toPixels.Apply({size.x, size.y})};
    PixelBox box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Vec2& c : corners) {
        box.x0 = std::min(box.x0, c.x);
        box.x1 = std::max(box.x1, c.x);
        box.y0 = std::min(box.y0, c.y);
        box.y1 = std::max(box.y1, c.y);
    }
    return box;
}

/// Whether `box`, widened by `mx` and `my` pixels on each side, reaches into `area`.
bool Reaches(const PixelBox& box, float mx, float my, const SDL_Rect& area) {
    return box.x1 + mx > static_cast<float>(area.x) && box.x0 - mx < static_cast<float>(area.x + area.w) &&
           box.y1 + my > static_cast<float>(area.y) && box.y0 - my < static_cast<float>(area.y + area.h);
}

// Shape edges fade out over a pixel beyond their rectangle.
constexpr float kEdgePixels = 2.0f;

}  // namespace

namespace {

/// The whole pixels inside `x0..x1` by `y0..y1` (empty when none).
SDL_Rect InnerPixels(float x0, float y0, float x1, float y1) {
    if (!(x1 > x0) || !(y1 > y0)) return {0, 0, 0, 0};
    const float lo = -static_cast<float>(kMaxOutputSide), hi = 2.0f * static_cast<float>(kMaxOutputSide);
    const int ix0 = static_cast<int>(std::ceil(std::clamp(x0, lo, hi)));
    const int iy0 = static_cast<int>(std::ceil(std::clamp(y0, lo, hi)));
    const int ix1 = static_cast<int>(std::floor(std::clamp(x1, lo, hi)));
    const int iy1 = static_cast<int>(std::floor(std::clamp(y1, lo, hi)));
    if (ix1 <= ix0 || iy1 <= iy0) return {0, 0, 0, 0};
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

bool Within(const PixelBox& box, const SDL_Rect& r) {
    return r.w > 0 && r.h > 0 && box.x0 >= static_cast<float>(r.x) && box.y0 >= static_cast<float>(r.y) &&
           box.x1 <= static_cast<float>(r.x + r.w) && box.y1 <= static_cast<float>(r.y + r.h);
}

// Covers kept while looking back through a frame's items: a screen has a few opaque panels.
constexpr std::size_t kMaxCovers = 16;

/// Keeps `cover` among the largest kMaxCovers seen: a popup's panel is met after the many opaque
/// buttons drawn on it, and it is the panel that hides the screen behind.
void KeepCover(std::vector<SDL_Rect>& covers, const SDL_Rect& cover) {
    if (covers.size() < kMaxCovers) {
        covers.push_back(cover);
        return;
    }
    auto smallest = std::min_element(covers.begin(), covers.end(),
                                     [](const SDL_Rect& a, const SDL_Rect& b) { return RectArea(a) < RectArea(b); });
    if (RectArea(*smallest) < RectArea(cover)) *smallest = cover;
}

}  // namespace

bool SdlRenderer::Reach(const DrawItem& item, PixelBox& box) {
    const auto cut = [&](PixelBox b) {
        const SDL_Rect& c = clips[static_cast<std::size_t>(item.clip)];
        box = {std::max(b.x0, static_cast<float>(c.x)), std::max(b.y0, static_cast<float>(c.y)),
               std::min(b.x1, static_cast<float>(c.x + c.w)), std::min(b.y1, static_cast<float>(c.y + c.h))};
        return true;
    };
    if (!item.label) {
        const PixelBox b = BoundsOf(item.toPixels, item.size);
        return cut({b.x0 - kEdgePixels, b.y0 - kEdgePixels, b.x1 + kEdgePixels, b.y1 + kEdgePixels});
    }
    // Letters may run past their rectangle: the laid-out block tells where they go, widened by
    // a letter's size for what sticks out of it (slants, accents, descenders). An image paired
    // with the label fills the rectangle.
    Affine m = item.toPixels;
    Vec2 size = item.size;
    Unflip(m, size);
    const TextLayout* layout = text->Layout(*item.label, size, TextScale(m));
    if (!layout) return false;
    const float em = std::max(layout->fontSize, 1.0f);
    PixelBox b = BoundsOf(m * Affine::Translate({layout->left - em, layout->bottom - em}),
                          {layout->right - layout->left + 2.0f * em, layout->top - layout->bottom + 2.0f * em});
    if (item.image) {
        const PixelBox r = BoundsOf(item.toPixels, item.size);
        b = {std::min(b.x0, r.x0 - kEdgePixels), std::min(b.y0, r.y0 - kEdgePixels), std::max(b.x1, r.x1 + kEdgePixels),
             std::max(b.y1, r.y1 + kEdgePixels)};
    }
    return cut(b);
}

void SdlRenderer::Covers(const DrawItem& item, std::vector<SDL_Rect>& out) const {
    const Image* image = item.image;
    if (!image || (image->shape != ImageShape::RECT && image->shape != ImageShape::ROUNDED_RECT)) return;
    if (ItemColor(item).a != 255) return;
    const Affine& m = item.toPixels;
    if (std::fabs(m.b) > 1e-6f || std::fabs(m.c) > 1e-6f) return;  // turned
    // A picture may hold transparent pixels; the placeholder shape it replaces does not count.
    // (Asked last: every item of every frame comes here, and the cast costs the most.)
    if (const auto* raw = GameObject::As<RawImage>(image); raw && raw->HasPicture()) return;
    const PixelBox b = BoundsOf(m, item.size);
    // Inside the feathered rim every pixel is the shape's own colour, whatever lay below; with
    // round corners that is two bands, one the corners cut short at the sides, one at the ends.
    float radius = 0.0f;
    if (image->shape == ImageShape::ROUNDED_RECT)
        radius = std::max(0.0f, std::min({image->cornerRadius, item.size.x * 0.5f, item.size.y * 0.5f})) *
                 std::max(std::fabs(m.a), std::fabs(m.d));
    const float rim = kEdgePixels;
    const SDL_Rect& clip = clips[static_cast<std::size_t>(item.clip)];
    for (const SDL_Rect band : {InnerPixels(b.x0 + radius + rim, b.y0 + rim, b.x1 - radius - rim, b.y1 - rim),
                                InnerPixels(b.x0 + rim, b.y0 + radius + rim, b.x1 - rim, b.y1 - radius - rim)}) {
        SDL_Rect seen{};
        if (SDL_IntersectRect(&band, &clip, &seen)) out.push_back(seen);
        if (radius <= 0.0f) break;  // one band is the whole rectangle
    }
}

void SdlRenderer::DropCovered() {
    covers.clear();
    std::vector<SDL_Rect> found;  // one item's: two bands at most
    std::size_t kept = items.size();
    // From the last item drawn to the first: an item lying wholly under an opaque shape drawn
    // after it never shows, so it neither makes a frame differ nor costs a draw.
    for (std::size_t i = items.size(); i-- > 0;) {
        const DrawItem& item = items[i];
        PixelBox box{};
        if (!covers.empty() && Reach(item, box) &&
            std::any_of(covers.begin(), covers.end(), [&](const SDL_Rect& c) { return Within(box, c); }))
            continue;
        found.clear();
        Covers(item, found);
        for (const SDL_Rect& cover : found) KeepCover(covers, cover);
        items[--kept] = item;
    }
    items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(kept));
}

void SdlRenderer::Collect(const GameObject& object, const Affine& toCanvas, Vec2 size, float alpha, int clip,
                          const GameObject* listContent, bool listRow) {
    if (!object.IsAlive() || !object.ActiveSelf()) return;
    if (listRow) {
        // A row of a long list: placed before anything else is looked at, so that the thousands
        // of rows out of sight cost a rectangle each. A row draws within its rectangle, give or
        // take its own size; one farther outside the viewport is skipped with all below it.
        if (const auto* rowRect = object.GetComponent<LayoutRect>()) {
            const Vec2 rowSize = rowRect->SizeIn(size);
            const PixelBox box = BoundsOf(view.canvasToPixels * toCanvas * rowRect->ToParent(size), rowSize);
            if (!Reaches(box, box.x1 - box.x0, box.y1 - box.y0, clips[static_cast<std::size_t>(clip)])) return;
        }
    }
    const LayoutRect* rect = nullptr;
    const OpacityGroup* group = nullptr;
    const Image* image = nullptr;
    const TextLabel* label = nullptr;
    const Button* button = nullptr;
    const ScrollView* scroll = nullptr;
    const CachedLayer* layer = nullptr;
    bool severalParts = false;  // more than one image or label, or an image in insets
    for (const auto& c : object.Components()) {
        const Component* p = c.get();
        if (!p->IsAlive()) continue;
        if (!rect && (rect = GameObject::As<LayoutRect>(p))) continue;
        if (const auto* i = GameObject::As<Image>(p)) {
            severalParts = severalParts || image || i->HasInsets();
            if (!image) image = i;
            continue;
        }
        if (const auto* l = GameObject::As<TextLabel>(p)) {
            severalParts = severalParts || label;
            if (!label) label = l;
            continue;
        }
        if (!group && (group = GameObject::As<OpacityGroup>(p))) continue;
        if (!button && (button = GameObject::As<Button>(p))) continue;
        if (!scroll && (scroll = GameObject::As<ScrollView>(p))) continue;
        if (!layer && (layer = GameObject::As<CachedLayer>(p))) continue;
    }

    Affine m = toCanvas;
    if (rect) {
        m = toCanvas * rect->ToParent(size);
        size = rect->SizeIn(size);
    }
    if (group) alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    // Nothing under a fully transparent group can show.
    if (!(alpha > 0.0f)) return;
    Affine toPixels = view.canvasToPixels * m;

    if (button) {
        Color tint = button->CurrentTint();
        if (tint != Color{1, 1, 1, 1}) {
            if (const Image* target = button->TintedImage()) tints.emplace_back(target, tint);
        }
    }
    const PixelBox box = BoundsOf(toPixels, size);
    if (scroll) {
        SDL_Rect own{static_cast<int>(std::lround(box.x0)), static_cast<int>(std::lround(box.y0)), 0, 0};
        own.w = static_cast<int>(std::lround(box.x1)) - own.x;
        own.h = static_cast<int>(std::lround(box.y1)) - own.y;
        SDL_Rect both{};
        // NOTE: SDL takes an empty clip rectangle as "no clipping", so an empty clip draws nothing.
        if (!SDL_IntersectRect(&own, &clips[static_cast<std::size_t>(clip)], &both)) return;
        clips.push_back(both);
        clip = static_cast<int>(clips.size()) - 1;
    }
    // An image stays within its rectangle and is skipped where that cannot be seen; a label's
    // letters may run past its rectangle, so labels are kept (the clip cuts them).
    const SDL_Rect& within = clips[static_cast<std::size_t>(clip)];
    if (!severalParts) {
        if (image && !Reaches(box, kEdgePixels, kEdgePixels, within)) image = nullptr;
        if (image || label) items.push_back({image, label, toPixels, size, alpha, clip});
    } else {
        // In component order, each image in its insets; a label right after an image that fills
        // the rectangle goes in one item with it, as a lone pair would.
        const bool seen = Reaches(box, kEdgePixels, kEdgePixels, within);
        std::optional<DrawItem> open;  // such an image, waiting for a label
        for (const auto& c : object.Components()) {
            if (!c->IsAlive()) continue;
            if (const Image* i = GameObject::As<Image>(c.get())) {
                if (open) items.push_back(*open);
                open.reset();
                if (!seen) continue;
                if (!i->HasInsets()) {
                    open = DrawItem{i, nullptr, toPixels, size, alpha, clip};
                    continue;
                }
                const InsetArea area = InsetWithin(size, i->insetMin, i->insetMax);
                const Affine inset = toPixels * Affine::Translate(area.origin);
                if (Reaches(BoundsOf(inset, area.size), kEdgePixels, kEdgePixels, within))
                    items.push_back({i, nullptr, inset, area.size, alpha, clip});
            } else if (const TextLabel* l = GameObject::As<TextLabel>(c.get())) {
                items.push_back(open ? DrawItem{open->image, l, toPixels, size, alpha, clip}
                                     : DrawItem{nullptr, l, toPixels, size, alpha, clip});
                open.reset();
            }
        }
        if (open) items.push_back(*open);
    }
    // Our rasterizer draws a layer's parts once into its picture; a GPU draws them as they are.
    if (layer && rasterizer && (!layer->whileFading || alpha < 1.0f)) {
        CollectLayer(object, *layer, toPixels, size, alpha, clip);
        return;
    }
    if (scroll) listContent = scroll->content ? &scroll->content->Owner() : nullptr;
    const bool rows = listContent == &object;
    if (rows) {
        // A list whose layout knows where its rows are: only the rows near the viewport are
        // looked at, so a list of ten thousand costs the dozen in view.
        std::size_t first = 0, end = 0;
        if (RowsInView(object, toPixels, size, clips[static_cast<std::size_t>(clip)], first, end)) {
            for (std::size_t i = first; i < end; ++i) {
                if (const GameObject* child = object.Child(i)) Collect(*child, m, size, alpha, clip, listContent, true);
            }
            return;
        }
    }
    object.ForEachChild([&](GameObject& child) { Collect(child, m, size, alpha, clip, listContent, rows); });
}

void SdlRenderer::CollectLayer(const GameObject& object, const CachedLayer& layer, const Affine& toPixels, Vec2 size,
                               float alpha, int clip) {
    if (!(size.x > 0.0f && size.y > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y)) return;
    if (!Reaches(BoundsOf(toPixels, size), kEdgePixels, kEdgePixels, clips[static_cast<std::size_t>(clip)])) return;
    // The picture is drawn upright at the size the layer shows, in steps of 2^(1/16) as text is,
    // so that a layer growing into view makes a handful of pictures, not one a frame.
    auto step = [&](float drawn) {
        if (!(drawn > 0.0f) || !std::isfinite(drawn)) return 0.0f;
        const float steps = std::round(std::log2(drawn / view.scale) * kTextScaleSteps);
        return view.scale *
               std::exp2(std::clamp(steps, -8.0f * kTextScaleSteps, 4.0f * kTextScaleSteps) / kTextScaleSteps);
    };
    Vec2 scale{step(std::hypot(toPixels.a, toPixels.b)), step(std::hypot(toPixels.c, toPixels.d))};
    if (!(scale.x > 0.0f && scale.y > 0.0f)) return;
    const float most = static_cast<float>(kMaxLayerSide - 2 * kLayerMargin);
    scale.x = std::min(scale.x, most / size.x);
    scale.y = std::min(scale.y, most / size.y);
    LayerState& state = layers[&layer];
    state.used = true;
    // Unturned and at its own size, the picture takes the layer's place within a pixel, so that
    // each pixel drawn reads one texel at its centre (sharp as the parts themselves); turned, it
    // is resampled in any case, and a fixed place keeps one picture for every turn.
    const float margin = static_cast<float>(kLayerMargin);
    state.offset = {margin, margin};
    auto near = [](float p, float q) { return std::fabs(p - q) <= 1e-3f * q; };
    if (toPixels.b == 0.0f && toPixels.c == 0.0f && near(toPixels.a, scale.x) && near(-toPixels.d, scale.y)) {
        scale = {toPixels.a, -toPixels.d};
        const float top = toPixels.ty - size.y * scale.y;
        state.offset = state.offset + Vec2{toPixels.tx - std::floor(toPixels.tx), top - std::floor(top)};
    }
    state.scale = scale;
    state.picture.width = static_cast<int>(std::ceil(size.x * scale.x + state.offset.x)) + kLayerMargin;
    state.picture.height = static_cast<int>(std::ceil(size.y * scale.y + state.offset.y)) + kLayerMargin;
    // The parts are walked as the frame's are, placed on the picture instead of the output.
    const Affine onScreen = view.canvasToPixels;
    view.canvasToPixels = {scale.x, 0.0f, 0.0f, -scale.y, state.offset.x, state.offset.y + size.y * scale.y};
    clips.push_back({0, 0, state.picture.width, state.picture.height});
    const int own = static_cast<int>(clips.size()) - 1;
    const std::size_t first = items.size();
    object.ForEachChild([&](GameObject& child) { Collect(child, Affine{}, size, 1.0f, own, nullptr, false); });
    view.canvasToPixels = onScreen;
    state.items.assign(items.begin() + static_cast<std::ptrdiff_t>(first), items.end());
    items.resize(first);
    DrawItem item{nullptr, nullptr, toPixels, size, alpha, clip};
    item.layer = &layer;
    items.push_back(item);
}

void SdlRenderer::DrawLayer(const DrawItem& item) {
    const auto found = layers.find(item.layer);
    if (found == layers.end()) return;
    LayerState& layer = found->second;
    if (drawing && layer.madeFrom != layer.print) MakeLayerPicture(layer);
    const Bitmap& picture = layer.picture;
    if (picture.width <= 0 || picture.height <= 0) return;
    const Uint8 a = Channel(item.alpha);
    if (a == 0) return;
    const SDL_Color color{255, 255, 255, a};
    const Vec2 size = item.size, scale = layer.scale;
    const float margin = static_cast<float>(kLayerMargin);
    const float w = static_cast<float>(picture.width), h = static_cast<float>(picture.height);
    auto vertex = [&](float x, float y) {
        const Vec2 at = item.toPixels.Apply({x, y});
        return SDL_Vertex{
            {at.x, at.y}, color, {(layer.offset.x + x * scale.x) / w, (layer.offset.y + (size.y - y) * scale.y) / h}};
    };
    FlushShapes();
    scratch.Clear();
    // Out to the picture's margin, where its rims have faded out.
    const float mx = margin / scale.x, my = margin / scale.y;
    if (item.layer->round) {
        // The picture's own transparent texels make its outline: the polygon only has to hold the
        // ellipse, and a few long triangles cost less than many thin ones (each has its rows to
        // walk). Sixteen sides reach 2 % beyond it.
        constexpr int segments = 16;
        // The polygon's edges pass outside the ellipse.
        const float out = 1.0f / std::cos(3.14159265f / static_cast<float>(segments));
        const float cx = size.x * 0.5f, cy = size.y * 0.5f, rx = (cx + mx) * out, ry = (cy + my) * out;
        scratch.vertices.push_back(vertex(cx, cy));
        for (int k = 0; k <= segments; ++k) {
            const float t = 6.28318531f * static_cast<float>(k) / static_cast<float>(segments);
            scratch.vertices.push_back(vertex(cx + rx * std::cos(t), cy + ry * std::sin(t)));
        }
        for (int k = 0; k < segments; ++k) {
            scratch.indices.insert(scratch.indices.end(), {0, k + 1, k + 2});
        }
    } else {
        scratch.vertices.push_back(vertex(-mx, -my));
        scratch.vertices.push_back(vertex(size.x + mx, -my));
        scratch.vertices.push_back(vertex(size.x + mx, size.y + my));
        scratch.vertices.push_back(vertex(-mx, size.y + my));
        scratch.indices.insert(scratch.indices.end(), {0, 1, 2, 0, 2, 3});
    }
    DrawTextured(nullptr, picture, Sampling::LINEAR);
}

void SdlRenderer::MakeLayerPicture(LayerState& layer) {
    FlushShapes();
    Bitmap& picture = layer.picture;
    const std::size_t count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    // Drawn twice, over black and over white: the two differ by what shows through, which is
    // the alpha; over black each pixel is its colour times its alpha already.
    layerOnBlack.assign(count, 0xFF000000u);
    layerOnWhite.assign(count, 0xFFFFFFFFu);
    std::unique_ptr<Rasterizer> screen = std::move(rasterizer);
    const bool wasTracking = tracking;
    tracking = false;
    ++layerDepth;
    for (std::vector<std::uint32_t>* ground : {&layerOnBlack, &layerOnWhite}) {
        rasterizer = std::make_unique<Rasterizer>(ground->data(), picture.width, picture.height, picture.width);
        for (const DrawItem& part : layer.items) {
            SetClip(&clips[static_cast<std::size_t>(part.clip)]);
            if (part.image) DrawImage(part);
            if (part.label) DrawText(part);
            if (part.layer) DrawLayer(part);
            FlushShapes();
        }
    }
    --layerDepth;
    tracking = wasTracking;
    rasterizer = std::move(screen);
    picture.premultiplied = true;
    picture.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t b = layerOnBlack[i], w = layerOnWhite[i];
        const int through = (static_cast<int>((w >> 16) & 0xFFu) - static_cast<int>((b >> 16) & 0xFFu)) +
                            (static_cast<int>((w >> 8) & 0xFFu) - static_cast<int>((b >> 8) & 0xFFu)) +
                            (static_cast<int>(w & 0xFFu) - static_cast<int>(b & 0xFFu));
        const auto alpha = static_cast<std::uint32_t>(std::clamp(255 - (through + 1) / 3, 0, 255));
        const std::uint32_t r = std::min((b >> 16) & 0xFFu, alpha), g = std::min((b >> 8) & 0xFFu, alpha),
                            bl = std::min(b & 0xFFu, alpha);
        picture.pixels[i] = alpha == 0 ? 0u : (alpha << 24) | (r << 16) | (g << 8) | bl;
    }
    MarkPlainBlocks(picture);
    layer.madeFrom = layer.print;
    ++stats.layersRasterized;
}

bool SdlRenderer::RowsInView(const GameObject& content, const Affine& toPixels, Vec2 size, const SDL_Rect& area,
                             std::size_t& first, std::size_t& end) const {
    const auto* layout = content.GetComponent<ListLayout>();
    if (!layout) return false;
    Affine toContent;
    if (!toPixels.Invert(toContent)) return false;
    // The viewport's band in the content's own rectangle (any turn of the list widens it).
    const float x0 = static_cast<float>(area.x), y0 = static_cast<float>(area.y);
    const float x1 = x0 + static_cast<float>(area.w), y1 = y0 + static_cast<float>(area.h);
    const Vec2 corners[4] = {toContent.Apply({x0, y0}), toContent.Apply({x1, y0}), toContent.Apply({x0, y1}),
                             toContent.Apply({x1, y1})};
    float bottom = corners[0].y, top = corners[0].y;
    for (const Vec2& c : corners) {
        bottom = std::min(bottom, c.y);
        top = std::max(top, c.y);
    }
    if (!std::isfinite(bottom) || !std::isfinite(top)) return false;
    return layout->ChildrenInBand(size, bottom, top, first, end);
}

void SdlRenderer::FlushShapes() {
    if (pendingShapes.indices.empty()) return;
    if (rasterizer) {
        rasterizer->FillTriangles(pendingShapes.vertices.data(), pendingShapes.indices.data(),
                                  static_cast<int>(pendingShapes.indices.size()));
    } else {
        SDL_RenderGeometry(renderer, nullptr, pendingShapes.vertices.data(),
                           static_cast<int>(pendingShapes.vertices.size()), pendingShapes.indices.data(),
                           static_cast<int>(pendingShapes.indices.size()));
    }
    pendingShapes.Clear();
}

void SdlRenderer::DrawTextured(SDL_Texture* texture, const Bitmap& bitmap, Sampling sampling) {
    Grow(scratch.vertices, 0);
    if (!drawing) return;
    if (rasterizer) {
        rasterizer->DrawTriangles(bitmap, scratch.vertices.data(), scratch.indices.data(),
                                  static_cast<int>(scratch.indices.size()), sampling);
    } else if (texture) {
        SDL_RenderGeometry(renderer, texture, scratch.vertices.data(), static_cast<int>(scratch.vertices.size()),
                           scratch.indices.data(), static_cast<int>(scratch.indices.size()));
    }
}

SDL_Color SdlRenderer::ItemColor(const DrawItem& item) const {
    const Image& image = *item.image;
    Color color = image.color;
    for (const auto& [target, tint] : tints) {
        if (target == &image) {
            color = Multiply(color, tint);
            break;
        }
    }
    color.a *= item.alpha;
    return ToSdl(color);
}

bool SdlRenderer::IsBackdrop(const DrawItem& item) const {
    if (!item.image || item.label || item.clip != 0 || item.image->shape != ImageShape::RECT) return false;
    if (const auto* raw = GameObject::As<RawImage>(item.image); raw && raw->HasPicture()) return false;
    if (ItemColor(item).a != 255) return false;
    const Affine& m = item.toPixels;
    if (std::fabs(m.b) > 1e-6f || std::fabs(m.c) > 1e-6f) return false;  // turned
    const Vec2 a = m.Apply({0, 0}), b = m.Apply({item.size.x, item.size.y});
    const SDL_Rect& canvas = clips.front();
    return std::min(a.x, b.x) <= static_cast<float>(canvas.x) &&
           std::max(a.x, b.x) >= static_cast<float>(canvas.x + canvas.w) &&
           std::min(a.y, b.y) <= static_cast<float>(canvas.y) &&
           std::max(a.y, b.y) >= static_cast<float>(canvas.y + canvas.h);
}

void SdlRenderer::DrawImage(const DrawItem& item) {
    const Image& image = *item.image;
    SDL_Color c = ItemColor(item);
    if (c.a == 0) return;
    // A run-time picture replaces whatever the image draws as its placeholder.
    if (const auto* raw = GameObject::As<RawImage>(&image); raw && raw->HasPicture()) {
        // The colour belongs to the placeholder; the picture keeps its own, faded with it.
        DrawPicture(*raw, item, SDL_Color{255, 255, 255, c.a});
        return;
    }
    if (image.shape != ImageShape::SPRITE) {
        SDL_Color edge{0, 0, 0, 0};
        if (image.edgeWidth > 0.0f) {
            Color e = image.edgeColor;
            for (const auto& [target, tint] : tints) {
                if (target == &image) e = Multiply(e, tint);
            }
            e.a *= item.alpha;
            edge = ToSdl(e);
        }
        const std::size_t vertices = pendingShapes.vertices.size(), indices = pendingShapes.indices.size();
        shapes.AppendShape(image, item.size, item.toPixels, c, pendingShapes, edge);
        Grow(pendingShapes.vertices, vertices);
        if (!drawing) {
            pendingShapes.vertices.resize(vertices);
            pendingShapes.indices.resize(indices);
        }
        return;
    }
    if (image.sprite.empty()) return;
    const Sprite& sprite = SpriteFor(image.sprite);
    if (!sprite.ok) return;
    Affine m = item.toPixels;
    Vec2 size = item.size;
    Unflip(m, size);
    float x0 = 0, y0 = 0, x1 = size.x, y1 = size.y;
    if (image.preserveAspect && sprite.width > 0 && sprite.height > 0) {
        float fit = std::min(size.x / static_cast<float>(sprite.width), size.y / static_cast<float>(sprite.height));
        float w = static_cast<float>(sprite.width) * fit, h = static_cast<float>(sprite.height) * fit;
        x0 = (size.x - w) * 0.5f;
        y0 = (size.y - h) * 0.5f;
        x1 = x0 + w;
        y1 = y0 + h;
    }
    FlushShapes();
    scratch.Clear();
    Shapes::AppendTexturedQuad(x0, y0, x1, y1, m, {c, c, c, c}, scratch);
    DrawTextured(sprite.texture, sprite.bitmap);
}

void SdlRenderer::DrawPicture(const RawImage& image, const DrawItem& item, SDL_Color c) {
    const Pixels* key = image.Picture().get();
    auto it = pictures.find(key);
    // The same address may be a new picture once the old one is gone.
    if (it != pictures.end() && it->second.source.lock().get() != key) {
        if (it->second.sprite.texture) SDL_DestroyTexture(it->second.sprite.texture);
        pictures.erase(it);
        it = pictures.end();
    }
    if (it == pictures.end()) {
        // Textures of pictures nobody holds any more go first.
        for (auto p = pictures.begin(); p != pictures.end();) {
            if (p->second.source.expired()) {
                if (p->second.sprite.texture) SDL_DestroyTexture(p->second.sprite.texture);
                p = pictures.erase(p);
            } else {
                ++p;
            }
        }
        Picture& made = pictures[key];
        made.source = image.Picture();
        MakeSprite(*image.Picture(), "a picture", made.sprite);
        it = pictures.find(key);
    }
    const Sprite& sprite = it->second.sprite;
    if (!sprite.ok) return;
    Affine m = item.toPixels;
    Vec2 size = item.size;
    Unflip(m, size);
    FlushShapes();
    scratch.Clear();
    if (image.circular) {
        // Cover: the picture's shorter side spans the ellipse, the longer one is cut evenly.
        float w = static_cast<float>(sprite.width), h = static_cast<float>(sprite.height);
        float boxAspect = size.y > 0.0f ? size.x / size.y : 1.0f;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (w / h > boxAspect) {
            float keep = boxAspect * h / w;
            u0 = (1.0f - keep) * 0.5f;
            u1 = u0 + keep;
        } else {
            float keep = (w / boxAspect) / h;
            v0 = (1.0f - keep) * 0.5f;
            v1 = v0 + keep;
        }
        float pixelsPerUnit = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
        float radius = pixelsPerUnit * std::max(size.x, size.y) * 0.5f;
        Shapes::AppendTexturedEllipse(size, u0, v0, u1, v1, m, c, Shapes::SegmentsFor(radius), scratch);
    } else {
        float x0 = 0, y0 = 0, x1 = size.x, y1 = size.y;
        if (image.preserveAspect) {
            float fit = std::min(size.x / static_cast<float>(sprite.width), size.y / static_cast<float>(sprite.height));
            float pw = static_cast<float>(sprite.width) * fit, ph = static_cast<float>(sprite.height) * fit;
            x0 = (size.x - pw) * 0.5f;
            y0 = (size.y - ph) * 0.5f;
            x1 = x0 + pw;
            y1 = y0 + ph;
        }
        Shapes::AppendTexturedQuad(x0, y0, x1, y1, m, {c, c, c, c}, scratch);
    }
    DrawTextured(sprite.texture, sprite.bitmap);
}

const SdlRenderer::Sprite& SdlRenderer::SpriteFor(const std::string& path) {
    auto [it, added] = sprites.try_emplace(path);
    if (!added) return it->second;
    Sprite& sprite = it->second;
    std::string error;
    auto pixels = Png::LoadFile(Resources::Root() / (path + ".png"), error);
    if (!pixels) {
        Log::Error("sprite \"" + path + "\" cannot be drawn: " + error);
        return sprite;
    }
    MakeSprite(*pixels, "sprite \"" + path + "\"", sprite);
    return sprite;
}

void SdlRenderer::MakeSprite(const Pixels& pixels, const std::string& what, Sprite& sprite) {
    sprite.width = pixels.width;
    sprite.height = pixels.height;
    if (rasterizer) {
        Bitmap& b = sprite.bitmap;
        b.width = pixels.width;
        b.height = pixels.height;
        b.pixels.resize(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height));
        for (std::size_t i = 0; i < b.pixels.size(); ++i) {
            const std::uint8_t* px = &pixels.rgba[i * 4];
            b.pixels[i] = (static_cast<std::uint32_t>(px[3]) << 24) | (static_cast<std::uint32_t>(px[0]) << 16) |
                          (static_cast<std::uint32_t>(px[1]) << 8) | px[2];
        }
        sprite.ok = true;
        return;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pixels.width, pixels.height);
    if (!texture || SDL_UpdateTexture(texture, nullptr, pixels.rgba.data(), pixels.width * 4) != 0) {
        Log::Error(what + " cannot be drawn: " + SDL_GetError());
        if (texture) SDL_DestroyTexture(texture);
        return;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    sprite.texture = texture;
    sprite.ok = true;
}

float SdlRenderer::TextScale(const Affine& m) const {
    const float drawn = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    if (!(drawn > 0.0f) || !std::isfinite(drawn) || !(std::fabs(drawn - view.scale) > 1e-3f * view.scale))
        return view.scale;
    const float steps = std::round(std::log2(drawn / view.scale) * kTextScaleSteps);
    return view.scale * std::exp2(std::clamp(steps, -4.0f * kTextScaleSteps, 4.0f * kTextScaleSteps) / kTextScaleSteps);
}

void SdlRenderer::DrawText(const DrawItem& item) {
    const TextLabel& label = *item.label;
    if (label.text.empty()) return;
    Affine m = item.toPixels;
    Vec2 size = item.size;
    Unflip(m, size);
    // Rasterized at the size it is drawn: a scaled label (or one under a scaled parent) gets
    // glyphs of its own size instead of stretched ones. Sizes come in steps of 2^(1/16) so a
    // scale tween makes a handful of textures, not one a frame.
    const float drawn = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    const float scale = TextScale(m);
    TextLayout* layout = text->Layout(label, size, scale);
    if (!layout || layout->pieces.empty()) return;
    int shown = label.reveal >= 1.0f ? layout->letters : label.RevealedLetters();
    if (shown <= 0) return;

    // An unrotated label is drawn on whole pixels, glyphs one to one (a scale between two steps
    // is off by at most 2 %, which no one sees; a stretched glyph everyone does).
    bool pixelAligned = std::fabs(m.b) < 1e-4f * drawn && std::fabs(m.c) < 1e-4f * drawn && m.a > 0.0f && m.d < 0.0f &&
                        std::fabs(m.a + m.d) < 1e-3f * drawn;
    float blockW = layout->right - layout->left, blockH = layout->top - layout->bottom;
    auto gradientAt = [&](float x, float y) {
        float u = blockW > 0.0f ? std::clamp((x - layout->left) / blockW, 0.0f, 1.0f) : 0.0f;
        float v = blockH > 0.0f ? std::clamp((layout->top - y) / blockH, 0.0f, 1.0f) : 0.0f;
        return Lerp(Lerp(label.topLeft, label.topRight, u), Lerp(label.bottomLeft, label.bottomRight, u), v);
    };

    FlushShapes();
    for (TextPiece& piece : layout->pieces) {
        if (piece.blank || piece.firstLetter >= shown) continue;
        std::shared_ptr<TextTexture> partial;
        TextTexture* texture = nullptr;
        if (piece.firstLetter + piece.letters <= shown) {
            if (!piece.texture)
                piece.texture = text->Texture(piece.text, piece.fontPath, piece.pixelSize, piece.italic);
            text->Touch(*piece.texture);
            texture = piece.texture.get();
        } else {
            std::string_view prefix =
                std::string_view(piece.text)
                    .substr(0, utf8::CodePointOffset(piece.text,
                                                     static_cast<std::size_t>(std::max(0, shown - piece.firstLetter))));
            if (prefix.find_first_not_of(" \t\r") == std::string_view::npos) continue;
            partial = text->Texture(prefix, piece.fontPath, piece.pixelSize, piece.italic);
            texture = partial.get();
        }
        if (!texture->ok) continue;

        Color base = label.color;
        if (piece.hasColor) base = {piece.color.r, piece.color.g, piece.color.b, piece.color.a * label.color.a};
        base.a *= item.alpha;
        float w = static_cast<float>(texture->width) / scale, h = static_cast<float>(texture->height) / scale;
        float x0 = piece.x, x1 = piece.x + w, y1 = piece.top, y0 = piece.top - h;
        std::array<SDL_Color, 4> corners;
        if (label.gradient) {
            corners = {ToSdl(Multiply(base, gradientAt(x0, y1))), ToSdl(Multiply(base, gradientAt(x1, y1))),
                       ToSdl(Multiply(base, gradientAt(x0, y0))), ToSdl(Multiply(base, gradientAt(x1, y0)))};
        } else {
            SDL_Color c = ToSdl(base);
            corners = {c, c, c, c};
        }
        scratch.Clear();
        if (pixelAligned) {
            Vec2 at = m.Apply({x0, y1});
            Affine snapped{1.0f, 0.0f, 0.0f, -1.0f, std::round(at.x), std::round(at.y)};
            Shapes::AppendTexturedQuad(0.0f, -static_cast<float>(texture->height), static_cast<float>(texture->width),
                                       0.0f, snapped, corners, scratch);
        } else {
            Shapes::AppendTexturedQuad(
                x0, y0, x1, y1, m, corners, scratch,
                {0.5f / static_cast<float>(texture->width), 0.5f / static_cast<float>(texture->height)});
        }
        // Turned text in a layer's picture is read smoothly: the picture is made once, and a
        // turned label's stair steps would turn with it.
        DrawTextured(texture->texture, texture->bitmap,
                     layerDepth > 0 && !pixelAligned ? Sampling::LINEAR : Sampling::NEAREST);
    }
}

std::optional<Pixels> SdlRenderer::ReadPixels(std::string& error) {
    Pixels pixels;
    if (rasterizer) {
        pixels.width = surface->w;
        pixels.height = surface->h;
        pixels.rgba.resize(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4);
        std::uint8_t* out = pixels.rgba.data();
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                     static_cast<std::ptrdiff_t>(y) * surface->pitch);
            for (int x = 0; x < surface->w; ++x, out += 4) {
                std::uint32_t p = row[x];
                out[0] = static_cast<std::uint8_t>(p >> 16);
                out[1] = static_cast<std::uint8_t>(p >> 8);
                out[2] = static_cast<std::uint8_t>(p);
                out[3] = 255;  // the screen is opaque
            }
        }
        return pixels;
    }
    // NOTE: a window's back buffer is gone once presented, so a windowed renderer draws the last
    // world again (it must still be alive) and reads that before anything is shown.
    if (!lastWorld) {
        error = "nothing has been drawn yet";
        return std::nullopt;
    }
    DrawFrame(*lastWorld);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        error = std::string("screen size unknown: ") + SDL_GetError();
        return std::nullopt;
    }
    pixels.width = w;
    pixels.height = h;
    pixels.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.rgba.data(), w * 4) != 0) {
        error = std::string("screen cannot be read: ") + SDL_GetError();
        return std::nullopt;
    }
    for (std::size_t i = 3; i < pixels.rgba.size(); i += 4) pixels.rgba[i] = 255;
    return pixels;
}

bool SdlRenderer::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    auto pixels = ReadPixels(error);
    if (!pixels) return false;
    return Png::SaveFile(file, *pixels, error);
}

Vec2 SdlRenderer::CanvasSize() const {
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    return CanvasSizeFor(ow, oh);
}

Vec2 SdlRenderer::PixelToCanvas(float px, float py, Vec2 canvas) const {
    Viewport v = ComputeViewport(canvas);
    if (window) {
        // Window coordinates differ from drawable pixels on HiDPI screens.
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        OutputSize(ow, oh);
        if (ww > 0 && wh > 0) {
            px *= static_cast<float>(ow) / static_cast<float>(ww);
            py *= static_cast<float>(oh) / static_cast<float>(wh);
        }
    }
    return {(px - v.x) / v.scale, canvas.y - (py - v.y) / v.scale};
}

}  // namespace qd
