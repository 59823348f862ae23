// Run-time pictures: scaling down within a maximum (aspect kept, colours and alpha filtered
// sensibly), decoding under tighter limits, reading picked PNG and JPEG files shrunk as they are
// decoded, drawing a RawImage (plain and cut to a circle, the placeholder while it has none), labels
// that end a line that cannot fit in an ellipsis, and a text entry too long for its box scrolling
// inside it with the caret in view.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Jpeg.h"
#include "engine/render/PictureScale.h"
#include "engine/render/Png.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextCache.h"
#include "engine/scene/Resources.h"
#include "engine/services/KeyHandlers.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/RawImage.h"
#include "engine/widgets/TextEntry.h"
#include "engine/widgets/TextLabel.h"
#include "profile/PngFiles.h"

namespace qd {
namespace {

using namespace pngfiles;

// The longer side is brought down to the maximum and the other follows: 2000x1500 at 256 gives
// 1500 * 256 / 2000 = 192. A picture that already fits, such as 100x50, is not enlarged. For
// 5000x1 the short side would come to about 0.05, so it is held at 1; a side of 0 would leave no
// picture.
TEST(PictureScaleTest, FitsTheLongerSideAndKeepsTheShape) {
    struct Case {
        int w, h, max, wantW, wantH;
    };
    for (const Case c :
         {Case{2000, 1500, 256, 256, 192}, Case{1500, 2000, 256, 192, 256}, Case{256, 256, 256, 256, 256},
          Case{100, 50, 256, 100, 50}, Case{5000, 1, 256, 256, 1}, Case{1, 5000, 256, 1, 256}}) {
        int w = 0, h = 0;
        PictureScale::FitSize(c.w, c.h, c.max, w, h);
        EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
    }
}

TEST(PictureScaleTest, FilteringKeepsFlatColoursAndTransparentEdgesClean) {
    std::string error;
    auto scaled = PictureScale::FitWithin(Solid(1000, 500, 30, 200, 90), 100, error);
    ASSERT_TRUE(scaled) << error;
    EXPECT_EQ(scaled->width, 100);
    EXPECT_EQ(scaled->height, 50);
    for (std::size_t i = 0; i < scaled->rgba.size(); i += 4) {
        // Averaging equal pixels should give the same colour, so 2 leaves room for rounding only.
        // Alpha must be exact, or an opaque picture would turn slightly see-through.
        ASSERT_NEAR(scaled->rgba[i], 30, 2);
        ASSERT_NEAR(scaled->rgba[i + 1], 200, 2);
        ASSERT_EQ(scaled->rgba[i + 3], 255);
    }
    // Red on the left half, fully transparent green on the right: no green may bleed in.
    Pixels half = Solid(400, 400, 255, 0, 0);
    for (int y = 0; y < 400; ++y) {
        for (int x = 200; x < 400; ++x) {
            std::uint8_t* px = &half.rgba[static_cast<std::size_t>(y * 400 + x) * 4];
            px[0] = 0, px[1] = 255, px[3] = 0;
        }
    }
    // The colours meet at x = 200, which is x = 20 in the 40 pixel result. A filter that reaches
    // over that line has to weigh colour by alpha; a plain average would mix in green from pixels
    // nobody can see.
    auto edge = PictureScale::FitWithin(half, 40, error);
    ASSERT_TRUE(edge) << error;
    for (int x = 0; x < 40; ++x) {
        const std::uint8_t* px = &edge->rgba[static_cast<std::size_t>(20 * 40 + x) * 4];
        // Looks along the middle row only. Pixels with almost no alpha are passed over, since
        // their colour hardly shows.
        if (px[3] > 16) {
            EXPECT_LT(px[1], 16) << "green bled into x=" << x;
        }
    }
    // Two inputs that must fail: a maximum of 0, and a 4x4 picture without the 64 bytes its size
    // calls for.
    EXPECT_FALSE(PictureScale::FitWithin(Solid(4, 4, 0, 0, 0), 0, error));
    EXPECT_FALSE(PictureScale::FitWithin(Pixels{4, 4, {}}, 16, error));
}

/// A picture whose every pixel differs from its neighbours, for exact comparisons.
Pixels Ramp(int w, int h) {
    Pixels p = Solid(w, h, 0, 0, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            px[0] = static_cast<std::uint8_t>(x * 7), px[1] = static_cast<std::uint8_t>(y * 5);
            px[2] = static_cast<std::uint8_t>(x + y);
        }
    }
    return p;
}

TEST(PictureLoadTest, PngsAndJpegsOfAnySizeComeOutWithinTheMaximumInTheirColour) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int maxSide, wantW, wantH;
        int tolerance;  // JPEG is lossy
    };
    // The interlaced case checks rounding: 200 * 100 / 300 is 66.7, which must come out as 67. The
    // thin JPEG keeps a width of 1, as in the FitSize test.
    const Case cases[] = {
        {"a large PNG", Encode(Solid(2000, 1500, 200, 40, 90)), 256, 256, 192, 1},
        {"an interlaced PNG", EncodeInterlaced(Solid(300, 200, 200, 40, 90)), 100, 100, 67, 1},
        {"a phone-sized JPEG", EncodeJpeg(Solid(4000, 3000, 200, 40, 90)), 256, 256, 192, 4},
        {"a small JPEG", EncodeJpeg(Solid(100, 80, 200, 40, 90)), 256, 100, 80, 4},
        {"a thin JPEG", EncodeJpeg(Solid(1, 5000, 200, 40, 90)), 256, 1, 256, 4},
    };
    for (const Case& c : cases) {
        std::string error;
        // Starts as a failure on purpose, so the NONE expected below proves that a successful load
        // sets it.
        PictureScale::Failure failure = PictureScale::Failure::DAMAGED;
        auto pixels = PictureScale::LoadBytes(c.bytes, c.maxSide, {}, error, &failure);
        ASSERT_TRUE(pixels) << c.what << ": " << error;
        EXPECT_EQ(failure, PictureScale::Failure::NONE) << c.what;
        EXPECT_EQ(pixels->width, c.wantW) << c.what;
        EXPECT_EQ(pixels->height, c.wantH) << c.what;
        // The checks inside are ASSERTs, so a wrong picture stops at its first bad pixel and does
        // not report tens of thousands of them.
        for (std::size_t i = 0; i < pixels->rgba.size(); i += 4) {
            ASSERT_NEAR(pixels->rgba[i], 200, c.tolerance) << c.what << " at " << i / 4;
            ASSERT_NEAR(pixels->rgba[i + 1], 40, c.tolerance) << c.what << " at " << i / 4;
            ASSERT_NEAR(pixels->rgba[i + 2], 90, c.tolerance) << c.what << " at " << i / 4;
            ASSERT_EQ(pixels->rgba[i + 3], 255) << c.what << " at " << i / 4;
        }
    }
}

