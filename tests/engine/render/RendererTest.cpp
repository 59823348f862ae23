/*
 * Builds small worlds in code, draws them with a headless renderer and checks the pixels read
 * back, along with the counts in Stats(). The fixture hands out boxes and images, Draw renders the
 * shared world and returns its pixels, and At, AtCanvas and NonBlack look into them, mostly
 * through the IsColor matcher. One renderer lives through a test, so what it caches carries over
 * from draw to draw, and the order of the Draw and RenderIfChanged calls is part of what is
 * checked. Tests of partial redrawing compare that renderer with a second one that draws the same
 * world whole each time. Text tests run on a larger output, and a further fixture adds a turning
 * disc under a cached layer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputRouter.h"
#include "engine/render/Png.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/scene/Resources.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/CachedLayer.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/TextLabel.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

// One pixel's colour as read back. Alpha is left out; a test that cares about it reads the rgba
// bytes of Pixels directly.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

// The red of 242 is relied on further down: the edge test divides by it to get a coverage share,
// and the fading test expects half of it, 121. Change the colour and those numbers have to follow.
constexpr Color kPink = Color::FromRGBA8(242, 68, 149);
constexpr Color kBlue = Color::FromRGBA8(41, 171, 226);

/// A headless renderer and a world of objects made in code, drawn on demand.
class RendererTest : public WorldTest {
protected:
    // A tenth of the 1080 x 1920 canvas, so a pixel is 10 units wide and edges at multiples of 10
    // units fall on pixel borders.
    void SetUp() override { MakeRenderer(108, 192); }

    // Replaces the renderer of the test and with it whatever the last one had cached. Returns
    // nothing because ASSERT_TRUE can only be used in a function returning void.
    void MakeRenderer(int w, int h) {
        std::string error;
        renderer = SdlRenderer::CreateHeadless(w, h, error);
        ASSERT_TRUE(renderer) << error;
    }

    /// An object under `parent` with a layout rectangle spanning `anchorMin`..`anchorMax`.
    GameObject* Box(GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, const char* name = "Box") {
        // A null parent makes a root object. Siblings are drawn in the order they are made, so a
        // later box covers an earlier one.
        GameObject* o = world.CreateObject(name, parent);
        auto* rect = o->AddComponent<LayoutRect>();
        rect->anchorMin = anchorMin;
        rect->anchorMax = anchorMax;
        // The size is added to the span of the anchors, so zero puts the box exactly on them.
        // Where a test gives equal anchors instead, sizeDelta is the whole size.
        rect->sizeDelta = {0, 0};
        return o;
    }
    // Adds a new Image on each call, so calling it twice on one object gives that object two
    // images. The image is returned for settings such as the corner radius.
    Image* Fill(GameObject* o, Color c, ImageShape shape = ImageShape::RECT) {
        auto* image = o->AddComponent<Image>();
        image->color = c;
        image->shape = shape;
        return image;
    }

    // Goes through Render, which draws the whole frame, and not RenderIfChanged. A failed read is
    // reported with EXPECT, since ASSERT cannot be used in a function that returns a value, and
    // gives an empty picture.
    Pixels Draw() {
        renderer->Render(world);
        std::string error;
        auto pixels = renderer->ReadPixels(error);
        EXPECT_TRUE(pixels) << error;
        return pixels ? *pixels : Pixels{};
    }
    // Four bytes a pixel, rows from the top down with no gap between them. In a picture 108 wide,
    // (54, 96) starts at byte (96 * 108 + 54) * 4 = 41688. The caller keeps x and y inside the
    // picture.
    static Rgb At(const Pixels& p, int x, int y) {
        const std::uint8_t* px = &p.rgba[static_cast<std::size_t>((y * p.width + x) * 4)];
        return {px[0], px[1], px[2]};
    }
    /// The pixel under a canvas point (lower-left origin) of a 108x192 output.
    static Rgb AtCanvas(const Pixels& p, float cx, float cy) {
        // The scale comes from the width alone, which holds as long as the output has the canvas's
        // 9:16 shape. Canvas y counts upwards and pixel rows downwards, hence the flip: (540,
        // 1360) on a 108-wide output becomes column 54, row (1920 - 1360) * 0.1 = 56.
        float s = static_cast<float>(p.width) / kCanvasWidth;
        return At(p, static_cast<int>(cx * s), static_cast<int>((kCanvasHeight - cy) * s));
    }
    // Counts the pixels whose three channels add up to more than 30, so a faint (10, 10, 10) still
    // passes for black. It measures what was drawn only where the scene has no backdrop of its
    // own.
    static int NonBlack(const Pixels& p) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                Rgb c = At(p, x, y);
                n += (c.r + c.g + c.b) > 30 ? 1 : 0;
            }
        return n;
    }

    // Kept through the whole test, so a second Draw meets the caches the first one filled.
    std::unique_ptr<SdlRenderer> renderer;
};

// Takes a Color with channels from 0 to 1 and rounds it to bytes before comparing: 0.25 becomes
// 63.75 + 0.5, cut to 64. Alpha takes no part.
MATCHER_P2(IsColor, expected, tolerance, "") {
    Rgb e{static_cast<int>(expected.r * 255 + 0.5f), static_cast<int>(expected.g * 255 + 0.5f),
          static_cast<int>(expected.b * 255 + 0.5f)};
    *result_listener << "pixel (" << arg.r << ", " << arg.g << ", " << arg.b << ") expected (" << e.r << ", " << e.g
                     << ", " << e.b << ")";
    // The tolerance holds for each channel on its own, in byte levels, and is not shared between
    // them.
    return std::abs(arg.r - e.r) <= tolerance && std::abs(arg.g - e.g) <= tolerance &&
           std::abs(arg.b - e.b) <= tolerance;
}
// What an output without bars shows where nothing was drawn.
const Color kBlack{0, 0, 0, 1};

// The four corner pixels are looked at besides the middle, as a rectangle one pixel short or
// shifted would show there first.
TEST_F(RendererTest, FullScreenRectFillsTheOutput) {
    Fill(Box(nullptr, {0, 0}, {1, 1}), kPink);
    Pixels p = Draw();
    ASSERT_EQ(p.width, 108);
    ASSERT_EQ(p.height, 192);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{107, 0}, std::pair{0, 191}, std::pair{107, 191}, std::pair{54, 96}})
        EXPECT_THAT(At(p, x, y), IsColor(kPink, 1)) << x << "," << y;
    EXPECT_EQ(renderer->Stats().drawnObjects, 1);
}

TEST_F(RendererTest, AnchoredRectsCoverTheirPartOnly) {
    // Canvas y is up: the "top" half is the first rows of pixels.
    struct Case {
        Vec2 anchorMin, anchorMax;
        Vec2 inside, outside;  // canvas points
    };
    // The points lie well away from the dividing edges, so these cases tell which part is covered
    // and not where exactly its edge runs. That is checked after the loop.
    const Case cases[] = {
        {{0, 0}, {0.5f, 1}, {100, 960}, {1000, 960}},   // left half
        {{0.5f, 0}, {1, 1}, {1000, 960}, {100, 960}},   // right half
        {{0, 0.5f}, {1, 1}, {540, 1800}, {540, 100}},   // top half
        {{0, 0}, {1, 0.25f}, {540, 100}, {540, 1000}},  // bottom quarter
    };
    for (const Case& c : cases) {
        // A world for each case, as a box left from the case before could cover the point that has
        // to stay black.
        World w;
        GameObject* o = w.CreateObject("Box");
        auto* rect = o->AddComponent<LayoutRect>();
        rect->anchorMin = c.anchorMin;
        rect->anchorMax = c.anchorMax;
        rect->sizeDelta = {0, 0};
        o->AddComponent<Image>()->color = kBlue;
        renderer->Render(w);
        std::string error;
        auto p = renderer->ReadPixels(error);
        ASSERT_TRUE(p) << error;
        EXPECT_THAT(AtCanvas(*p, c.inside.x, c.inside.y), IsColor(kBlue, 1));
        EXPECT_THAT(AtCanvas(*p, c.outside.x, c.outside.y), IsColor(kBlack, 1));
    }
    // The edge of the left half lands on the middle column exactly.
    World w;
    GameObject* o = w.CreateObject("Left");
    auto* rect = o->AddComponent<LayoutRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {0.5f, 1};
    rect->sizeDelta = {0, 0};
    o->AddComponent<Image>()->color = kBlue;
    renderer->Render(w);
    std::string error;
    auto p = renderer->ReadPixels(error);
    ASSERT_TRUE(p);
    // Half of 1080 units is 540, which is pixel 54 at 10 units a pixel. Column 53 is thus the last
    // one inside and column 54 the first one outside, with no blended column between them.
    EXPECT_THAT(At(*p, 53, 96), IsColor(kBlue, 1));
    EXPECT_THAT(At(*p, 54, 96), IsColor(kBlack, 1));
}

// Opacity is multiplied down the tree: 0.5 * 0.5 leaves white at 0.25, a byte value of 64. The
// tolerance of 2 leaves room for rounding while blending.
TEST_F(RendererTest, NestedOpacityGroupsMultiply) {
    GameObject* outer = Box(nullptr, {0, 0}, {1, 1}, "Outer");
    outer->AddComponent<OpacityGroup>()->alpha = 0.5f;
    GameObject* inner = Box(outer, {0, 0}, {1, 1}, "Inner");
    inner->AddComponent<OpacityGroup>()->alpha = 0.5f;
    Fill(inner, Color{1, 1, 1, 1});
    Pixels p = Draw();
    // White at a quarter over black.
    EXPECT_THAT(At(p, 54, 96), IsColor(Color{0.25f, 0.25f, 0.25f, 1}, 2));

    // The image's own alpha multiplies too, and a group at zero hides everything below it.
    inner->GetComponent<Image>()->color.a = 0.5f;
    // Three halves now multiply, 0.5 * 0.5 * 0.5 = 0.125, which is a byte value of 32.
    p = Draw();
    EXPECT_THAT(At(p, 54, 96), IsColor(Color{0.125f, 0.125f, 0.125f, 1}, 2));
    outer->GetComponent<OpacityGroup>()->alpha = 0.0f;
    p = Draw();
    EXPECT_EQ(NonBlack(p), 0);
    // Black pixels alone would also come from drawing at zero opacity. The count shows that the
    // subtree was skipped.
    EXPECT_EQ(renderer->Stats().drawnObjects, 0);
}

// Only the parent is switched off, and the child keeps its own active state. That is why it shows
// again at once when the parent comes back.
TEST_F(RendererTest, InactiveObjectsAndTheirChildrenAreNotDrawn) {
    GameObject* parent = Box(nullptr, {0, 0}, {1, 1}, "Parent");
    GameObject* child = Box(parent, {0, 0}, {1, 1}, "Child");
    Fill(child, kPink);
    parent->SetActive(false);
    EXPECT_EQ(NonBlack(Draw()), 0);
    parent->SetActive(true);
    EXPECT_GT(NonBlack(Draw()), 0);
}

TEST_F(RendererTest, RotatedRectIsDrawnTurned) {
    // A tall bar (100 x 1000 units) at the centre, turned a quarter: it lies across.
    GameObject* bar = world.CreateObject("Bar");
    auto* rect = bar->AddComponent<LayoutRect>();
    rect->sizeDelta = {100, 1000};
    Fill(bar, kPink);
    Pixels p = Draw();
    // Upright, the bar reaches from 460 to 1460 in height and from 490 to 590 across. The point
    // 400 above the centre is inside it and the one 400 to the right is not; the quarter turn
    // swaps the two.
    EXPECT_THAT(AtCanvas(p, 540, 960 + 400), IsColor(kPink, 1));
    EXPECT_THAT(AtCanvas(p, 540 + 400, 960), IsColor(kBlack, 1));

    // In degrees. The bar looks the same after half a turn, so this test does not tell clockwise
    // from anticlockwise.
    rect->rotation = 90.0f;
    p = Draw();
    EXPECT_THAT(AtCanvas(p, 540, 960 + 400), IsColor(kBlack, 1));
    EXPECT_THAT(AtCanvas(p, 540 + 400, 960), IsColor(kPink, 1));
    EXPECT_THAT(AtCanvas(p, 540 - 400, 960), IsColor(kPink, 1));
}

TEST_F(RendererTest, ScrollViewClipsWhatStandsOut) {
    GameObject* view = world.CreateObject("Scroll");
    auto* rect = view->AddComponent<LayoutRect>();
    // Centred on the canvas, the view covers 340 to 740 across and 760 to 1160 in height. The
    // content below is 1000 units wide and stands out on each side.
    rect->sizeDelta = {400, 400};
    view->AddComponent<ScrollView>();
    GameObject* content = world.CreateObject("Content", view);
    auto* contentRect = content->AddComponent<LayoutRect>();
    contentRect->sizeDelta = {1000, 1000};
    Fill(content, kBlue);
    // A scroll view inside the first clips to the overlap of both.
    GameObject* nested = world.CreateObject("Nested", content);
    // The nested view reaches from 640 to 840 across, but the outer one ends at 740, so pink may
    // show from 640 to 740 only. The point at 690 is therefore pink, while the one at 790, inside
    // the nested view alone, stays black.
    auto* nestedRect = nested->AddComponent<LayoutRect>();
    nestedRect->sizeDelta = {200, 200};
    nestedRect->anchoredPosition = {200, 0};  // reaches from 100 to 300 right of the centre
    nested->AddComponent<ScrollView>();
    GameObject* inner = world.CreateObject("Inner", nested);
    inner->AddComponent<LayoutRect>()->sizeDelta = {1000, 1000};
    Fill(inner, kPink);

    Pixels p = Draw();
    EXPECT_THAT(AtCanvas(p, 540 - 150, 960), IsColor(kBlue, 1));
    EXPECT_THAT(AtCanvas(p, 540 + 150, 960), IsColor(kPink, 1));
    EXPECT_THAT(AtCanvas(p, 540 - 300, 960), IsColor(kBlack, 1));  // blue content outside its view
    EXPECT_THAT(AtCanvas(p, 540 + 250, 960), IsColor(kBlack, 1));  // pink inside its own view only
    EXPECT_THAT(AtCanvas(p, 540 + 150, 960 + 300), IsColor(kBlack, 1));
    // Clipping ends with the subtree.
    GameObject* after = Box(nullptr, {0, 0}, {1, 0.1f}, "After");
    // The strip is a root object made after the scroll view and lies outside the view's rectangle.
    // It would be missing if the clip were still in force once the view's children were done.
    Fill(after, kPink);
    p = Draw();
    EXPECT_THAT(AtCanvas(p, 100, 50), IsColor(kPink, 1));
}

TEST_F(RendererTest, LongListRowsOutOfSightAreSkippedAndTheFrameLooksTheSame) {
    GameObject* view = world.CreateObject("Scroll");
    auto* rect = view->AddComponent<LayoutRect>();
    rect->sizeDelta = {1000, 600};
    auto* scroll = view->AddComponent<ScrollView>();
    GameObject* content = world.CreateObject("Content", view);
    auto* contentRect = content->AddComponent<LayoutRect>();
    // Anchored and pivoted at the middle of the top edge, so positions count downwards from the
    // top of the view and scrolling raises the y of the content.
    contentRect->anchorMin = contentRect->anchorMax = contentRect->pivot = {0.5f, 1.0f};
    contentRect->sizeDelta = {1000, 0};  // rows stand below a content of no height, as in a grid
    // Names the rectangle that the scroll position moves.
    scroll->content = contentRect;
    for (int i = 0; i < 100; ++i) {
        GameObject* row = world.CreateObject("Row", content);
        auto* rowRect = row->AddComponent<LayoutRect>();
        rowRect->anchorMin = rowRect->anchorMax = rowRect->pivot = {0.5f, 1.0f};
        rowRect->sizeDelta = {1000, 100};
        rowRect->anchoredPosition = {0, -100.0f * static_cast<float>(i)};
        GameObject* mark = Box(row, {0, 0}, {0.5f, 1}, "Mark");
        // The left half of the row only, 40 to 540 across, which is why the points looked at below
        // are at x 300. The colour follows the parity of the row, so a list off by one row shows
        // the wrong one.
        Fill(mark, i % 2 ? kPink : kBlue);
    }
    // Off the screen entirely, not in a list: an image skipped on its own.
    GameObject* away = world.CreateObject("Away");
    auto* awayRect = away->AddComponent<LayoutRect>();
    awayRect->anchoredPosition = {5000, 0};
    Fill(away, kPink);

    Pixels shown = Draw();
    EXPECT_LE(renderer->Stats().drawnObjects, 12) << "6 rows show; a row beyond each edge may be walked";
    // The view ends at 1260 at the top. Row 0 reaches from 1160 to 1260 and holds the point at
    // 1210, and row 1, just below it, holds the one at 1110.
    EXPECT_THAT(AtCanvas(shown, 300, 960 + 250), IsColor(kBlue, 1));
    EXPECT_THAT(AtCanvas(shown, 300, 960 + 150), IsColor(kPink, 1));
    EXPECT_THAT(AtCanvas(shown, 300, 960 - 350), IsColor(kBlack, 1));  // below the view

    // Scrolled halfway, the rows now in the window are drawn as they would be without culling.
    scroll->SetNormalizedPosition(0.5f);
    shown = Draw();
    EXPECT_LE(renderer->Stats().drawnObjects, 12);
    // Read back from the rectangle instead of being worked out here, so the check holds for
    // whatever distance half of the scroll range is.
    const float top = contentRect->anchoredPosition.y;  // how far the content moved up
    const int firstRow = static_cast<int>(top / 100.0f);
    // Row firstRow may be cut by the upper edge of the view, so the next one is looked at. Its
    // colour follows the same parity as when the rows were made.
    const Color expected = (firstRow + 1) % 2 ? kPink : kBlue;
    // The middle of row firstRow + 1. Were the content 4750 units up, firstRow would be 47, row 48
    // would begin 50 units below the top of the view at 1210, and its middle would be at 1160.
    EXPECT_THAT(AtCanvas(shown, 300, 960 + 300 - (static_cast<float>(firstRow + 1) * 100.0f - top) - 50.0f),
                IsColor(expected, 1));
}

// RenderIfChanged tells by its result whether it drew. Each change has to be noticed once and then
// count as known, or an idle game would either miss it or draw without end.
TEST_F(RendererTest, DrawsAgainOnlyWhenSomethingDrawnChanged) {
    GameObject* o = Box(nullptr, {0.25f, 0.25f}, {0.75f, 0.75f});
    Image* image = Fill(o, kPink);
    GameObject* hidden = Box(nullptr, {0, 0}, {0.1f, 0.1f}, "Hidden");
    Fill(hidden, kBlue);
    // Made and hidden before the first frame, so the case that shows it later changes nothing but
    // its active state.
    hidden->SetActive(false);

    EXPECT_TRUE(renderer->RenderIfChanged(world)) << "the first frame is always drawn";
    EXPECT_FALSE(renderer->RenderIfChanged(world));
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in this order and build on each other: the edge's colour matters only once
    // there is an edge, and the insets belong to the label that the case before them adds.
    const Case cases[] = {
        {"colour", [&] { image->color = kBlue; }},
        {"shape", [&] { image->shape = ImageShape::CIRCLE; }},
        {"an edge",
         [&] {
             image->edgeWidth = 20;
             image->edgeColor = kBlue;
         }},
        {"the edge's colour", [&] { image->edgeColor = kPink; }},
        {"position", [&] { o->GetComponent<LayoutRect>()->anchoredPosition.x += 1.0f; }},
        {"opacity", [&] { o->AddComponent<OpacityGroup>()->alpha = 0.5f; }},
        {"activity", [&] { hidden->SetActive(true); }},
        {"a button's tint", [&] { o->AddComponent<Button>()->interactable = false; }},
        {"a label", [&] { o->AddComponent<TextLabel>()->text = "7"; }},
        {"a label's insets", [&] { o->GetComponent<TextLabel>()->insetMin.x = 200; }},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_TRUE(renderer->RenderIfChanged(world)) << c.what;
        // The second call, with the world untouched, shows that the change was taken into the
        // remembered state and does not trigger a frame again.
        EXPECT_FALSE(renderer->RenderIfChanged(world)) << c.what << ": nothing new the second time";
    }
    // Nothing in the world changes here, so without this call the next frame would be skipped.
    renderer->Invalidate();  // the window's picture was lost
    EXPECT_TRUE(renderer->RenderIfChanged(world));
}

// The image is white, so multiplying it by the tint leaves the tint itself as the colour to look
// for.
TEST_F(RendererTest, PressedAndDisabledButtonsTintTheirImage) {
    GameObject* o = Box(nullptr, {0, 0}, {1, 1}, "Button");
    Fill(o, Color{1, 1, 1, 1});
    auto* button = o->AddComponent<Button>();
    button->pressedTint = Color::FromRGBA8(128, 128, 128, 255);
    button->pressed = true;
    EXPECT_THAT(At(Draw(), 54, 96), IsColor(Color::FromRGBA8(128, 128, 128), 2));

    // A target image on another object, drawn before the button's own object.
    World w;
    GameObject* target = w.CreateObject("Target");
    target->AddComponent<LayoutRect>()->Stretch();
    auto* image = target->AddComponent<Image>();
    GameObject* other = w.CreateObject("Other");
    auto* remote = other->AddComponent<Button>();
    // The target comes first in drawing order, so the tint has to be known before the walk reaches
    // the object that holds the button.
    remote->targetImage = image;
    remote->interactable = false;
    remote->disabledTint = Color::FromRGBA8(255, 0, 0, 255);
    renderer->Render(w);
    std::string error;
    auto p = renderer->ReadPixels(error);
    ASSERT_TRUE(p);
    EXPECT_THAT(At(*p, 54, 96), IsColor(Color::FromRGBA8(255, 0, 0), 1));
}

TEST_F(RendererTest, ShapesStayInsideTheirRectangle) {
    struct Case {
        ImageShape shape;
        Vec2 inside, outside;  // offsets from the centre of a 600 x 600 box, canvas units
    };
    // Points are measured from the centre of a box reaching 300 units each way. (270, 270) lies in
    // the box but about 382 units out, beyond the circle's radius of 300. For the rounded
    // rectangle, (295, 295) is about 134 units from the corner's centre at (200, 200), more than
    // its radius of 100.
    const Case cases[] = {
        {ImageShape::CIRCLE, {0, 0}, {270, 270}},
        {ImageShape::CIRCLE, {285, 0}, {0, 310}},  // 1.5 pixels in: past the edge's soft rim
        {ImageShape::ROUNDED_RECT, {270, 0}, {295, 295}},
        {ImageShape::RING, {0, 280}, {0, 0}},
        // Half a radial fill from the top, clockwise: the right half.
        {ImageShape::RADIAL_FILL, {150, 0}, {-150, 0}},
    };
    for (const Case& c : cases) {
        World w;
        GameObject* o = w.CreateObject("Shape");
        o->AddComponent<LayoutRect>()->sizeDelta = {600, 600};
        auto* image = o->AddComponent<Image>();
        image->shape = c.shape;
        image->color = kPink;
        image->cornerRadius = 100;
        // The ring's band reaches from 240 to 300 units out, so the point at 280 is on it and the
        // centre is empty.
        image->ringThickness = 60;
        image->fillAmount = 0.5f;
        renderer->Render(w);
        std::string error;
        auto p = renderer->ReadPixels(error);
        ASSERT_TRUE(p);
        EXPECT_THAT(AtCanvas(*p, 540 + c.inside.x, 960 + c.inside.y), IsColor(kPink, 1)) << static_cast<int>(c.shape);
        EXPECT_THAT(AtCanvas(*p, 540 + c.outside.x, 960 + c.outside.y), IsColor(kBlack, 1))
            << static_cast<int>(c.shape);
    }
}

TEST_F(RendererTest, EdgesAreCoveredByHowMuchOfThePixelTheShapeTakes) {
    // A 600 x 600 box at the centre (pixels 24..84 across, 10 units a pixel) whose right edge is
    // moved by `grow` units: on a pixel boundary the edge stays sharp, between two it shares the
    // pixel it cuts; a turned or curved edge is soft too.
    struct Case {
        ImageShape shape;
        float grow, rotation;
        int x, y;         // the pixel looked at
        float low, high;  // the share of pink it may have
    };
    // The curve cases look at the pixel covering offsets 210 to 220 across and 200 to 210 up. Its
    // nearest corner is 290 units from the centre and its farthest about 304, so the curve at 300
    // cuts through it. With the box turned by 30 degrees, the edge crosses the middle row near 300
    // / cos 30 = 346 units, which is in column 88.
    const Case cases[] = {
        {ImageShape::RECT, 0, 0, 83, 96, 1.0f, 1.0f},      // last column inside
        {ImageShape::RECT, 0, 0, 84, 96, 0.0f, 0.0f},      // first column outside
        {ImageShape::RECT, 5, 0, 84, 96, 0.4f, 0.6f},      // the edge halves the column
        {ImageShape::RECT, 0, 30, 88, 96, 0.05f, 0.95f},   // a turned edge
        {ImageShape::CIRCLE, 0, 0, 75, 75, 0.05f, 0.95f},  // on the curve at 45 degrees
        {ImageShape::RING, 0, 0, 75, 75, 0.05f, 0.95f},
    };
    for (const Case& c : cases) {
        World w;
        GameObject* o = w.CreateObject("Shape");
        auto* rect = o->AddComponent<LayoutRect>();
        rect->sizeDelta = {600 + c.grow, 600};
        // Moving the centre by half of the growth keeps the left edge in place. Grown by 5, the
        // box is 605 wide around 542.5 and so reaches from 240 to 845, which is pixel 84.5 and the
        // middle of column 84.
        rect->anchoredPosition = {c.grow * 0.5f, 0};
        rect->rotation = c.rotation;
        auto* image = o->AddComponent<Image>();
        image->shape = c.shape;
        image->color = kPink;
        image->ringThickness = 60;
        renderer->Render(w);
        std::string error;
        auto p = renderer->ReadPixels(error);
        ASSERT_TRUE(p) << error;
        // Over black, the red channel divided by the red of kPink gives the share of the pixel
        // that is covered: 121 would be 0.5. The 0.01 allowed below takes up the rounding to
        // bytes.
        float share = static_cast<float>(At(*p, c.x, c.y).r) / 242.0f;
        EXPECT_GE(share, c.low - 0.01f) << static_cast<int>(c.shape) << " at " << c.x << "," << c.y;
        EXPECT_LE(share, c.high + 0.01f) << static_cast<int>(c.shape) << " at " << c.x << "," << c.y;
    }
}

// Two frames meet the same missing picture and only one error may come of it, so the failure has
// to be remembered from frame to frame. Without that, the log would grow by a line with each
// frame.
TEST_F(RendererTest, BrokenSpriteLogsOnceAndDrawsNothing) {
    // Has to exist before the first Draw, which is where the error is logged.
    LogCapture log;
    GameObject* o = Box(nullptr, {0, 0}, {1, 1}, "Sprite");
    Image* image = Fill(o, Color{1, 1, 1, 1}, ImageShape::SPRITE);
    image->sprite = "sprites/does-not-exist";
    EXPECT_EQ(NonBlack(Draw()), 0);
    EXPECT_EQ(NonBlack(Draw()), 0);
    int errors = 0;
    for (const LogLine& line : log.Lines()) errors += line.level == LogLevel::ERROR ? 1 : 0;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.HasError("sprites/does-not-exist"));
}

TEST_F(RendererTest, SpriteIsDrawnFromItsPng) {
    // The process id in the name keeps test processes running side by side out of each other's
    // folders.
    auto root = std::filesystem::temp_directory_path() / ("qd_sprites_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sprites");
    Pixels picture;
    picture.width = 2;
    picture.height = 1;
    picture.rgba = {255, 0, 0, 255, 0, 0, 255, 255};  // red left, blue right
    std::string error;
    ASSERT_TRUE(Png::SaveFile(root / "sprites" / "pair.png", picture, error)) << error;
    Resources::SetRoot(root);

    GameObject* o = Box(nullptr, {0, 0}, {1, 1}, "Sprite");
    // The sprite is named by its path below the resource root, without the extension.
    Fill(o, Color{1, 1, 1, 1}, ImageShape::SPRITE)->sprite = "sprites/pair";
    Pixels p = Draw();
    // Stretched over 108 columns, the two texels have their centres at columns 27 and 81. The
    // columns looked at lie outside of these, where even smooth sampling gives the pure colour.
    EXPECT_THAT(At(p, 10, 96), IsColor(Color{1, 0, 0, 1}, 2));
    EXPECT_THAT(At(p, 97, 96), IsColor(Color{0, 0, 1, 1}, 2));
    EXPECT_EQ(renderer->Stats().cachedSprites, 1);

    // Kept to its shape, the 2:1 picture leaves the top and bottom of the tall screen empty.
    o->GetComponent<Image>()->preserveAspect = true;
    // At 108 pixels wide, a 2:1 picture is 54 high and fills rows 69 to 122 in the middle. Row 10
    // is then empty and row 96 still shows the picture.
    p = Draw();
    EXPECT_THAT(At(p, 10, 10), IsColor(kBlack, 1));
    EXPECT_THAT(At(p, 10, 96), IsColor(Color{1, 0, 0, 1}, 2));
    // The root is shared by the whole test program, so it is put back before the folder it points
    // at is deleted.
    Resources::SetRoot(QD_TEST_ASSETS);
    std::filesystem::remove_all(root);
}

class RendererTextTest : public RendererTest {
protected:
    // Takes the place of the smaller setup. At half the canvas scale a pixel is 2 units, so a
    // 120-unit font is 60 pixels high and leaves enough ink to measure.
    void SetUp() override { MakeRenderer(540, 960); }
    // The label's box covers the whole output. The object's name matters: the inset test finds the
    // label of its previous run under /Label.
    TextLabel* Label(const char* text) {
        GameObject* o = Box(nullptr, {0, 0}, {1, 1}, "Label");
        auto* label = o->AddComponent<TextLabel>();
        label->text = text;
        label->fontSize = 120;
        label->color = Color{1, 1, 1, 1};
        return label;
    }
};

TEST_F(RendererTextTest, TextIsDrawnAndCachedBetweenFrames) {
    TextLabel* label = Label("Doğru cevap!");
    Pixels p = Draw();
    EXPECT_GT(NonBlack(p), 200);
    EXPECT_GT(renderer->Stats().textsRasterized, 0);

    // The same text again, or only in another colour: nothing is rasterized.
    Draw();
    // The count is for the last frame alone, so zero here means that this frame found its text in
    // the cache.
    EXPECT_EQ(renderer->Stats().textsRasterized, 0);
    label->color = kPink;
    p = Draw();
    // Colour is applied while drawing and is not part of what makes a cached text different, so a
    // recoloured label reuses the same glyph picture.
    EXPECT_EQ(renderer->Stats().textsRasterized, 0);
    // Searches for one pixel close to full pink, as found inside a letter's stroke. Value() asks
    // the matcher without failing the test for each pixel that does not match.
    bool pinkSeen = false;
    for (int y = 0; y < p.height && !pinkSeen; ++y)
        for (int x = 0; x < p.width && !pinkSeen; ++x) pinkSeen = ::testing::Value(At(p, x, y), IsColor(kPink, 3));
    EXPECT_TRUE(pinkSeen);

    label->text = "Yanlış";
    Draw();
    EXPECT_GT(renderer->Stats().textsRasterized, 0);
}

TEST_F(RendererTextTest, ScaledTextIsRasterizedAtTheSizeItIsDrawn) {
    // Half of a 240-unit label looks like a 120-unit one, glyph for glyph, not a shrunk picture.
    TextLabel* label = Label("Kalp 3");
    Pixels plain = Draw();
    label->fontSize = 240;
    label->Owner().GetComponent<LayoutRect>()->scale = {0.5f, 0.5f};
    // With both anchors moved to one point below, this is the full size of the box. It has the
    // canvas's size and is halved by the scale, so it stays centred on the canvas like the plain
    // label's box.
    label->Owner().GetComponent<LayoutRect>()->sizeDelta = {kCanvasWidth, kCanvasHeight};
    label->Owner().GetComponent<LayoutRect>()->anchorMax = {0, 0};
    label->Owner().GetComponent<LayoutRect>()->anchorMin = {0, 0};
    label->Owner().GetComponent<LayoutRect>()->anchoredPosition = {kCanvasWidth * 0.5f, kCanvasHeight * 0.5f};
    Pixels scaled = Draw();
    ASSERT_EQ(plain.rgba.size(), scaled.rgba.size());
    int differing = 0;
    // Counts single channel values that are more than 8 levels apart. Fewer than 20 are allowed
    // out of 540 * 960 * 4, about two million, which a shrunken glyph picture with its softer
    // edges would exceed.
    for (std::size_t i = 0; i < plain.rgba.size(); ++i) differing += std::abs(plain.rgba[i] - scaled.rgba[i]) > 8;
    EXPECT_GT(NonBlack(plain), 500);
    EXPECT_LT(differing, 20);
}

TEST_F(RendererTextTest, TextIsAlignedInsideItsRectangle) {
    TextLabel* label = Label("Hi");
    label->hAlign = HAlign::LEFT;
    label->vAlign = VAlign::TOP;
    Pixels p = Draw();
    // Counts inked pixels in one quarter of the output. The label's rectangle is the whole output,
    // so its quarters are the same.
    auto inQuadrant = [&](bool left, bool top) {
        int n = 0;
        for (int y = top ? 0 : p.height / 2; y < (top ? p.height / 2 : p.height); ++y)
            for (int x = left ? 0 : p.width / 2; x < (left ? p.width / 2 : p.width); ++x) {
                Rgb c = At(p, x, y);
                n += c.r + c.g + c.b > 30 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(inQuadrant(true, true), 0);
    // The three other quarters are summed and must come to zero: a single inked pixel across
    // either middle line fails the test.
    EXPECT_EQ(inQuadrant(false, true) + inQuadrant(true, false) + inQuadrant(false, false), 0);
    label->hAlign = HAlign::RIGHT;
    label->vAlign = VAlign::BOTTOM;
    p = Draw();
    EXPECT_GT(inQuadrant(false, false), 0);
    EXPECT_EQ(inQuadrant(true, true) + inQuadrant(false, true) + inQuadrant(true, false), 0);
}

TEST_F(RendererTextTest, RevealShowsLettersInReadingOrder) {
    // Four equal letters, so the share of letters shown is also the share of ink, and half a
    // reveal should give about half of the pixels.
    TextLabel* label = Label("WWWW");
    label->hAlign = HAlign::LEFT;
    label->reveal = 0.0f;
    EXPECT_EQ(NonBlack(Draw()), 0);
    label->reveal = 0.5f;
    int half = NonBlack(Draw());
    label->reveal = 1.0f;
    int whole = NonBlack(Draw());
    EXPECT_GT(half, 0);
    EXPECT_NEAR(static_cast<double>(half) / whole, 0.5, 0.1);
}

TEST_F(RendererTextTest, WrapsAndShrinksToFit) {
    TextLabel* label = Label("one two three four five six seven eight nine ten");
    // The first and last row with ink. With no ink the first is the height and the last is -1, so
    // the order of the two tells an empty picture, which the ASSERT_LE further down catches.
    auto rows = [&](const Pixels& p) {
        int first = p.height, last = -1;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                Rgb c = At(p, x, y);
                if (c.r + c.g + c.b > 30) {
                    first = std::min(first, y);
                    last = std::max(last, y);
                }
            }
        return std::pair{first, last};
    };
    auto [top1, bottom1] = rows(Draw());
    EXPECT_GT(bottom1 - top1, 150);  // several lines of a 60-pixel font

    // Shrunk to fit a one-line-high box: the text keeps inside it.
    auto* rect = label->Owner().GetComponent<LayoutRect>();
    rect->anchorMin = {0, 0.45f};
    rect->anchorMax = {1, 0.55f};
    label->shrinkToFit = true;
    label->minSize = 10;
    label->maxSize = 200;
    auto [top2, bottom2] = rows(Draw());
    ASSERT_LE(top2, bottom2);
    // The box covers rows 432 to 528 of 960. One row more is allowed on either side for soft glyph
    // edges.
    EXPECT_GE(top2, 960 * 45 / 100 - 1);
    EXPECT_LE(bottom2, 960 * 55 / 100 + 1);
}

TEST_F(RendererTextTest, ShrinkToFitKeepsThePaddingFreeAtEveryEdge) {
    TextLabel* label = Label("WWWWWWWWWWWWWWWW");
    label->shrinkToFit = true;
    label->minSize = 10;
    // Far more than sixteen letters could have in this width, so it is the width and not the
    // largest size that decides the result.
    label->maxSize = 400;
    auto columns = [&](const Pixels& p) {
        int first = p.width, last = -1;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                Rgb c = At(p, x, y);
                if (c.r + c.g + c.b > 30) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        return std::pair{first, last};
    };
    auto [left0, right0] = columns(Draw());
    EXPECT_LT(left0, 20) << "without padding the letters reach the edges";
    // The text may use columns 50 to 489. The limits checked below, 49 and 490, leave one column
    // on each side for a soft edge.
    label->padding = 100;  // 50 pixels at half scale
    auto [left, right] = columns(Draw());
    EXPECT_GE(left, 49);
    EXPECT_LE(right, 540 - 50);
}

TEST_F(RendererTextTest, InsetsPlaceTheTextAsAChildOverThatAreaWould) {
    // The same label either in a child object's rectangle or inset by as much in its parent's.
    auto drawn = [&](bool inset, bool shrink) {
        // Removes the label of the run before, as two labels on top of each other would be drawn
        // otherwise. The child object goes with its parent.
        world.Destroy(world.Find("/Label"));
        world.FreeDestroyed();
        TextLabel* label = Label("42");
        label->shrinkToFit = shrink;
        label->minSize = 40;
        label->maxSize = 300;
        if (inset) {
            label->insetMin = {100, 500};  // left, bottom
            label->insetMax = {60, 200};   // right, top
        } else {
            GameObject& whole = label->Owner();
            GameObject* area = world.CreateObject("Area", &whole);
            auto* rect = area->AddComponent<LayoutRect>();
            rect->anchorMin = {0, 0};
            rect->anchorMax = {1, 1};
            // The box shrinks by the sum of the insets, 100 + 60 across and 500 + 200 in height.
            // Its centre moves by half their difference, (100 - 60) / 2 = 20 and (500 - 200) / 2 =
            // 150.
            rect->sizeDelta = {-160, -700};
            rect->anchoredPosition = {20, 150};  // the centre moves by half the difference of the insets
            auto* moved = area->AddComponent<TextLabel>();
            moved->text = label->text;
            moved->fontSize = label->fontSize;
            moved->color = label->color;
            moved->shrinkToFit = shrink;
            moved->minSize = 40;
            moved->maxSize = 300;
            // Destroys the label component and not its object, which stays as the parent that the
            // area is laid out in. It comes last because the label's settings are copied from it
            // just above.
            world.Destroy(label);
            world.FreeDestroyed();
        }
        return Draw();
    };
    for (bool shrink : {false, true}) {
        const Pixels child = drawn(false, shrink);
        const Pixels inset = drawn(true, shrink);
        EXPECT_GT(NonBlack(inset), 200) << "shrink " << shrink;
        // Byte for byte, with no tolerance: both ways have to end in the same rectangle, the same
        // font size and the same glyph positions.
        EXPECT_EQ(inset.rgba, child.rgba) << "shrink " << shrink;
    }
}

TEST_F(RendererTextTest, SeveralPartsOnOneObjectDrawAsChildObjectsOverTheirInsetsWould) {
    // A face with an icon of two shapes and two labels: on one object, images and labels inset,
    // or one object per part, each child covering the area the insets leave.
    struct Part {
        bool image;
        Vec2 insetMin, insetMax;
        Color color;
        ImageShape shape;
        const char* text;
    };
    const Part parts[] = {
        {true, {200, 150}, {200, 600}, kBlue, ImageShape::RING, nullptr},
        {true, {180, 60}, {180, 760}, kPink, ImageShape::ROUNDED_RECT, nullptr},
        {false, {40, 1100}, {40, 100}, Color{1, 1, 1, 1}, ImageShape::RECT, "42"},
        {false, {40, 400}, {40, 1200}, Color{1, 1, 0, 1}, ImageShape::RECT, "Clear!"},
    };
    // Draws the face either with its parts as components of one object or with one child object
    // for each part. The parts are added in the same order both times, so they overlap in the same
    // way.
    auto drawn = [&](bool oneObject) {
        world.Destroy(world.Find("/Face"));
        world.FreeDestroyed();
        GameObject* face = Box(nullptr, {0, 0}, {1, 1}, "Face");
        Fill(face, Color::FromRGBA8(44, 55, 89), ImageShape::ROUNDED_RECT)->cornerRadius = 80;
        for (const Part& part : parts) {
            GameObject* on = face;
            if (!oneObject) {
                on = world.CreateObject("Part", face);
                auto* rect = on->AddComponent<LayoutRect>();
                rect->anchorMin = {0, 0};
                rect->anchorMax = {1, 1};
                rect->sizeDelta = Vec2{} - (part.insetMin + part.insetMax);
                // The same rule as in the test above. The ring's insets of 150 below and 600 above
                // make its box 750 lower than the face and move its centre by (150 - 600) / 2 =
                // -225.
                rect->anchoredPosition = (part.insetMin - part.insetMax) * 0.5f;
            }
            if (part.image) {
                Image* image = Fill(on, part.color, part.shape);
                image->ringThickness = 30;
                image->cornerRadius = 20;
                // In the other arrangement the child's rectangle already leaves out the insets,
                // and setting them here too would count them twice.
                if (oneObject) {
                    image->insetMin = part.insetMin;
                    image->insetMax = part.insetMax;
                }
            } else {
                auto* label = on->AddComponent<TextLabel>();
                label->text = part.text;
                label->fontSize = 150;
                label->color = part.color;
                if (oneObject) {
                    label->insetMin = part.insetMin;
                    label->insetMax = part.insetMax;
                }
            }
        }
        return Draw();
    };
    const Pixels children = drawn(false);
    const Pixels one = drawn(true);
    EXPECT_GT(NonBlack(one), 10000);
    EXPECT_EQ(one.rgba, children.rgba);
}

TEST_F(RendererTextTest, RichTextColoursRuns) {
    TextLabel* label = Label("<color=#FF0000>RR</color><color=#0000FF>BB</color>");
    // White has high values in each channel and so meets neither colour test below. Only letters
    // that took their colour from the tags are counted.
    label->color = Color{1, 1, 1, 1};
    Pixels p = Draw();
    int redLeft = 0, blueRight = 0, wrong = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            Rgb c = At(p, x, y);
            // The narrow limits leave out the soft rims of the letters. Strongly red pixels belong
            // in the left half and strongly blue ones in the right; one found on the other side
            // counts as wrong.
            if (c.r > 200 && c.g < 40 && c.b < 40) (x < p.width / 2 ? redLeft : wrong) += 1;
            if (c.b > 200 && c.r < 40 && c.g < 40) (x >= p.width / 2 ? blueRight : wrong) += 1;
        }
    EXPECT_GT(redLeft, 100);
    EXPECT_GT(blueRight, 100);
    EXPECT_EQ(wrong, 0);
}

TEST_F(RendererTextTest, GradientColoursTheTextFromItsCorners) {
    TextLabel* label = Label("MMMM");
    label->gradient = true;
    label->topLeft = label->topRight = Color{1, 0, 0, 1};
    label->bottomLeft = label->bottomRight = Color{0, 0, 1, 1};
    Pixels p = Draw();
    // Mean colour of the upper and the lower half of the inked rows.
    int first = p.height, last = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            Rgb c = At(p, x, y);
            if (c.r + c.g + c.b > 60) first = std::min(first, y), last = std::max(last, y);
        }
    ASSERT_LT(first, last);
    // The middle of the inked rows and not of the output, so the check does not depend on where in
    // its box the text stands.
    int middle = (first + last) / 2;
    long redTop = 0, blueTop = 0, redBottom = 0, blueBottom = 0;
    for (int y = first; y <= last; ++y)
        for (int x = 0; x < p.width; ++x) {
            Rgb c = At(p, x, y);
            (y < middle ? redTop : redBottom) += c.r;
            (y < middle ? blueTop : blueBottom) += c.b;
        }
    // Summed over each half the corner colours must dominate, although the rows near the middle
    // hold nearly equal parts of red and blue.
    EXPECT_GT(redTop, blueTop);
    EXPECT_GT(blueBottom, redBottom);
}

// What counts is that each Draw returns; no pixel is looked at.
TEST_F(RendererTextTest, NonsenseSizesNeverCrash) {
    TextLabel* label = Label("Hello there");
    auto* rect = label->Owner().GetComponent<LayoutRect>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is among them because each ordering comparison with it is false, so a limit written as a
    // plain comparison can let it through.
    const float values[] = {nan, 1e30f, -1e30f, 0.0f, -50.0f};
    Fill(world.CreateObject("Shape"), kPink, ImageShape::ROUNDED_RECT)->cornerRadius = 1e9f;
    for (float v : values) {
        label->fontSize = v;
        label->minSize = v;
        label->maxSize = v;
        // Flipped for each value, so the fixed-size path and the fitting path take turns.
        label->shrinkToFit = !label->shrinkToFit;
        rect->sizeDelta = {v, v};
        rect->scale = {v, 1};
        rect->rotation = v;
        Draw();
    }
    SUCCEED();
}

TEST_F(RendererTextTest, UnusedTextsAreEvicted) {
    TextLabel* label = Label("first");
    Draw();
    int cached = renderer->Stats().cachedTexts;
    // Leaves a different text in the cache with each frame, so the count has to rise above the one
    // taken before.
    for (int i = 0; i < 20; ++i) {
        label->text = "text " + std::to_string(i);
        Draw();
    }
    EXPECT_GT(renderer->Stats().cachedTexts, cached);
    // Age is counted in frames drawn, not in time. After 150 frames that use the last text alone,
    // the others have to be gone.
    for (int i = 0; i < 150; ++i) Draw();
    EXPECT_LE(renderer->Stats().cachedTexts, cached);
}

// A frame drawn again only where something changed must come out exactly as the whole frame
// would: the cut through gradient text and shape rims included.
TEST_F(RendererTextTest, DrawingOnlyWhatChangedMatchesTheWholeFrame) {
    Fill(Box(nullptr, {0, 0}, {1, 1}, "Backdrop"), Color::FromRGBA8(44, 55, 89));
    GameObject* panel = Box(nullptr, {0.08f, 0.2f}, {0.92f, 0.8f}, "Panel");
    Image* card = Fill(panel, Color::FromRGBA8(242, 242, 242), ImageShape::ROUNDED_RECT);
    card->cornerRadius = 60;
    card->edgeWidth = 6;
    card->edgeColor = kBlue;
    TextLabel* title = Label("Doğru cevap! Yanlış");
    title->fontSize = 90;
    title->gradient = true;
    title->topLeft = kPink;
    title->topRight = kBlue;
    title->bottomLeft = Color{1, 1, 0, 1};
    title->bottomRight = Color{0, 1, 0, 1};
    GameObject* ringObject = Box(nullptr, {0.45f, 0.47f}, {0.55f, 0.53f}, "Ring");
    Image* ring = Fill(ringObject, kBlue, ImageShape::RING);
    ring->ringThickness = 20;
    // A plain ring looks the same however it is turned. This dot, a child near its top, moves with
    // the rotation and gives the turning cases pixels that change.
    Fill(Box(ringObject, {0.4f, 0.8f}, {0.6f, 1.0f}, "Dot"), kPink, ImageShape::CIRCLE);
    GameObject* under = Box(nullptr, {0.1f, 0.1f}, {0.3f, 0.18f}, "Under");
    Fill(under, kPink, ImageShape::ROUNDED_RECT)->cornerRadius = 20;
    GameObject* over = Box(nullptr, {0.2f, 0.12f}, {0.4f, 0.2f}, "Over");
    // Half transparent and overlapping the box before it, so swapping the two changes the colour
    // of the area they share.
    Fill(over, Color{0, 1, 0, 0.5f});
    GameObject* view = Box(nullptr, {0.55f, 0.05f}, {0.95f, 0.18f}, "Scroll");
    auto* scroll = view->AddComponent<ScrollView>();
    // Three times the height of its view, so most of the rows are cut off and scrolling brings
    // others in.
    GameObject* content = Box(view, {0, 0}, {1, 3}, "Content");
    scroll->content = content->GetComponent<LayoutRect>();
    for (int i = 0; i < 6; ++i) {
        Fill(Box(content, {0.1f, i / 6.0f}, {0.9f, (i + 0.8f) / 6.0f}, "Row"), i % 2 ? kPink : kBlue,
             ImageShape::ROUNDED_RECT)
            ->cornerRadius = 15;
    }
    GameObject* pressed = Box(nullptr, {0.7f, 0.85f}, {0.95f, 0.95f}, "Button");
    Fill(pressed, Color{1, 1, 1, 1}, ImageShape::ROUNDED_RECT)->cornerRadius = 30;
    auto* button = pressed->AddComponent<Button>();
    button->pressedTint = Color::FromRGBA8(128, 128, 128, 255);
    // An object of several parts: a face, an icon in insets and two labels.
    GameObject* badge = Box(nullptr, {0.05f, 0.7f}, {0.3f, 0.8f}, "Badge");
    Fill(badge, kPink, ImageShape::ROUNDED_RECT)->cornerRadius = 20;
    Image* badgeIcon = Fill(badge, kBlue, ImageShape::CIRCLE);
    badgeIcon->insetMin = {20, 40};
    badgeIcon->insetMax = {150, 40};
    TextLabel* badgeNumber = nullptr;
    for (const char* text : {"7", "ok"}) {
        // Left pointing at the second label, "ok", after the loop, which a case below changes. The
        // badge is 192 units high, so an inset of 96 gives each label one half: "7" the upper and
        // "ok" the lower.
        badgeNumber = badge->AddComponent<TextLabel>();
        badgeNumber->text = text;
        badgeNumber->fontSize = 50;
        badgeNumber->insetMin = {130, text[0] == '7' ? 96.0f : 0.0f};
        badgeNumber->insetMax = {0, text[0] == '7' ? 0.0f : 96.0f};
    }

    std::string error;
    // Draws the same world completely for each comparison and so gives the picture that the partly
    // redrawn one has to match.
    auto whole = SdlRenderer::CreateHeadless(540, 960, error);
    ASSERT_TRUE(whole) << error;
    // Compares the three colour bytes of each pixel and leaves out alpha. The first pixel that
    // differs is reported, as its place usually tells which object's redrawn area was wrong.
    auto expectSame = [&](const char* what) {
        whole->Render(world);
        auto want = whole->ReadPixels(error);
        auto got = renderer->ReadPixels(error);
        ASSERT_TRUE(want && got) << error;
        int differing = 0, firstX = -1, firstY = -1;
        for (std::size_t i = 0; i < want->rgba.size(); i += 4) {
            if (std::equal(&want->rgba[i], &want->rgba[i] + 3, &got->rgba[i])) continue;
            if (differing++ == 0) {
                // Turns the byte offset back into a place: at a width of 540, offset 4348 is pixel
                // 1087, which is column 7 of row 2.
                firstX = static_cast<int>(i / 4) % want->width;
                firstY = static_cast<int>(i / 4) / want->width;
            }
        }
        EXPECT_EQ(differing, 0) << what << ": first at (" << firstX << ", " << firstY << ")";
    };
    // The first frame has no earlier picture to build on. The cases start from a complete one.
    ASSERT_TRUE(renderer->RenderIfChanged(world));
    expectSame("the first frame");

    const long long all = 540LL * 960LL;
    auto* ringRect = ringObject->GetComponent<LayoutRect>();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool small;  // drawn again in a small part of the output
    };
    // The changes add up, each starting from the picture the last one left, so something drawn
    // wrongly in one case can still show in those after it.
    const Case cases[] = {
        {"a ring turned over gradient text", [&] { ringRect->rotation = 37.0f; }, true},
        {"turned again, a little", [&] { ringRect->rotation = 38.5f; }, true},
        {"moved sideways across the text", [&] { ringRect->anchoredPosition.x += 33.3f; }, true},
        {"a text's corner colour", [&] { title->topRight = kPink; }, false},
        {"text revealed in part", [&] { title->reveal = 0.4f; }, false},
        {"a shape's edge colour", [&] { card->edgeColor = kPink; }, false},
        {"scrolled", [&] { scroll->SetNormalizedPosition(0.3f); }, true},
        {"a button pressed", [&] { button->pressed = true; }, true},
        {"an icon in insets recoloured",
         [&] {
             badgeIcon->color = Color{0, 1, 0, 1};
         },
         true},
        {"an object's second label changed", [&] { badgeNumber->text = "no"; }, true},
        {"an object hidden", [&] { under->SetActive(false); }, true},
        {"and shown again", [&] { under->SetActive(true); }, true},
        {"two overlapping objects swap their order", [&] { over->SetSiblingIndex(under->SiblingIndex()); }, false},
        {"faded", [&] { ringObject->AddComponent<OpacityGroup>()->alpha = 0.35f; }, true},
        {"a new object",
         [&] {
             Fill(Box(nullptr, {0.02f, 0.9f}, {0.1f, 0.95f}, "New"), kBlue);
         },
         true},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_TRUE(renderer->RenderIfChanged(world)) << c.what;
        expectSame(c.what);
        if (c.small) {
            // Less than a twentieth of the output, which is 25920 of its 518400 pixels. This is
            // what fails if a small change falls back to a full redraw, since the pictures would
            // still be equal.
            EXPECT_LT(renderer->Stats().paintedPixels * 20, all) << c.what;
        }
    }
}

// Two savings are tested together: a change hidden by a cover must not cause a frame, and hidden
// objects must not be drawn in a whole frame. The picture has to stay right in either case.
TEST_F(RendererTextTest, WhatLiesWhollyUnderAnOpaqueShapeDrawnLaterNeitherDirtiesNorDraws) {
    Fill(Box(nullptr, {0, 0}, {1, 1}, "Backdrop"), Color::FromRGBA8(44, 55, 89));
    GameObject* pulse = Box(nullptr, {0.4f, 0.45f}, {0.6f, 0.55f}, "Pulse");
    Image* ring = Fill(pulse, kPink, ImageShape::RING);
    ring->ringThickness = 12;
    auto* pulseRect = pulse->GetComponent<LayoutRect>();
    TextLabel* caption = Label("Play");
    caption->Owner().GetComponent<LayoutRect>()->anchorMin = {0.4f, 0.65f};
    caption->Owner().GetComponent<LayoutRect>()->anchorMax = {0.6f, 0.75f};
    caption->fontSize = 60;
    // A popup's panel over the middle of the screen, with round corners.
    GameObject* panel = Box(nullptr, {0.1f, 0.2f}, {0.9f, 0.8f}, "Panel");
    Image* face = Fill(panel, Color::FromRGBA8(242, 242, 242), ImageShape::ROUNDED_RECT);
    // The round corners leave small areas of the panel's rectangle open, so the rectangle alone
    // does not say what is covered.
    face->cornerRadius = 56;
    auto* panelRect = panel->GetComponent<LayoutRect>();
    std::string error;
    auto whole = SdlRenderer::CreateHeadless(540, 960, error);
    ASSERT_TRUE(whole) << error;
    // Compares the full bytes, alpha included, with a complete drawing by the second renderer. It
    // also refreshes that renderer's Stats(), from which the loop reads the number of objects
    // drawn.
    auto sameAsWhole = [&] {
        whole->Render(world);
        auto want = whole->ReadPixels(error);
        auto got = renderer->ReadPixels(error);
        return want && got && want->rgba == got->rgba;
    };

    int buttons = 0;  // drawn on the panel, by the last case
    struct Case {
        const char* what;
        std::function<void()> setUp;  // the cover as this case has it, from the one above
        bool shows;                   // the pulse and the caption, as they change, can be seen
    };
    // Each case starts from the cover the one above left behind. Where the panel is turned by 3
    // degrees it still lies over the middle of the screen, yet a new frame is expected: a turned
    // shape is not counted as a cover, and neither is one at 0.99 opacity.
    const Case cases[] = {
        {"under the panel", [] {}, false},
        {"under a panel of the whole screen",
         [&] {
             panelRect->anchorMin = {0, 0};
             panelRect->anchorMax = {1, 1};
         },
         false},
        {"the panel almost opaque", [&] { face->color.a = 0.99f; }, true},
        {"the panel faded by a group", [&] { panel->AddComponent<OpacityGroup>()->alpha = 0.99f; }, true},
        {"opaque again",
         [&] {
             panel->GetComponent<OpacityGroup>()->alpha = 1.0f;
             face->color.a = 1.0f;
         },
         false},
        {"the panel turned", [&] { panelRect->rotation = 3.0f; }, true},
        {"the panel smaller than the pulse reaches",
         [&] {
             panelRect->rotation = 0.0f;
             // The panel now begins at 0.42 where the pulse begins at 0.4, which leaves about 22
             // units of the pulse's box standing out on each side.
             panelRect->anchorMin = {0.42f, 0.2f};
             panelRect->anchorMax = {0.58f, 0.8f};
         },
         true},
        {"the pulse in a round corner, within the panel's rectangle",
         [&] {
             // Undoes the turning and growing of the earlier rounds, so that the pulse's place
             // against the corner is known exactly.
             pulseRect->rotation = 0.0f;
             pulseRect->scale = {1.0f, 1.0f};
             // The panel's lower left corner is at about (367, 835) and that of the pulse's box at
             // (432, 864). The box is thus inside the panel's rectangle, but its corner lies only
             // 65 units in and 29 up, well within what a radius of 400 cuts away.
             panelRect->anchorMin = {0.34f, 0.435f};
             panelRect->anchorMax = {1.0f, 1.0f};
             face->cornerRadius = 400;
         },
         true},
        {"the panel drawn first",
         [&] {
             panelRect->anchorMin = {0, 0};
             // Right after the backdrop and before the pulse and the caption, which are then drawn
             // over the panel and can be seen.
             panel->SetSiblingIndex(1);
         },
         true},
        {"the panel drawn last again", [&] { panel->SetSiblingIndex(100); }, false},
        {"the panel gone", [&] { panel->SetActive(false); }, true},
        {"the panel back, under more opaque buttons of its own than covers are kept",
         [&] {
             panel->SetActive(true);
             // Twenty small opaque shapes drawn after the panel. None of them hides the pulse, so
             // they must not push the panel out of the covers that are remembered.
             for (int i = 0; i < 20; ++i) {
                 const float x = 0.02f + 0.048f * static_cast<float>(i);
                 Fill(Box(panel, {x, 0.05f}, {x + 0.04f, 0.1f}, "Button"), kPink, ImageShape::ROUNDED_RECT)
                     ->cornerRadius = 8;
                 // Raises the number of objects allowed in the check below, from 2 to 22 after the
                 // loop.
                 ++buttons;
             }
         },
         false},
    };
    for (const Case& c : cases) {
        c.setUp();
        renderer->RenderIfChanged(world);
        ASSERT_TRUE(sameAsWhole()) << c.what;
        // Taken before the pulse is changed, from the full drawing that sameAsWhole has just made.
        const int drawn = whole->Stats().drawnObjects;
        // What the pulse does while the panel stays: it turns and grows, and the caption changes.
        pulseRect->rotation += 11.0f;
        // Growth adds up over the cases, 1 percent each time, until the corner case sets the scale
        // back.
        pulseRect->scale = {pulseRect->scale.x * 1.01f, pulseRect->scale.y * 1.01f};
        caption->text = caption->text == "Play" ? "Oyna" : "Play";
        // Checked in both directions: a hidden change must not draw a frame, and one that counts
        // as visible must not be missed.
        EXPECT_EQ(renderer->RenderIfChanged(world), c.shows) << c.what;
        EXPECT_TRUE(sameAsWhole()) << c.what;
        if (!c.shows) {
            EXPECT_LE(drawn, 2 + buttons) << c.what << ": the backdrop and the panel only";
        }
    }
}

/// An assets folder whose fonts/ holds links to the repository's small fonts (or, `fullAsSmall`,
/// to the full ones in their place), with no full/ beside them until AddFullFonts.
class FontFolder {
public:
    // Builds the folder from links, so the font files themselves are neither copied nor changed.
    explicit FontFolder(bool fullAsSmall) {
        namespace fs = std::filesystem;
        // The ending tells the two kinds apart, so one folder of each can exist at once within a
        // process.
        root = fs::path(testing::TempDir()) / ("qd-fonts-" + std::to_string(::getpid()) + (fullAsSmall ? "f" : "s"));
        // Clears what an interrupted run may have left, as creating a link fails where the name is
        // already taken.
        fs::remove_all(root);
        fs::create_directories(root / "fonts");
        for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
            // Joining an empty part to a path only ends it with a separator, so the small fonts
            // are taken from the fonts folder itself.
            fs::create_symlink(Repository() / (fullAsSmall ? "full" : "") / name, root / "fonts" / name);
        }
    }
    // remove_all deletes the links and does not follow them, so the repository's fonts stay.
    ~FontFolder() { std::filesystem::remove_all(root); }
    void AddFullFonts() { std::filesystem::create_directory_symlink(Repository() / "full", root / "fonts/full"); }
    static std::filesystem::path Repository() { return std::filesystem::path(QD_TEST_ASSETS) / "fonts"; }
    // Handed to Resources::SetRoot by the test, which must point the resources elsewhere before it
    // needs a font again once this folder is gone.
    std::filesystem::path root;
};

TEST_F(RendererTextTest, ALetterTheSmallFontLacksIsDrawnWithTheFullOneOnceItIsThere) {
    // Zhe is in DejaVu Sans but not in the game's small copy of it, which draws its empty box.
    const char* text = "\u0416a";
    Label(text);
    Pixels expected;
    {
        // The picture to reach: the same label drawn with the full fonts standing under the small
        // fonts' names. The folder is gone after this block, and the root is changed before the
        // next drawing.
        FontFolder full(true);
        Resources::SetRoot(full.root);
        expected = Draw();
    }
    MakeRenderer(540, 960);  // a cache of its own, which has read no font yet
    FontFolder folder(false);
    Resources::SetRoot(folder.root);
    LogCapture log;
    // Brings the renderer up to date with the world. A later RenderIfChanged that draws can then
    // have no cause but the font.
    ASSERT_TRUE(renderer->RenderIfChanged(world));
    Pixels missing = Draw();
    EXPECT_NE(missing.rgba, expected.rgba) << "without its full font the letter is a box";
    EXPECT_TRUE(
        log.HasInfo("font \"fonts/DejaVuSans-Bold\" lacks a letter of \"\u0416a\" and "
                    "\"fonts/full/DejaVuSans-Bold\" is not there (yet)"))
        << "and the log says why, once";
    EXPECT_FALSE(log.HasError(""));

    // The page fetches the full fonts after its first frame: they turn up while the game runs, and
    // the text is drawn again although nothing in the world changed.
    folder.AddFullFonts();
    // The new font need not be noticed in the very next frame. The limit keeps the test from
    // running for ever when it is not noticed at all.
    int frames = 0;
    while (!renderer->RenderIfChanged(world) && frames < 60) ++frames;
    EXPECT_LT(frames, 60) << "the frame is drawn again when the full font turns up";
    EXPECT_EQ(Draw().rgba, expected.rgba) << "the full font draws the text as it would alone";

    // Text the small font has is still drawn with it.
    std::string chosen;
    // A cache apart from the renderer's, asked directly which font it picks. Text covered by the
    // small font keeps the name it asked for, and the letter missing there leads to the one under
    // fonts/full.
    TextCache cache(nullptr);
    ASSERT_TRUE(cache.FontFor("Doğru İyi şey", "fonts/DejaVuSans", 40, false, chosen));
    EXPECT_EQ(chosen, "fonts/DejaVuSans");
    ASSERT_TRUE(cache.FontFor(text, "fonts/DejaVuSans", 40, false, chosen));
    EXPECT_EQ(chosen, "fonts/full/DejaVuSans");
    // Runs before the folder's destructor at the end of the test, so the resources do not point at
    // a deleted folder.
    Resources::SetRoot(QD_TEST_ASSETS);
}

TEST_F(RendererTest, ScreenshotIsAReadablePng) {
    Fill(Box(nullptr, {0, 0}, {1, 1}), kBlue);
    renderer->Render(world);
    auto file = std::filesystem::temp_directory_path() / ("qd_shot_" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(renderer->SaveScreenshot(file, error)) << error;
    auto p = Png::LoadFile(file, error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->width, 108);
    EXPECT_EQ(p->height, 192);
    EXPECT_THAT(At(*p, 54, 96), IsColor(kBlue, 1));
    // The first pixel's alpha: the saved picture has to be opaque.
    EXPECT_EQ(p->rgba[3], 255);
    std::filesystem::remove(file);
    // The folder does not exist, and a failed write has to come back as false.
    EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-dir/x.png", error));
}

// The canvas on outputs of every shape: a taller one grows the canvas in height (no bars; the
// background fills it, a strip anchored to the bottom is at the bottom), a wider one keeps the
// reference with bars at its sides. A world left at the reference on a tall output letterboxes:
// drawing and mapping back follow the world's canvas, not the output's shape.
TEST_F(RendererTest, CanvasFitsEachOutputShape) {
    // One output shape and what it should give. Bars may be a fraction of a pixel wide, so they
    // are kept as floats.
    struct Case {
        const char* what;
        int w, h;
        bool fitted;       // the world takes the canvas the output asks for
        Vec2 canvas;       // the world's canvas then
        float barX, barY;  // output pixels of bar on each side
    };
    // At 300 x 192 the height sets the scale of 0.1, the canvas takes 108 columns and (300 - 108)
    // / 2 = 96 are left on each side. At 100 x 250 the canvas grows to 1080 * 250 / 100 = 2700;
    // left at 1920 it is about 178 rows high, with bars of about 36.1.
    const Case cases[] = {
        {"9:16", 108, 192, true, {1080, 1920}, 0, 0},
        {"wider", 300, 192, true, {1080, 1920}, 96, 0},
        {"taller", 100, 250, true, {1080, 2700}, 0, 0},
        {"a phone", 195, 422, true, {1080, 1080.0f * 422 / 195}, 0, 0},
        {"taller, not fitted", 100, 250, false, {1080, 1920}, 0, (250 - 1920 * 100 / 1080.0f) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeRenderer(c.w, c.h);
        if (c.fitted) {
            EXPECT_EQ(renderer->CanvasSize(), CanvasSizeFor(c.w, c.h));
            // Done before drawing and mapping, since both go by the world's canvas. The world is
            // shared by the cases, so each one sets it, fitted or not.
            world.SetCanvasSize(renderer->CanvasSize());
        } else {
            world.SetCanvasSize({kCanvasWidth, kCanvasHeight});
        }
        EXPECT_NEAR(world.CanvasSize().y, c.canvas.y, 0.01f);
        GameObject* background = Box(nullptr, {0, 0}, {1, 1});
        Fill(background, kPink);
        GameObject* strip = Box(nullptr, {0, 0}, {1, 0});
        strip->GetComponent<LayoutRect>()->sizeDelta = {0, 200};
        // Anchored along the bottom edge with its pivot there, the strip covers the lowest 200
        // units whatever the height of the canvas.
        strip->GetComponent<LayoutRect>()->pivot = {0.5f, 0};
        Fill(strip, kBlue);
        Pixels p = Draw();

        // Rounded up to the first pixel wholly inside the picture. A bar of 36.1 rows gives row
        // 37, as row 36 is shared between bar and picture.
        const int left = static_cast<int>(std::ceil(c.barX)), top = static_cast<int>(std::ceil(c.barY));
        const int right = c.w - 1 - left, bottom = c.h - 1 - top;
        for (auto [x, y] : {std::pair{left, top}, std::pair{right, top}, std::pair{c.w / 2, c.h / 2}})
            EXPECT_THAT(At(p, x, y), IsColor(kPink, 1)) << x << "," << y;
        EXPECT_THAT(At(p, left, bottom), IsColor(kBlue, 1));
        EXPECT_THAT(At(p, right, bottom), IsColor(kBlue, 1));
        const Rgb corner = At(p, 0, 0);
        const bool barred = c.barX > 0 || c.barY > 0;
        // Works both ways: the bar colour must be in the corner when there are bars and must not
        // be there when the canvas fills the output.
        EXPECT_EQ(corner.r == 22 && corner.g == 27 && corner.b == 44, barred) << "the dark blue bar";
        if (c.barX > 0) {
            EXPECT_EQ(At(p, 0, c.h / 2).b, At(p, c.w - 1, c.h / 2).b);
        }
        if (c.barY > 0) {
            EXPECT_EQ(At(p, c.w / 2, 0).b, At(p, c.w / 2, c.h - 1).b);
        }

        // The canvas's top left and bottom right corners, and its middle, map back exactly.
        const Vec2 canvas = world.CanvasSize();
        // Pixel rows count down and canvas y counts up, so the upper left of the picture maps to x
        // 0 and the full height of the canvas. The exact width of the bar is used here, not the
        // rounded one.
        const Vec2 topLeft = renderer->PixelToCanvas(c.barX, c.barY, canvas);
        EXPECT_NEAR(topLeft.x, 0, 1e-2);
        EXPECT_NEAR(topLeft.y, canvas.y, 1e-2);
        const Vec2 bottomRight =
            renderer->PixelToCanvas(static_cast<float>(c.w) - c.barX, static_cast<float>(c.h) - c.barY, canvas);
        EXPECT_NEAR(bottomRight.x, kCanvasWidth, 1e-2);
        EXPECT_NEAR(bottomRight.y, 0, 1e-2);
        const Vec2 centre = renderer->PixelToCanvas(static_cast<float>(c.w) / 2, static_cast<float>(c.h) / 2, canvas);
        EXPECT_NEAR(centre.x, kCanvasWidth / 2, 1e-2);
        EXPECT_NEAR(centre.y, canvas.y / 2, 1e-2);
        // A press on the bottom row of the picture lands on the strip drawn there, one on the top
        // row on the background.
        InputRouter router(world);
        // The middle of a pixel row. In the letterboxed case the lowest full row is 212, and 212.5
        // maps to about 15 units above the bottom, inside the strip's 200.
        const float below = static_cast<float>(bottom) + 0.5f, above = static_cast<float>(top) + 0.5f;
        // The background lies under this point as well, so the hit has to go to the object drawn
        // last.
        EXPECT_EQ(router.HitTest(renderer->PixelToCanvas(static_cast<float>(c.w) / 2, below, canvas)), strip);
        EXPECT_EQ(router.HitTest(renderer->PixelToCanvas(static_cast<float>(c.w) / 2, above, canvas)), background);
        // The next case draws the same world with another renderer and would otherwise find these
        // two objects in it.
        world.Destroy(background);
        world.Destroy(strip);
        world.FreeDestroyed();
    }
}

/// A disc of four coloured slices and turned captions under a cached layer (`layer`), as a
/// prize wheel builds it.
class CachedLayerTest : public RendererTextTest {
protected:
    // Adds the scene on top of the text fixture's setup, which has to run first as it makes the
    // renderer. At 800 units the disc is 400 pixels across.
    void SetUp() override {
        RendererTextTest::SetUp();
        Fill(Box(nullptr, {0, 0}, {1, 1}, "Ground"), Color::FromRGBA8(242, 242, 242));
        disc = Box(nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, "Disc");
        disc->GetComponent<LayoutRect>()->sizeDelta = {800, 800};
        layer = disc->AddComponent<CachedLayer>();
        layer->round = true;
        const Color colours[4] = {kPink, kBlue, Color::FromRGBA8(44, 55, 89), Color::FromRGBA8(18, 110, 170)};
        for (int i = 0; i < 4; ++i) {
            GameObject* slice = Box(disc, {0, 0}, {1, 1}, "Slice");
            // Each slice fills a quarter clockwise from the top, and a negative rotation turns
            // clockwise, so slice 1 starts at the right and fills the lower right quarter.
            slice->GetComponent<LayoutRect>()->rotation = -90.0f * static_cast<float>(i);
            slices[i] = Fill(slice, colours[i], ImageShape::RADIAL_FILL);
            slices[i]->fillAmount = 0.25f;
            GameObject* caption = Box(disc, {0.5f, 0.5f}, {0.5f, 0.5f}, "Caption");
            auto* rect = caption->GetComponent<LayoutRect>();
            rect->sizeDelta = {260, 90};
            // The middle of the slice, in degrees clockwise from the top. Sine then gives the way
            // across and cosine the way up: for slice 1 that is 135 degrees, to the right and
            // down.
            const float middle = 90.0f * static_cast<float>(i) + 45.0f, r = middle * 3.14159265f / 180.0f;
            // Anchors are shares of the disc's box, so 0.3 of 800 puts the caption 240 units from
            // the centre.
            rect->anchorMin = rect->anchorMax = {0.5f + 0.3f * std::sin(r), 0.5f + 0.3f * std::cos(r)};
            rect->rotation = -middle;
            auto* text = caption->AddComponent<TextLabel>();
            text->text = i == 2 ? "Nothing" : "25 ●";
            text->fontSize = 50;
            text->color = Color{1, 1, 1, 1};
        }
    }
    // Changes nothing but the disc's own rotation. The parts below it keep their places relative
    // to it, which is what lets their picture be used again.
    void Turn(float degrees) { disc->GetComponent<LayoutRect>()->rotation = degrees; }
    /// The mean and the largest difference of any channel between two frames.
    static void Compare(const Pixels& a, const Pixels& b, double& mean, int& most) {
        long long sum = 0;
        most = 0;
        for (std::size_t i = 0; i < a.rgba.size(); ++i) {
            const int d = std::abs(int{a.rgba[i]} - int{b.rgba[i]});
            sum += d;
            most = std::max(most, d);
        }
        mean = static_cast<double>(sum) / static_cast<double>(a.rgba.size());
    }

    GameObject* disc = nullptr;
    CachedLayer* layer = nullptr;
    // Kept so that a test can recolour a single slice. The objects belong to the world.
    Image* slices[4] = {};
};

TEST_F(CachedLayerTest, ATurnedPictureLooksLikeItsPartsDrawnTurned) {
    for (const float turn : {0.0f, 17.0f, 45.0f, 230.5f}) {
        Turn(turn);
        // With this set, the layer makes its picture only while it fades. Nothing fades here, so
        // the frame is drawn straight from the parts and serves as the reference.
        layer->whileFading = true;  // at full opacity: the parts drawn as themselves
        const Pixels direct = Draw();
        layer->whileFading = false;
        const Pixels picture = Draw();
        double mean = 0;
        int most = 0;
        Compare(direct, picture, mean, most);
        // Within a level on average: only the edges of letters and slices, resampled, differ
        // (turned letters are read smoothly into the picture, where drawn directly they show
        // stair steps).
        EXPECT_LT(mean, 0.5) << "turned " << turn << ", most " << most;
    }
}

// A turning wheel should cost one picture at the start and none while it turns. The frames are
// also compared with whole ones, so the saving may not change a pixel.
TEST_F(CachedLayerTest, ATurningFrameDrawsThePictureAgainAndNotItsParts) {
    std::string error;
    auto whole = SdlRenderer::CreateHeadless(540, 960, error);
    ASSERT_TRUE(whole) << error;
    Turn(10.0f);
    renderer->RenderIfChanged(world);
    // The first frame makes the picture, the one time it is needed until a part changes.
    EXPECT_EQ(renderer->Stats().layersRasterized, 1);
    int frame = 0;
    for (const float turn : {11.5f, 40.0f, 95.0f, 130.0f, 200.0f}) {
        Turn(turn);
        ASSERT_TRUE(renderer->RenderIfChanged(world));
        const RenderStats stats = renderer->Stats();
        EXPECT_EQ(stats.layersRasterized, 0) << "turned " << turn;
        // The ground under the disc is drawn while the turning frames settle on one rectangle
        // (the first takes in the whole frame's bounds), then put back: the picture alone is drawn.
        if (++frame > 2) {
            EXPECT_EQ(stats.drawnObjects, 1) << "turned " << turn;
        }
        EXPECT_LE(stats.drawnObjects, 2) << "the ground under the disc and the picture";
        whole->Render(world);
        auto want = whole->ReadPixels(error);
        auto got = renderer->ReadPixels(error);
        ASSERT_TRUE(want && got) << error;
        EXPECT_TRUE(want->rgba == got->rgba) << "turned " << turn << ": the same as a whole frame";
        // A round picture redraws about the disc's square (400 pixels and its rims), not the
        // larger one (566) its turned corners would sweep.
        EXPECT_LE(stats.paintedPixels, 420LL * 420LL) << "turned " << turn;
    }
    // A part that changes makes the picture again, once.
    slices[1]->color = kPink;
    ASSERT_TRUE(renderer->RenderIfChanged(world));
    EXPECT_EQ(renderer->Stats().layersRasterized, 1);
    Turn(100.0f);
    renderer->RenderIfChanged(world);
    EXPECT_EQ(renderer->Stats().layersRasterized, 0);
}

TEST_F(RendererTest, AFadingLayerShowsNoOverlapOfItsPartsAndAtFullOpacityDrawsThemAsTheyAre) {
    Fill(Box(nullptr, {0, 0}, {1, 1}, "Ground"), kBlack);
    GameObject* icon = Box(nullptr, {0.2f, 0.3f}, {0.8f, 0.7f}, "Icon");
    auto* group = icon->AddComponent<OpacityGroup>();
    // The two parts overlap from about 475 to 605 units across. The point at x 300 thus has one
    // part under it and the point at 540 has both.
    Fill(Box(icon, {0.0f, 0.0f}, {0.6f, 1.0f}), kPink);
    Fill(Box(icon, {0.4f, 0.0f}, {1.0f, 1.0f}), kPink);
    const Pixels plain = Draw();
    icon->AddComponent<CachedLayer>()->whileFading = true;
    const Pixels same = Draw();
    // Exact equality: at full opacity the layer must not send the parts through a picture, which
    // could change their pixels.
    EXPECT_EQ(plain.rgba, same.rgba);

    group->alpha = 0.5f;
    const Pixels faded = Draw();
    const Rgb alone = AtCanvas(faded, 300, 960), both = AtCanvas(faded, 540, 960);
    // Half of the red of 242 over black. Were the parts faded one by one, the overlap would reach
    // three quarters, about 181, and show as a brighter band.
    EXPECT_NEAR(alone.r, 121, 2);
    EXPECT_NEAR(both.r, alone.r, 1);
    EXPECT_NEAR(both.g, alone.g, 1);
    EXPECT_NEAR(both.b, alone.b, 1);
}

TEST(RendererCreateTest, SeveralRenderersLiveTogetherAndBadSizesFail) {
    std::string error;
    auto a = Renderer::CreateHeadless(54, 96, error);
    auto b = Renderer::CreateHeadless(54, 96, error);
    ASSERT_TRUE(a && b) << error;
    // Destroyed while the other is still in use. What the two share must last until the second one
    // is gone as well.
    a.reset();
    // The second one still has its fonts after the first is gone.
    Resources::SetRoot(QD_TEST_ASSETS);
    World w;
    GameObject* o = w.CreateObject("Label");
    o->AddComponent<LayoutRect>()->Stretch();
    o->AddComponent<TextLabel>()->text = "ok";
    b->Render(w);
    EXPECT_GT(b->Stats().textsRasterized, 0);
    // A width of zero has to give no renderer and a message saying why.
    EXPECT_FALSE(Renderer::CreateHeadless(0, 10, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace qd
