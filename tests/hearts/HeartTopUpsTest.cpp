// The heart top-ups: the coin exchange of a heart offer, the wrong-answer offer's one payout per
// showing, and the top-up panel that writes the hearts at once and then counts them up.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ads/AdsTestScene.h"
#include "content/Constants.h"
#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/services/PreferenceStore.h"
#include "hearts/AddHeartPanelController.h"
#include "hearts/BuyHeart.h"
#include "hearts/HeartsNotice.h"
#include "hearts/incorrectanswer.h"

namespace qd {
namespace {

using adstest::AdsTest;

// Sets up an offer of 5 hearts for 50 coins, with a plain object as the panel for too few coins
// and a small notice built from scene text.
class BuyHeartTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        noCoins = world.CreateObject("No Coins");
        noCoins->SetActive(false);
        offer = world.CreateObject("Offer")->AddComponent<BuyHeart>();
        offer->heartprice = 50;
        offer->heartamount = 5;
        offer->nocoinpanel = noCoins;
        std::string error;
        ASSERT_TRUE(SceneLoader::LoadSceneText(world, R"({"objects": [{"name": "Notice", "components": [
            {"type": "OpacityGroup"}, {"type": "Element"}, {"type": "HeartsNotice", "label": "Label"}],
            "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]})",
                                               "notice.json", error))
            << error;
        offer->notice = world.Find("/Notice")->GetComponent<HeartsNotice>();
    }
    // Both parts matter: a notice that is switched off may still hold its last text.
    bool NoticeSays(const std::string& text) {
        return world.Find("/Notice")->ActiveSelf() && offer->notice->label->text == text;
    }
    GameObject* noCoins = nullptr;
    BuyHeart* offer = nullptr;
};

TEST_F(BuyHeartTest, ExchangesCoinsForHeartsOrShowsThePanelWhenShort) {
    struct Case {
        int balance;
        int hearts;  // -1: nothing saved
        int balanceAfter, heartsAfter;
        bool panel;
    };
    // 50 coins pay the price exactly and leave 0. 40 are too few, so nothing changes but the
    // panel. With no hearts saved the count starts from 3, so 3 + 5 = 8, and 120 - 50 leaves 70
    // coins.
    for (const Case& c : {Case{50, 0, 0, 5, false}, Case{40, 2, 40, 2, true}, Case{120, -1, 70, 8, false}}) {
        // A fresh store for each case; otherwise the row with nothing saved would find the hearts
        // of the row before.
        Prefs::Install(PreferenceStore::OpenInMemory());
        noCoins->SetActive(false);
        Prefs::SetInt(PrefKeys::QUIZ_CASH, c.balance);
        if (c.hearts >= 0) Informations::SetHeartAmount(c.hearts);
        offer->BuySomeHeart();
        EXPECT_EQ(Prefs::GetInt(PrefKeys::QUIZ_CASH), c.balanceAfter) << c.balance;
        EXPECT_EQ(Informations::HeartAmount(), c.heartsAfter) << c.balance;
        EXPECT_EQ(noCoins->ActiveSelf(), c.panel) << c.balance;
    }
    offer->CloseNoCoinPanel();
    EXPECT_FALSE(noCoins->ActiveSelf());
}

TEST_F(BuyHeartTest, HeartsPastTheCapAreNotSoldAndCoinsStayWithinTheirs) {
    Prefs::SetInt(PrefKeys::QUIZ_CASH, 500);
    // Only two of the five would fit. The sale is refused whole rather than cut down to two.
    Informations::SetHeartAmount(Informations::kMaxHearts - 2);  // the offer gives 5
    offer->BuySomeHeart();
    EXPECT_EQ(Informations::Coins(), 500) << "no coins for hearts the save cannot hold";
    EXPECT_EQ(Informations::HeartAmount(), Informations::kMaxHearts - 2);
    Seconds(0.5);
    EXPECT_TRUE(NoticeSays(BuyHeart::HeartLimitText())) << "a refusal says why on screen";
    Seconds(3.0);
    EXPECT_FALSE(world.Find("/Notice")->ActiveSelf()) << "for a moment";

    // Both calls return the new balance. Added plainly, 500 and the largest 32-bit value would
    // overflow; the result stops at the cap, and the largest negative change stops at 0.
    EXPECT_EQ(Informations::AddCoins(std::numeric_limits<std::int32_t>::max()), Informations::kMaxCoins);
    EXPECT_EQ(Informations::AddCoins(std::numeric_limits<std::int32_t>::min()), 0);
    EXPECT_EQ(Informations::AddHearts(std::numeric_limits<std::int32_t>::max()), Informations::kMaxHearts);
    // Written past AddCoins, straight into the store, so the limit has to hold on reading too.
    Prefs::SetInt(PrefKeys::QUIZ_CASH, std::numeric_limits<std::int32_t>::max());  // edited by hand
    EXPECT_EQ(Informations::Coins(), Informations::kMaxCoins);
}

TEST_F(BuyHeartTest, AnOfferWithoutAPriceGivesNothing) {
    offer->heartprice = 0;
    Prefs::SetInt(PrefKeys::QUIZ_CASH, 10);
    offer->BuySomeHeart();
    // Nothing was saved in this test, so 3 is the starting amount and not a result of the offer.
    EXPECT_EQ(Informations::HeartAmount(), 3);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::QUIZ_CASH), 10);
}