TEST(PictureLoadTest, PicturesThatFitComeOutPixelForPixel) {
    // Every pass of an interlaced PNG lands on its own pixels, in pictures that leave some passes empty.
    for (auto [w, h] : {std::pair{37, 23}, std::pair{3, 2}, std::pair{1, 1}, std::pair{9, 1}}) {
        // PNG interlacing spreads the pixels over seven passes, and small sizes leave some without
        // any. At 3x2 the second pass, which starts at column 4, and the third, which starts at
        // row 4, are empty; at 1x1 only the first has a pixel.
        const Pixels source = Ramp(w, h);
        for (const auto& bytes : {Encode(source), EncodeInterlaced(source)}) {
            std::string error;
            auto pixels = PictureScale::LoadBytes(bytes, 256, {}, error);
            ASSERT_TRUE(pixels) << w << "x" << h << ": " << error;
            EXPECT_EQ(pixels->rgba, source.rgba) << w << "x" << h;
        }
    }
}

TEST(PictureLoadTest, TheJpegDecoderShrinksWhileDecodingNoFurtherThanTheSizeKept) {
    const auto jpeg = EncodeJpeg(Solid(4000, 3000, 10, 20, 30), 50);
    struct Case {
        int keepSide, wantW, wantH;
    };
    // The decoder can halve the size up to three times, and takes the smallest result that still
    // covers the side asked for. For 256 that is 4000 / 8 = 500. For 1024 a quarter gives 1000,
    // just too small, so it must stay at 2000; going further would mean enlarging afterwards.
    for (const Case c : {Case{256, 500, 375}, Case{600, 1000, 750}, Case{1024, 2000, 1500}, Case{3000, 4000, 3000}}) {
        int w = 0, h = 0, rows = 0;
        std::string error;
        ASSERT_TRUE(Jpeg::ReadRows(
            jpeg.data(), jpeg.size(), c.keepSide, {},
            [&](int width, int height) {
                w = width, h = height;
                return true;
            },
            [&](int, const std::uint8_t*) { ++rows; }, error))
            << error;
        EXPECT_EQ(w, c.wantW) << c.keepSide;
        EXPECT_EQ(h, c.wantH) << c.keepSide;
        // The row callback must come once for each row of the reduced height, not of the 3000 in
        // the file.
        EXPECT_EQ(rows, c.wantH) << c.keepSide;
    }
}

