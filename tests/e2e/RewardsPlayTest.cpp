// The reward economy from launch, in process through the automation driver on the real scene:
// a player with no heart gets one by video, buys hearts with coins, is sent to the wheel when
// short of coins and spins it, continues after a wrong answer with a watched video, and finds the
// daily bonus once on a new day. Buttons are pressed as soon as a player could press them; every
// advert is watched to its end or closed as a player would.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/GameHarness.h"

namespace qd {
namespace {

using json = nlohmann::json;

const std::string kPlay = "/Main Canvas/Buttons/Play";
const std::string kShop = "/Main Canvas/Shop Popup";
const std::string kOverlay = "/Ad Overlay";
const std::string kMenuHearts = "/Main Canvas/Heart Counter/Amount";
const std::string kFace = "/Game Canvas/Game Panel/Quiz Card/Next Panel/Incorrect Area";
// Noon, so the local day is the same in every time zone within twelve hours of UTC.
constexpr long long kDayOne = 1767268800;  // 2026-01-01 12:00 UTC
constexpr long long kDay = 86400;

class RewardsPlayTest : public GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Run({{"cmd", "clock"}, {"unix", kDayOne}})["ok"]);
    }
    void TearDown() override {
        Run({{"cmd", "clock"}, {"system", true}});
        GameHarness::TearDown();
    }
    Options GameOptions() override { return TestOptions(5, assets.root.string()); }
    int Pref(const std::string& key, int absent) { return Run({{"cmd", "prefs"}})["prefs"].value(key, absent); }
    int Hearts() { return Pref("CURRENT_HEART_AMOUNT", 3); }
    int Coins() { return Pref("QuizCash", 0); }
    std::string Text(const std::string& path) { return Run({{"cmd", "get"}, {"path", path}}).value("text", "?"); }
    void SetPref(const std::string& key, int value) {
        ASSERT_TRUE(Run({{"cmd", "setpref"}, {"key", key}, {"int", value}})["ok"]);
    }
    int StepUntil(const std::function<bool()>& done, int limit = 1800) {
        for (int frame = 1; frame <= limit; ++frame) {
            Frames(1);
            if (done()) return frame;
        }
        return limit + 1;
    }
    /// Waits for the advert now on its way, watches it to its end and closes it.
    void WatchTheAdvert() {
        ASSERT_LT(StepUntil([&] { return Shown(kOverlay); }, 120), 120) << "no advert came";
        StepUntil([&] { return Run({{"cmd", "get"}, {"path", kOverlay + "/Seconds/Value"}})["text"] == "0"; }, 60 * 20);
        ClickWhenReady(kOverlay + "/Close", 10);
        StepUntil([&] { return !Shown(kOverlay); }, 10);
        EXPECT_FALSE(Shown(kOverlay));
    }
    /// Plays the stage wrong and quits it: the menu becomes usable again, as on any return.
    void BackFromAStage() {
        ClickWhenReady(kPlay);
        ClickWhenReady("/Game Canvas/Game Panel/Quiz Card/Quiz Panel/Quiz Area/OX Buttons/X");
        ClickWhenReady(kFace + "/Finish");
        ClickWhenReady("/Game Canvas/Game Panel/Confirm Popup/Box/Confirm");
    }
    /// Lets the menu become usable (and the networks load).
    void WaitForTheMenu() {
        ClickWhenReady("/Main Canvas/Buttons/Levels"), Run({{"cmd", "key"}, {"key", "escape"}}), Frames(30);
    }

    // One true/false stage whose right answer is O.
    TableAssets assets{"qd_rewards_play", SmallQuizTable(1)};
};

