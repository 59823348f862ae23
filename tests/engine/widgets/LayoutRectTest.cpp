// Layout rectangles on the 1080 x 1920 canvas: anchors, offsets, pivot, scale and rotation.

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/widgets/LayoutRect.h"

namespace qd {
namespace {

// Builds small trees of LayoutRect objects and compares their canvas bounds with rectangles worked
// out by hand. Positions are lower-left corners with y growing upwards, and a thousandth of a unit
// is allowed for float rounding. The second test also asks Contains about single points, so that
// drawing and pressing agree after a turn or a squeeze.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3);
    EXPECT_NEAR(r.y, y, 1e-3);
    EXPECT_NEAR(r.w, w, 1e-3);
    EXPECT_NEAR(r.h, h, 1e-3);
}

class LayoutRectTest : public testing::Test {
protected:
    // Without a parent the object is laid out against the whole canvas.
    LayoutRect& Make(const char* name, GameObject* parent = nullptr) {
        return *world.CreateObject(name, parent)->AddComponent<LayoutRect>();
    }
    World world;
};

TEST_F(LayoutRectTest, AnchorsOffsetsAndPivotPlaceTheRectangle) {
    LayoutRect& screen = Make("Screen");
    screen.Stretch();
    ExpectRect(LayoutRect::CanvasBounds(screen.Owner()), 0, 0, 1080, 1920);

    // The popup geometry: zero offsets, anchors alone place it.
    LayoutRect& popup = Make("Popup", &screen.Owner());
    popup.Stretch();
    popup.anchorMin = {0, 0};
    popup.anchorMax = {1, 0.95f};
    // The top anchor gives 0.95 * 1920 = 1824.
    ExpectRect(LayoutRect::CanvasBounds(popup.Owner()), 0, 0, 1080, 1824);
    popup.anchorMin = {0, -0.98f};
    popup.anchorMax = {1, 0};
    // Anchors may lie outside 0 to 1: -0.98 * 1920 = -1881.6 puts the popup wholly below the
    // screen, its top edge at 0.
    ExpectRect(LayoutRect::CanvasBounds(popup.Owner()), 0, -1881.6f, 1080, 1881.6f);

    // A fixed-size box anchored to the top-right corner, pivot at its own top-right.
    LayoutRect& badge = Make("Badge", &screen.Owner());
    badge.anchorMin = badge.anchorMax = {1, 1};
    badge.pivot = {1, 1};
    badge.sizeDelta = {200, 100};
    badge.anchoredPosition = {-20, -30};
    // The pivot lands at (1080 - 20, 1920 - 30) = (1060, 1890). Being the top-right corner, it
    // leaves the lower-left at (860, 1790).
    ExpectRect(LayoutRect::CanvasBounds(badge.Owner()), 860, 1790, 200, 100);

    // An object without a layout rectangle fills its parent.
    GameObject* plain = world.CreateObject("Plain", &badge.Owner());
    ExpectRect(LayoutRect::CanvasBounds(*plain), 860, 1790, 200, 100);
}

TEST_F(LayoutRectTest, ScaleAndRotationTurnAboutThePivotAndHitTestingFollows) {
    LayoutRect& card = Make("Card");
    card.anchorMin = card.anchorMax = {0.5f, 0.5f};
    card.sizeDelta = {400, 200};
    ExpectRect(LayoutRect::CanvasBounds(card.Owner()), 340, 860, 400, 200);

    card.rotation = 90;
    // Width and height swap about the centre (540, 960), so the corner is (540 - 100, 960 - 200).
    ExpectRect(LayoutRect::CanvasBounds(card.Owner()), 440, 760, 200, 400);
    // 140 above the centre: within the turned half height of 200, beyond the unturned 100.
    EXPECT_TRUE(LayoutRect::Contains(card.Owner(), {540, 1100})) << "inside the turned card";
    EXPECT_FALSE(LayoutRect::Contains(card.Owner(), {700, 960})) << "where the card was before turning";

    card.rotation = 0;
    card.scale = {0.5f, 1};
    ExpectRect(LayoutRect::CanvasBounds(card.Owner()), 440, 860, 200, 200);
    LayoutRect& child = Make("Child", &card.Owner());
    child.Stretch();
    ExpectRect(LayoutRect::CanvasBounds(child.Owner()), 440, 860, 200, 200);  // scale carries down the tree

    card.scale = {0, 1};
    // The point is the pivot itself, which stays put at any scale, so only the zero width can rule
    // it out.
    EXPECT_FALSE(LayoutRect::Contains(card.Owner(), {540, 960})) << "a card squeezed to nothing takes no press";
}

}  // namespace
}  // namespace qd