TEST(PictureLoadTest, AFileThatCannotBeUsedSaysWhyInKind) {
    using Failure = PictureScale::Failure;
    const auto good = Encode(Solid(64, 64, 1, 2, 3));
    std::vector<std::uint8_t> brokenJpeg = EncodeJpeg(Solid(64, 64, 1, 2, 3));
    // Keeps the start that marks the bytes as a JPEG but cuts the header short, so the answer is
    // DAMAGED and not NOT_A_PICTURE.
    brokenJpeg.resize(20);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        PictureScale::Limits limits;
        Failure want;
    };
    // The limits are the longest side, then the number of pixels, and each is tested alone. 5000x1
    // has few pixels but is wider than 4096; 640x480 is well within the side limit, but its 307200
    // pixels exceed 1000.
    const Case cases[] = {
        {"text", {'h', 'e', 'l', 'l', 'o'}, {}, Failure::NOT_A_PICTURE},
        {"nothing", {}, {}, Failure::NOT_A_PICTURE},
        {"a damaged PNG", Corrupt(good), {}, Failure::DAMAGED},
        {"half a PNG", Truncated(good), {}, Failure::DAMAGED},
        {"a JPEG cut in its header", brokenJpeg, {}, Failure::DAMAGED},
        {"a PNG bomb's header", ClaimingHeader(100000, 100000), {}, Failure::TOO_LARGE},
        {"a PNG of too wide rows", ClaimingHeader(5000, 1), {4096, 1LL << 32}, Failure::TOO_LARGE},
        {"a JPEG beyond the pixels allowed", EncodeJpeg(Solid(640, 480, 1, 2, 3)), {1 << 24, 1000}, Failure::TOO_LARGE},
    };
    for (const Case& c : cases) {
        std::string error;
        Failure failure = Failure::NONE;
        EXPECT_FALSE(PictureScale::LoadBytes(c.bytes, 256, c.limits, error, &failure)) << c.what;
        EXPECT_EQ(failure, c.want) << c.what << ": " << error;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    Failure failure = Failure::NONE;
    // A file that cannot be opened has a kind of its own, apart from those that judge its content.
    EXPECT_FALSE(PictureScale::LoadFile("/nonexistent/picture.jpg", 256, error, &failure));
    EXPECT_EQ(failure, Failure::UNREADABLE);
}