TEST_F(RewardsPlayTest, WithoutHeartsTheShopsVideoGivesOneAndPlayThenWorks) {
    SetPref("CURRENT_HEART_AMOUNT", 0);
    WaitForTheMenu();
    ClickWhenReady(kPlay);
    EXPECT_LT(StepUntil([&] { return Shown("/Main Canvas/Heart Hint"); }, 90), 90)
        << "after the shake, where hearts come from";

    ClickWhenReady("/Main Canvas/Buttons/Shop");
    ClickWhenReady(kShop + "/Scroll/Content/Offer 3/Video");
    WatchTheAdvert();
    EXPECT_EQ(Hearts(), 1);
    EXPECT_EQ(Pref("Reward", -1), 0);
    EXPECT_TRUE(Shown("/Main Canvas/Heart Top-up")) << "shown on the top-up panel";
    Frames(1);
    EXPECT_EQ(Text("/Main Canvas/Heart Top-up/Box/Heart/Amount"), "1") << "never \"Hearts added!\" over the old count";
    Step(2.0);  // the heart's flight to the counter above the shop, and its count-up
    EXPECT_EQ(Text(kMenuHearts), "1") << "the counter above the shop, with the shop still open";
    ClickWhenReady(kShop + "/Close");
    ClickWhenReady(kPlay);
    EXPECT_LT(StepUntil([&] { return Shown("/Game Canvas"); }, 300), 300);
    EXPECT_EQ(Hearts(), 0);
}

TEST_F(RewardsPlayTest, CoinsBuyHeartsAndWhenShortTheWheelIsOneStepAway) {
    SetPref("QuizCash", 100);
    WaitForTheMenu();
    ClickWhenReady("/Main Canvas/Buttons/Shop");
    EXPECT_EQ(Run({{"cmd", "get"}, {"path", kShop + "/Coins/Amount"}})["text"], "100");
    ClickWhenReady(kShop + "/Scroll/Content/Offer 6/Buy");
    EXPECT_EQ(Coins(), 45);
    EXPECT_EQ(Hearts(), 9);
    Step(2.0);  // the hearts' flight and the count-up
    EXPECT_EQ(Text(kMenuHearts), "9") << "the counter above the shop shows what was bought";
    ClickWhenReady(kShop + "/Scroll/Content/Offer 15/Buy");
    EXPECT_TRUE(Shown(kShop + "/No Coin Panel"));
    EXPECT_EQ(Coins(), 45);

    // Back closes the innermost panel first; a panel left open does not come back with the shop.
    EXPECT_TRUE(Run({{"cmd", "key"}, {"key", "escape"}})["handled"]);
    EXPECT_FALSE(Shown(kShop + "/No Coin Panel"));
    EXPECT_TRUE(Shown(kShop));
    ClickWhenReady(kShop + "/Scroll/Content/Offer 15/Buy");
    Run({{"cmd", "tap"}, {"x", 540}, {"y", 1900}});  // the dark panel above the shop closes it
    Frames(30);
    EXPECT_FALSE(Shown(kShop));
    ClickWhenReady("/Main Canvas/Buttons/Shop");
    EXPECT_FALSE(Shown(kShop + "/No Coin Panel")) << "the shop opens fresh";
    ClickWhenReady(kShop + "/Scroll/Content/Offer 15/Buy");

    ClickWhenReady(kShop + "/No Coin Panel/Box/Free Coins");
    Frames(30);
    EXPECT_TRUE(Shown("/Main Canvas/Lucky Spin Popup"));
    EXPECT_FALSE(Shown(kShop));
    EXPECT_TRUE(Shown("/Main Canvas/Dark Panel"));
    const int hearts = Hearts(), coins = Coins();
    ClickWhenReady("/Main Canvas/Lucky Spin Popup/Spin");
    EXPECT_FALSE(Shown("/Main Canvas/Lucky Spin Popup/Close")) << "no way out while the wheel turns";
    EXPECT_TRUE(Run({{"cmd", "key"}, {"key", "escape"}})["handled"]);
    Frames(30);
    EXPECT_TRUE(Shown("/Main Canvas/Lucky Spin Popup")) << "back waits for the wheel";
    const json top = Run({{"cmd", "tap"}, {"x", 540}, {"y", 1900}});
    EXPECT_EQ(top["hit"], "/Main Canvas/Dark Panel") << top.dump();
    Frames(30);
    EXPECT_TRUE(Shown("/Main Canvas/Lucky Spin Popup")) << "the dark panel waits for the wheel too";
    StepUntil([&] { return Shown("/Main Canvas/Lucky Spin Popup/Close"); }, 300);
    EXPECT_GE(Hearts() + Coins(), hearts + coins) << "a prize or the empty piece, never a loss";
    EXPECT_EQ(Run({{"cmd", "prefs"}})["prefs"].value("SpinPrize", "?"), "");
    EXPECT_TRUE(Shown("/Main Canvas/Lucky Spin Popup/Watch"));
    ClickWhenReady("/Main Canvas/Lucky Spin Popup/Close");
}