TEST_F(AdsTest, TheWrongAnswerOfferAsksForAnInterstitialThenPaysOneHeartPerShowing) {
    Start({});
    auto* offer = world.Find("/Kind 1")->GetComponent<incorrectanswer>();
    Button* watch = offer->watchad.Get();
    Informations::SetHeartAmount(0);
    int paid = 0;
    // The callback given to Open counts payouts. It must run once for a watched video, not for the
    // interstitial.
    offer->Open([&] { ++paid; });
    Seconds(0.1);
    EXPECT_EQ(Showing(), "Alpha") << "an interstitial first";
    EXPECT_TRUE(watch->interactable);
    Seconds(3.0);
    overlay->Close();
    Seconds(0.1);

    // The video starts only on this call, and the heart is paid after it has been watched to the
    // end.
    offer->Watchincad();
    Seconds(0.1);
    ASSERT_TRUE(overlay->IsShowing());
    WatchToTheEnd();
    EXPECT_EQ(Informations::HeartAmount(), 1);
    EXPECT_EQ(paid, 1);
    // The button stays off after the payout, which keeps one showing from paying twice. The next
    // Open turns it on again.
    EXPECT_FALSE(watch->interactable);
    EXPECT_FALSE(offer->Owner().ActiveSelf()) << "its work done, the offer closes";

    // Open takes an empty payout callback.
    offer->Open(nullptr);
    Seconds(0.1);
    EXPECT_TRUE(watch->interactable) << "a new showing takes presses again";
    EXPECT_EQ(Showing(), "Alpha");

    // Closed unpaid, it says so once; a second Open while open keeps the first one's callbacks.
    int closed = 0;
    overlay->Close();
    offer->Close();
    offer->Open(nullptr, [&] { ++closed; });
    // Adding 10 tells the two callbacks apart: if the second Open replaced the first the count
    // would be 10, and if both ran, 11.
    offer->Open(nullptr, [&] { closed += 10; });
    Seconds(0.1);
    overlay->Close();
    Seconds(3.0);
    overlay->Close();
    offer->Close();
    EXPECT_EQ(closed, 1);
}

// Loads the top-up panel from its template. `shown` is the number on the heart counter inside the
// panel, not a label of the panel's own.
class TopUpTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        std::string error;
        ASSERT_TRUE(SceneLoader::LoadSceneText(
            world, R"({"objects": [{"name": "Top-up", "template": "templates/HeartTopUpPanel"}]})", "topup.json",
            error))
            << error;
        panel = world.Find("/Top-up")->GetComponent<AddHeartPanelController>();
        shown = panel->heart->heartText.Get();
    }
    AddHeartPanelController* panel = nullptr;
    TextLabel* shown = nullptr;
};

TEST_F(TopUpTest, ShowsTheSavedHeartsAtOnceSaysWhenTheyAreFullAndCallsBackAtThreeSeconds) {
    EXPECT_FALSE(panel->Owner().ActiveSelf()) << "hidden after creation";
    struct Case {
        int hearts, add, after;
        WordIDs title;
    };
    // The title goes by whether any heart was added. At the cap, adding 1 changes nothing and says
    // full; one below it, adding 4 still gives one heart, so it says added.
    for (const Case& c : {Case{2, 3, 5, WordIDs::heartsadded},
                          Case{Informations::kMaxHearts, 1, Informations::kMaxHearts, WordIDs::heartsfull},
                          Case{Informations::kMaxHearts - 1, 4, Informations::kMaxHearts, WordIDs::heartsadded}}) {
        Informations::SetHeartAmount(c.hearts);
        int calls = 0;
        panel->Show();
        // The callback holds a reference to this turn's `calls`, so it has to run before the turn
        // ends.
        panel->AddHeart(c.add, [&] { ++calls; });
        EXPECT_EQ(Informations::HeartAmount(), c.after) << "a kill now keeps every heart";
        // One frame lets the counter pick up the saved amount.
        Seconds(1.0 / 60.0);
        EXPECT_EQ(shown->text, std::to_string(c.after)) << "the new count under the title at once";
        EXPECT_EQ(panel->title->wordId, static_cast<int>(c.title)) << c.hearts << " + " << c.add;
        // With the frame above, about 2.92 s have passed, just short of the three seconds. The
        // next 0.1 s crosses them, and 2.1 s more goes past 5 s.
        Seconds(2.9);
        EXPECT_EQ(calls, 0);
        Seconds(0.1);
        EXPECT_EQ(calls, 1);
        Seconds(2.1);
        EXPECT_FALSE(panel->Owner().ActiveSelf()) << "faded out by 5 s";
    }
}

TEST_F(TopUpTest, TheHeartOffersVideoPaysOneHeartThroughThePanel) {
    Informations::SetHeartAmount(0);
    // No Show comes first: PayHearts has to bring up the hidden panel by itself.
    panel->PayHearts(1);
    EXPECT_TRUE(panel->Owner().ActiveSelf());
    EXPECT_EQ(Informations::HeartAmount(), 1);
    Seconds(1.0 / 60.0);
    EXPECT_EQ(shown->text, "1");
}

}  // namespace
}  // namespace qd