TEST(PngLimitsTest, TighterLimitsRefuseFromTheHeaderAlone) {
    std::string error;
    PngLimits small{64, 64 * 64};
    EXPECT_TRUE(Png::Decode(Encode(Solid(64, 64, 0, 0, 0)), small, error)) << error;
    // 65x10 is only 650 pixels, far below the 4096 allowed, so it is the side limit of 64 that
    // refuses it.
    EXPECT_FALSE(Png::Decode(Encode(Solid(65, 10, 0, 0, 0)), small, error));
    EXPECT_NE(error.find("limit"), std::string::npos) << error;
    // A header claiming 4 GB of pixels over a handful of bytes is refused, not allocated.
    EXPECT_FALSE(Png::Decode(ClaimingHeader(60000, 60000), error));
    EXPECT_FALSE(Png::Decode(ClaimingHeader(60000, 60000), small, error));
    // Limits cannot be loosened past the decoder's own.
    EXPECT_FALSE(Png::Decode(ClaimingHeader(9000, 1), PngLimits{1 << 20, 1LL << 40}, error));
}

class PictureDrawTest : public testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(QD_TEST_ASSETS);
        std::string error;
        renderer = SdlRenderer::CreateHeadless(108, 192, error);
        ASSERT_TRUE(renderer) << error;
        GameObject* o = world.CreateObject("Picture");
        // The picture covers the whole 108x192 screen, so a pixel near the corner shows it as well
        // as one in the centre.
        o->AddComponent<LayoutRect>()->Stretch();
        image = o->AddComponent<RawImage>();
        image->shape = ImageShape::RECT;
        image->color = Color::FromRGBA8(0, 0, 255);
    }
    // Draws a new frame on each call, so changes made to the image since the last call are seen.
    // Returns red, green and blue, and drops alpha.
    std::array<int, 3> At(int x, int y) {
        renderer->Render(world);
        std::string error;
        auto p = renderer->ReadPixels(error);
        const std::uint8_t* px = &p->rgba[static_cast<std::size_t>((y * p->width + x) * 4)];
        return {px[0], px[1], px[2]};
    }

    World world;
    std::unique_ptr<SdlRenderer> renderer;
    RawImage* image = nullptr;
};

// (54, 96) is the centre of the screen and (1, 1) lies by a corner. A circle keeps the first and
// cuts away the second, which is how the test tells the two shapes apart.
TEST_F(PictureDrawTest, APictureReplacesThePlaceholderAndACircleCutsTheCorners) {
    EXPECT_EQ(At(54, 96), (std::array<int, 3>{0, 0, 255}));
    // The placeholder's colour does not tint the picture.
    image->SetPicture(std::make_shared<Pixels>(Solid(8, 8, 255, 0, 0)));
    EXPECT_EQ(At(54, 96), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(At(1, 1), (std::array<int, 3>{255, 0, 0}));
    image->circular = true;
    EXPECT_EQ(At(54, 96), (std::array<int, 3>{255, 0, 0}));
    EXPECT_NE(At(1, 1), (std::array<int, 3>{255, 0, 0}));
    // A new picture at a new address is drawn, not the cached one.
    image->SetPicture(std::make_shared<Pixels>(Solid(8, 8, 0, 255, 0)));
    EXPECT_EQ(At(54, 96), (std::array<int, 3>{0, 255, 0}));
    // Without a picture the placeholder's blue returns, so the last picture drawn must not linger.
    image->SetPicture(nullptr);
    EXPECT_EQ(At(54, 96), (std::array<int, 3>{0, 0, 255}));
}

TEST_F(PictureDrawTest, ALineThatCannotFitEndsInAnEllipsis) {
    GameObject* o = world.CreateObject("Name");
    auto* rect = o->AddComponent<LayoutRect>();
    rect->sizeDelta = {300, 80};
    auto* label = o->AddComponent<TextLabel>();
    label->wrap = false;
    label->richText = false;
    label->shrinkToFit = true;
    label->minSize = 40;
    label->maxSize = 60;
    label->ellipsis = true;
    label->text = "Çağrı Işıkçıoğlu Şahinbaşoğulları";
    TextCache cache(nullptr);
    TextLayout* layout = cache.Layout(*label, {300, 80}, 1.0f);
    ASSERT_TRUE(layout);
    ASSERT_FALSE(layout->pieces.empty());
    std::string shown;
    for (const TextPiece& p : layout->pieces) shown += p.text;
    EXPECT_LE(layout->right - layout->left, 300.5f);
    ASSERT_GE(shown.size(), 3u);
    // The ellipsis takes three bytes in UTF-8, so the last three bytes are compared, not one
    // character.
    EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
    EXPECT_EQ(shown.rfind("Ça", 0), 0u) << shown;
    EXPECT_EQ(label->text, "Çağrı Işıkçıoğlu Şahinbaşoğulları");  // the label keeps its text

    label->text = "Ali";
    // Same label and box with a new text: the cache must lay it out again and not hand back the
    // earlier result. A name that fits gets no ellipsis.
    layout = cache.Layout(*label, {300, 80}, 1.0f);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->pieces[0].text, "Ali");
}