TEST_F(RewardsPlayTest, AfterAWrongAnswerWithoutHeartsAWatchedVideoLetsThePlayerContinue) {
    SetPref("CURRENT_HEART_AMOUNT", 1);
    ClickWhenReady(kPlay);
    ClickWhenReady("/Game Canvas/Game Panel/Quiz Card/Quiz Panel/Quiz Area/OX Buttons/X");
    StepUntil([&] { return Shown(kFace + "/Finish"); });
    ASSERT_TRUE(Shown(kFace + "/Continue After Ads"));
    ClickWhenReady(kFace + "/Continue After Ads");
    EXPECT_TRUE(Shown("/Game Canvas/Wrong Answer Offer"));
    WatchTheAdvert();  // the interstitial first
    EXPECT_TRUE(Run({{"cmd", "key"}, {"key", "escape"}})["handled"]);
    EXPECT_FALSE(Shown("/Game Canvas/Wrong Answer Offer")) << "back closes the offer";
    EXPECT_FALSE(Shown("/Game Canvas/Game Panel/Confirm Popup")) << "and only the offer";
    ClickWhenReady(kFace + "/Continue After Ads");
    WatchTheAdvert();
    ClickWhenReady("/Game Canvas/Wrong Answer Offer/Box/Watch");
    WatchTheAdvert();
    EXPECT_EQ(Hearts(), 1);
    EXPECT_FALSE(Shown("/Game Canvas/Wrong Answer Offer"));
    EXPECT_TRUE(Shown(kFace + "/Continue"));
    ClickWhenReady(kFace + "/Continue");
    EXPECT_LT(StepUntil([&] { return Hearts() == 0; }), 120);
    EXPECT_LT(StepUntil([&] { return Shown("/Game Canvas/Game Panel/Quiz Card/Quiz Panel"); }), 300)
        << "back to the quiz";
}

