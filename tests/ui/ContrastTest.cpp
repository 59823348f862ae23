// Every label the scenes and templates author stands out from what is drawn behind it by at least
// 4.5:1 (the WCAG AA ratio for text). What is behind a label is worked out as the renderer draws:
// the images of its own object and its parents, and of the siblings drawn before them, that cover
// the label's centre, blended in draw order over the dark blue of the screens.
//
// Colours that code sets at run time (the answer buttons' marked states, the stage panel) are not
// scene data and are not judged here.
//
// The avatars' shirts reach the bottom of their round frames, which sit on the light grey panels:
// a shirt stands out from that grey by at least 3:1 (the ratio for shapes), or the portrait has no
// bottom edge.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Affine.h"
#include "engine/render/Png.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/TextLabel.h"
#include "support/WorldTest.h"
#include "ui/Palette.h"

namespace qd {
namespace {

constexpr float kMinimum = 4.5f;

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(const Color& c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
float Contrast(const Color& a, const Color& b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
Color Over(const Color& top, const Color& below) {
    float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1.0f};
}

/// An image that may lie behind a label, with its canvas bounds.
struct Behind {
    const Image* image;
    float x0, y0, x1, y1;
};

class ContrastTest : public WorldTest {
protected:
    static Affine Place(const GameObject& o, const Affine& toCanvas, Vec2 parentSize, Vec2& size) {
        size = parentSize;
        const auto* rect = o.GetComponent<LayoutRect>();
        if (!rect) return toCanvas;
        size = rect->SizeIn(parentSize);
        return toCanvas * rect->ToParent(parentSize);
    }
    static Behind Bounds(const Image* image, const Affine& m, Vec2 size) {
        Vec2 corners[4] = {m.Apply({0, 0}), m.Apply({size.x, 0}), m.Apply({0, size.y}), m.Apply(size)};
        Behind b{image, corners[0].x, corners[0].y, corners[0].x, corners[0].y};
        for (const Vec2& c : corners) {
            b.x0 = std::min(b.x0, c.x);
            b.x1 = std::max(b.x1, c.x);
            b.y0 = std::min(b.y0, c.y);
            b.y1 = std::max(b.y1, c.y);
        }
        return b;
    }
    static bool Fills(const Image* image) {
        return image && image->shape != ImageShape::RING && image->shape != ImageShape::SPRITE;
    }

    void Walk(const GameObject& o, const std::string& path, const Affine& toCanvas, Vec2 parentSize,
              std::vector<Behind> behind) {
        Vec2 size;
        Affine m = Place(o, toCanvas, parentSize, size);
        const Image* image = o.GetComponent<Image>();
        if (Fills(image)) behind.push_back(Bounds(image, m, size));
        if (const auto* label = o.GetComponent<TextLabel>()) Judge(*label, path, Bounds(nullptr, m, size), behind);
        std::vector<Behind> before = behind;
        o.ForEachChild([&](GameObject& child) {
            Walk(child, path + "/" + child.Name(), m, size, before);
            // A sibling's own image is drawn before the siblings after it (its children are
            // judged along their own path).
            Vec2 childSize;
            Affine cm = Place(child, m, size, childSize);
            const Image* childImage = child.GetComponent<Image>();
            if (child.ActiveSelf() && Fills(childImage)) before.push_back(Bounds(childImage, cm, childSize));
        });
    }

    void Judge(const TextLabel& label, const std::string& path, const Behind& box, const std::vector<Behind>& behind) {
        float cx = (box.x0 + box.x1) * 0.5f, cy = (box.y0 + box.y1) * 0.5f;
        Color ground = Palette::DARK_BLUE;
        for (const Behind& b : behind) {
            if (cx >= b.x0 && cx <= b.x1 && cy >= b.y0 && cy <= b.y1) ground = Over(b.image->color, ground);
        }
        float ratio = Contrast(Over(label.color, ground), ground);
        if (ratio < kMinimum) {
            failures.push_back(path + ": " + std::to_string(ratio).substr(0, 4) + ":1 (text " + ToString(label.color) +
                               " on " + ToString(ground) + ")");
        }
    }
    static std::string ToString(const Color& c) {
        auto byte = [](float v) { return std::to_string(static_cast<int>(std::lround(v * 255))); };
        return byte(c.r) + "," + byte(c.g) + "," + byte(c.b);
    }

    void JudgeWorld() {
        for (GameObject* root : world.Roots())
            Walk(*root, "/" + root->Name(), Affine{}, {kCanvasWidth, kCanvasHeight}, {});
    }

    std::vector<std::string> failures;
};

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

TEST_F(ContrastTest, EveryLabelOfTheMainSceneStandsOutFromWhatIsBehindIt) {
    std::string error;
    ASSERT_TRUE(SceneLoader::LoadScene(world, "scenes/main", error)) << error;
    JudgeWorld();
    EXPECT_TRUE(failures.empty()) << Lines(failures);
}

TEST_F(ContrastTest, EveryLabelOfEveryTemplateStandsOutFromWhatIsBehindIt) {
    // Made in a world with the main scene, where their controllers find what they look for.
    std::string error;
    ASSERT_TRUE(SceneLoader::LoadScene(world, "scenes/main", error)) << error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QD_TEST_ASSETS) / "templates")) {
        if (entry.path().extension() != ".json") continue;
        std::string path = "templates/" + entry.path().stem().string();
        GameObject* root = SceneLoader::Instantiate(world, path, nullptr, error);
        ASSERT_TRUE(root) << path << ": " << error;
        Walk(*root, path + ":/" + root->Name(), Affine{}, {kCanvasWidth, kCanvasHeight}, {});
    }
    EXPECT_TRUE(failures.empty()) << Lines(failures);
}

TEST_F(ContrastTest, EveryAvatarsShirtStandsOutFromTheGreyPanelsItsFrameSitsOn) {
    int seen = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(QD_TEST_ASSETS) / "sprites" / "avatars")) {
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::string error;
        auto pixels = Png::LoadFile(entry.path(), error);
        ASSERT_TRUE(pixels) << error;
        // The middle of the frame's bottom, a little inside the anti-aliased rim: the shirt.
        const int x = pixels->width / 2, y = pixels->height * 31 / 32;
        const std::uint8_t* px = &pixels->rgba[static_cast<std::size_t>((y * pixels->width + x) * 4)];
        ASSERT_EQ(px[3], 255);
        const Color shirt = Color::FromRGBA8(px[0], px[1], px[2], 255);
        EXPECT_GE(Contrast(shirt, Palette::WHITE_GRAY), 3.0f) << ToString(shirt);
        ++seen;
    }
    EXPECT_GE(seen, 7) << "the six avatars and the default one";
}

TEST_F(ContrastTest, TheMeasureAgreesWithKnownRatios) {
    EXPECT_NEAR(Contrast(Palette::WHITE, Color{0, 0, 0, 1}), 21.0f, 0.01f);
    EXPECT_NEAR(Contrast(Palette::WHITE, Palette::LIGHT_BLUE), 2.6f, 0.05f);  // what the buttons had
    EXPECT_GE(Contrast(Palette::WHITE, Palette::DEEP_PINK), kMinimum);
    EXPECT_GE(Contrast(Palette::WHITE, Palette::DEEP_BLUE), kMinimum);
}

}  // namespace
}  // namespace qd
