#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/render/SdlRenderer.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/ScrollView.h"
#include "screens/LevelGridLayout.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

/// A scroll view over a grid of 300 numbered cells, each a different shade, drawn headless.
class LevelGridLayoutTest : public WorldTest {
protected:
    static constexpr int kCells = 300;

    void SetUp() override {
        std::string error;
        renderer = SdlRenderer::CreateHeadless(108, 192, error);
        ASSERT_TRUE(renderer) << error;
        GameObject* view = world.CreateObject("Scroll");
        auto* viewRect = view->AddComponent<LayoutRect>();
        viewRect->sizeDelta = {1000, 1200};
        scroll = view->AddComponent<ScrollView>();
        content = world.CreateObject("Content", view);
        auto* contentRect = content->AddComponent<LayoutRect>();
        contentRect->anchorMin = {0, 1};
        contentRect->anchorMax = {1, 1};
        contentRect->pivot = {0.5f, 1};
        contentRect->sizeDelta = {0, 100 * 325};
        scroll->content = contentRect;
        grid = content->AddComponent<LevelGridLayout>();
        for (int i = 0; i < kCells; ++i) Cell(i);
        Frames(1);
    }

    GameObject* Cell(int i) {
        GameObject* cell = world.CreateObject("Cell", content);
        cell->AddComponent<LayoutRect>();
        cell->AddComponent<Image>()->color = Color::FromRGBA8(i % 256, (i * 7) % 256, 200);
        return cell;
    }

    Pixels Draw() {
        renderer->Render(world);
        std::string error;
        auto pixels = renderer->ReadPixels(error);
        EXPECT_TRUE(pixels) << error;
        return pixels ? *pixels : Pixels{};
    }

    /// The frame as a walk of every cell draws it: a child that came and went leaves the grid
    /// unable to tell until it arranges again, the cells all where they were.
    Pixels DrawEveryCell() {
        world.Destroy(world.CreateObject("Spare", content));
        Pixels all = Draw();
        Frames(1);
        return all;
    }

    std::unique_ptr<SdlRenderer> renderer;
    ScrollView* scroll = nullptr;
    GameObject* content = nullptr;
    LevelGridLayout* grid = nullptr;
};

TEST_F(LevelGridLayoutTest, TellsTheCellsOfABandAndNothingWhenItsArrangementIsStale) {
    const Vec2 size{1000, 100 * 325};
    struct Case {
        float bottom, top;
        std::size_t first, end;
    } cases[] = {
        {size.y - 300, size.y, 0, 12},                           // the first row and the margin below it
        {size.y - 325 * 50 - 300, size.y - 325 * 50, 141, 162},  // rows 47..53 around row 50
        {-5000, -1000, 300, 300},                                // far below the grid: nothing
        {size.y + 1000, size.y + 2000, 0, 0},                    // far above it: nothing
    };
    for (const Case& c : cases) {
        std::size_t first = 99, end = 99;
        ASSERT_TRUE(grid->ChildrenInBand(size, c.bottom, c.top, first, end)) << c.bottom;
        EXPECT_EQ(first, c.first) << c.bottom;
        EXPECT_EQ(end, c.end) << c.bottom;
    }
    // A cell swapped for another in one frame leaves the count as it was, not the order.
    world.Destroy(content->Child(0));
    Cell(kCells);
    std::size_t first = 0, end = 0;
    EXPECT_FALSE(grid->ChildrenInBand(size, 0, 100, first, end));
    Frames(1);
    EXPECT_TRUE(grid->ChildrenInBand(size, 0, 100, first, end));
    EXPECT_FLOAT_EQ(content->Child(kCells - 1)->GetComponent<LayoutRect>()->anchoredPosition.y, -99.0f * 325);
}

TEST_F(LevelGridLayoutTest, DrawsTheSameFrameAsAWalkOfEveryCellWhereverItIsScrolled) {
    for (float position : {1.0f, 0.73f, 0.5f, 0.0f}) {
        scroll->SetNormalizedPosition(position);
        const Pixels banded = Draw();
        const Pixels all = DrawEveryCell();
        EXPECT_EQ(banded.rgba, all.rgba) << "scrolled to " << position;
    }
}

}  // namespace
}  // namespace qd