TEST_F(PictureDrawTest, ALongEntryScrollsInItsBoxAndKeepsTheCaretInView) {
    // The profile's name field: 24 wide letters are more than its box holds even at the smallest size.
    GameObject* o = world.CreateObject("Field");
    auto* label = o->AddComponent<TextLabel>();
    label->wrap = false;
    label->richText = false;
    label->hAlign = HAlign::LEFT;
    label->shrinkToFit = true;
    label->minSize = 36;
    label->maxSize = 56;
    auto* entry = o->AddComponent<TextEntry>();
    entry->maxLength = 24;
    entry->Focus();
    entry->InsertText("WWWWWWWWWWWWWWWWWWWWWWWW");
    TextCache cache(nullptr);
    const Vec2 box{592, 110};
    // Lays the label out afresh and joins its pieces into the text on show, where the caret
    // appears as '|'. ASSERT macros return nothing and cannot be used in a lambda that returns a
    // string, hence the plain check for null.
    auto shown = [&] {
        TextLayout* layout = cache.Layout(*label, box, 1.0f);
        EXPECT_TRUE(layout);
        std::string text;
        if (!layout) return text;
        for (const TextPiece& p : layout->pieces) text += p.text;
        EXPECT_LE(layout->right - layout->left, box.x + 0.5f) << text;
        EXPECT_NE(text.find('|'), std::string::npos) << "the caret is in view: " << text;
        return text;
    };
    // What each step shows: the run from the text's start, or ending with `tail`.
    struct Step {
        const char* key;
        int presses;
        bool fromStart;
        const char* tail;
    };
    // The steps build on one another, as the caret stays where the last one left it. After "home",
    // three presses of "right" still fit in view, so the run does not move. After "end", three of
    // "left" put the caret before the last three letters, and the run still ends with the text.
    for (const Step& step : {Step{"", 0, false, "W|"}, Step{"home", 1, true, ""}, Step{"right", 3, true, ""},
                             Step{"end", 1, false, "W|"}, Step{"left", 3, false, "|WWW"}}) {
        SCOPED_TRACE(std::string(step.key) + " x" + std::to_string(step.presses));
        for (int i = 0; i < step.presses; ++i) ASSERT_TRUE(KeyHandlers::Dispatch(step.key));
        const std::string text = shown();
        ASSERT_LT(text.size(), label->text.size()) << "only a part fits";
        // The label's text holds the caret too, so a run shown from the start is a prefix of it,
        // caret included.
        EXPECT_EQ(label->text.rfind(text, 0) == 0, step.fromStart) << text;
        const std::string tail = step.tail;
        if (!step.fromStart) {
            EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << "the run moves no further than it must";
        }
    }
    // The caret has 21 letters before it and 3 after. Twenty presses leave one before it, so the
    // text is "W|WWW", short enough to show whole.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(KeyHandlers::Dispatch("backspace"));
    EXPECT_EQ(shown(), label->text) << "a text that fits again shows whole";
    entry->Blur();
    entry->SetText("WWWWWWWWWWWWWWWWWWWWWWWW");
    TextLayout* layout = cache.Layout(*label, box, 1.0f);
    ASSERT_TRUE(layout);
    EXPECT_LE(layout->right - layout->left, box.x + 0.5f) << "left alone, it shows its start within the box";
}

}  // namespace
}  // namespace qd