TEST_F(RewardsPlayTest, TheDailyBonusOpensOnceOnANewDayAndItsVideoDoublesIt) {
    WaitForTheMenu();
    EXPECT_FALSE(Shown("/Main Canvas/Daily Bonus Popup")) << "not on the first day of a fresh install";
    EXPECT_EQ(Coins(), 0);

    // The next day, the next time the menu becomes usable: back from a stage.
    Run({{"cmd", "clock"}, {"unix", kDayOne + kDay}});
    BackFromAStage();
    EXPECT_LT(StepUntil([&] { return Shown("/Main Canvas/Daily Bonus Popup"); }, 300), 300);
    EXPECT_EQ(Coins(), 10);
    WatchTheAdvert();  // its interstitial
    EXPECT_EQ(Run({{"cmd", "get"}, {"path", "/Main Canvas/Daily Bonus Popup/Message"}})["text"], "You won 10 coins!");
    ClickWhenReady("/Main Canvas/Daily Bonus Popup/Double");
    WatchTheAdvert();
    EXPECT_EQ(Coins(), 20);
    EXPECT_EQ(Text("/Main Canvas/Daily Bonus Popup/Message"), "You won 20 coins!");
    EXPECT_EQ(Text("/Main Canvas/Daily Bonus Popup/Coin/Amount"), "20") << "the badge shows what was paid";
    EXPECT_FALSE(Shown("/Main Canvas/Daily Bonus Popup/Double"));
    EXPECT_EQ(Run({{"cmd", "key"}, {"key", "escape"}})["handled"], true) << "closes like any popup";
    Frames(30);
    EXPECT_FALSE(Shown("/Main Canvas/Daily Bonus Popup"));

    // Once a day: another return the same day opens nothing.
    ClickWhenReady("/Main Canvas/Buttons/Levels");
    Run({{"cmd", "key"}, {"key", "escape"}});
    Frames(60);
    EXPECT_FALSE(Shown("/Main Canvas/Daily Bonus Popup"));
    EXPECT_EQ(Coins(), 20);

    // The clock set back a day (and forward again to the day paid) pays nothing and keeps the day.
    for (long long day : {kDayOne, kDayOne + kDay}) {
        Run({{"cmd", "clock"}, {"unix", day}});
        BackFromAStage();
        EXPECT_GT(StepUntil([&] { return Shown("/Main Canvas/Daily Bonus Popup"); }, 120), 120) << day;
        EXPECT_EQ(Coins(), 20) << day;
        EXPECT_EQ(Run({{"cmd", "prefs"}})["prefs"].value("LastBonusDay", "?"), "2026-01-02") << day;
    }
}

// Every payout is saved at the call, before its flight has shown any of it: a game closed
// mid-flight keeps it. The counter still shows the old amount a frame later (the icons are on
// their way) and the new one once they have landed.
TEST_F(RewardsPlayTest, EveryPayoutIsSavedAtOnceAndItsCounterCatchesUpAfterTheFlight) {
    struct Payout {
        const char* name;
        std::string path;
        const char* component;
        const char* method;
        std::optional<double> arg;
        const char* key;
        int paid;
        const char* counter;
        bool advert = false;  // an interstitial comes with it: closed as a player would
    };
    const std::string coins = "/Main Canvas/Coin Counter/Amount";
    const std::vector<Payout> payouts = {
        {"daily bonus",
         "/Main Canvas/Daily Bonus Popup",
         "PopupController",
         "Show",
         {},
         "QuizCash",
         10,
         coins.c_str(),
         true},
        {"coin video", "/Main Canvas/Daily Bonus Popup", "givemoney", "GiveReward", {}, "QuizCash", 10, coins.c_str()},
        {"heart purchase",
         kShop + "/Scroll/Content/Offer 6",
         "BuyHeart",
         "BuySomeHeart",
         {},
         "CURRENT_HEART_AMOUNT",
         6,
         kMenuHearts.c_str()},
        {"heart video", "/Main Canvas/Heart Top-up", "AddHeartPanelController", "PayHearts", 2.0,
         "CURRENT_HEART_AMOUNT", 2, kMenuHearts.c_str()},
    };
    SetPref("QuizCash", 100);
    SetPref("CURRENT_HEART_AMOUNT", 2);
    WaitForTheMenu();
    for (const Payout& p : payouts) {
        SCOPED_TRACE(p.name);
        const int before = Pref(p.key, -1);
        const std::string shown = Text(p.counter);
        json call = {{"cmd", "invoke"}, {"path", p.path}, {"component", p.component}, {"method", p.method}};
        if (p.arg) call["arg"] = *p.arg;
        ASSERT_TRUE(Run(call)["ok"]) << Run(call).dump();
        EXPECT_EQ(Pref(p.key, -1), before + p.paid) << "saved at the call";
        Frames(1);
        EXPECT_EQ(Text(p.counter), shown) << "the old amount while the icons fly";
        if (p.advert) WatchTheAdvert();
        Step(2.0);
        EXPECT_EQ(Text(p.counter), std::to_string(before + p.paid));
    }
}

}  // namespace
}  // namespace qd
