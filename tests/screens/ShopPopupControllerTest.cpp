// The shop popup from its template: the list starts at its top at the first opening, and later
// openings keep where the player left it. Its list ships empty of offers.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "engine/services/AudioDevice.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/ScrollView.h"
#include "hearts/BuyHeart.h"
#include "screens/ShopPopupController.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

class ShopPopupTest : public WorldTest {
protected:
    void SetUp() override {
        GameObject* menu = world.CreateObject("Main Canvas");
        menu->AddComponent<LayoutRect>()->Stretch();
        std::string error;
        GameObject* object = SceneLoader::Instantiate(world, "templates/ShopPopup", menu, error);
        ASSERT_NE(object, nullptr) << error;
        popup = object->GetComponent<ShopPopupController>();
        scroll = popup->scrollRect.Get();
        ASSERT_NE(scroll, nullptr);
    }

    ShopPopupController* popup = nullptr;
    ScrollView* scroll = nullptr;
};

TEST_F(ShopPopupTest, ListsFiveHeartOffersAtRisingPricesAndFallingCostPerHeart) {
    ASSERT_EQ(scroll->content->Owner().ChildCount(), 5u);
    int lastAmount = 0;
    double lastPerHeart = 1e9;
    for (std::size_t i = 0; i < 5; ++i) {
        auto* offer = scroll->content->Owner().Child(i)->GetComponent<BuyHeart>();
        ASSERT_NE(offer, nullptr) << i;
        EXPECT_GT(offer->heartamount, lastAmount);
        const double perHeart = static_cast<double>(offer->heartprice) / offer->heartamount;
        EXPECT_LE(perHeart, lastPerHeart) << "a bigger pack never costs more per heart";
        lastAmount = offer->heartamount;
        lastPerHeart = perHeart;
    }
}

TEST_F(ShopPopupTest, FirstOpeningShowsTheTopAndLaterOnesKeepThePlace) {
    // A list long enough to scroll, left scrolled down before the popup was ever shown.
    scroll->content->sizeDelta.y = 4000.0f;
    scroll->content->anchoredPosition.y = 900.0f;
    popup->Show();
    Frames(1);
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 1.0f);

    Frames(25);
    scroll->ScrollBy(600.0f);
    const float left = scroll->NormalizedPosition();
    ASSERT_LT(left, 1.0f);
    popup->Hide(true);
    Step(0.5);
    ASSERT_FALSE(popup->Owner().ActiveSelf());
    popup->Show();
    Step(0.5);
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), left);
}

}  // namespace
}  // namespace qd
