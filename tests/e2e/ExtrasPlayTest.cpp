// The additions to play, end to end through the driver on a four-stage table: the menu's
// progress, a heart that comes back with time, a first-try clear's coins and streak bonus on the
// stage clear, the 50:50 lifeline for its price, and a miss that ends the streak.

#include <gtest/gtest.h>

#include <string>

#include "support/GameHarness.h"
#include "support/TableAssets.h"

namespace qd {
namespace {

constexpr std::int64_t kExtrasDay = 1'767'268'800;  // 2026-01-01 12:00 UTC
const std::string kExtrasCard = "/Game Canvas/Game Panel/Quiz Card";
const std::string kExtrasArea = kExtrasCard + "/Quiz Panel/Quiz Area";

class ExtrasPlayTest : public GameHarness {
protected:
    Options GameOptions() override { return TestOptions(5, assets.root.string()); }
    void SetPref(const std::string& key, int value) {
        ASSERT_TRUE(Run({{"cmd", "setpref"}, {"key", key}, {"int", value}})["ok"]);
    }
    json Prefs() { return Run({{"cmd", "prefs"}})["prefs"]; }
    std::string Text(const std::string& path) { return Run({{"cmd", "get"}, {"path", path}}).value("text", ""); }
    void Clock(std::int64_t unix) { ASSERT_TRUE(Run({{"cmd", "clock"}, {"unix", unix}})["ok"]); }
    void WaitFor(const std::string& path) {
        for (int frame = 0; frame < 900 && !Shown(path); ++frame) Frames(1);
        ASSERT_TRUE(Shown(path)) << path;
    }

    TableAssets assets{"qd_extras_play", SmallQuizTable(4)};
};

TEST_F(ExtrasPlayTest, AFirstTryStreakPaysTheLifelineCostsAndAHeartComesBackWithTime) {
    Clock(kExtrasDay);
    SetPref("FirstTryStreak", 4);
    WaitFor("/Main Canvas/Level");  // after the menu's entrance
    Step(0.1);
    EXPECT_EQ(Text("/Main Canvas/Level/Caption"), "Stage 1 / 4") << "the count comes from the table";
    EXPECT_FALSE(Shown("/Main Canvas/Heart Counter/Wait/Time")) << "three hearts: none on its way";

    // Stage 1 (true/false, true) at the first try: the fifth in a row pays 3 coins and a bonus of 10.
    ClickWhenReady("/Main Canvas/Buttons/Play");
    WaitFor(kExtrasArea);
    EXPECT_FALSE(Shown(kExtrasArea + "/Lifeline")) << "no lifeline on a true/false quiz";
    ClickWhenReady(kExtrasArea + "/OX Buttons/O");
    ClickWhenReady(kExtrasCard + "/Next Panel/Correct Area/Next");
    WaitFor("/Game Canvas/Game Panel/Stage Clear/Reward");
    EXPECT_EQ(Text("/Game Canvas/Game Panel/Stage Clear/Reward"), "+3 coins · 5 in a row\nStreak bonus +10");
    json prefs = Prefs();
    EXPECT_EQ(prefs["QuizCash"], 13);
    EXPECT_EQ(prefs["BestStreak"], 5);
    EXPECT_EQ(prefs["CURRENT_HEART_AMOUNT"], 2);
    EXPECT_EQ(prefs["HeartDue"], kExtrasDay + 20 * 60 - 1'577'836'800) << "the heart spent starts the wait";
    // Saved at once; over the banner the coins fly from the reward line and the counter catches up.
    const std::string banner = "/Game Canvas/Game Panel/Stage Clear";
    EXPECT_EQ(Text(banner + "/Coins/Amount"), "0") << "the balance before the clear, while the coins fly";
    EXPECT_TRUE(Shown(banner + "/Payout Flight/Payout Coin"));
    Step(1.6);
    EXPECT_EQ(Text(banner + "/Coins/Amount"), "13");
    EXPECT_FALSE(Shown(banner + "/Payout Flight/Payout Coin")) << "every coin landed";

    // Stage 2 (four choices, the third right): the lifeline leaves the answer and one other.
    WaitFor(kExtrasArea + "/Lifeline");
    ClickWhenReady(kExtrasArea + "/Lifeline");
    EXPECT_EQ(Prefs()["QuizCash"], 8);
    EXPECT_FALSE(Shown(kExtrasArea + "/Lifeline"));
    std::string wrongLeft;
    int left = 0;
    for (int i = 1; i <= 4; ++i) {
        const std::string choice = kExtrasArea + "/Choice Buttons/Choice " + std::to_string(i);
        if (!Shown(choice)) continue;
        ++left;
        if (i != 3) wrongLeft = choice;
    }
    EXPECT_EQ(left, 2);
    EXPECT_TRUE(Shown(kExtrasArea + "/Choice Buttons/Choice 3"));
    ClickWhenReady(wrongLeft);  // a miss: the streak ends at once
    EXPECT_EQ(Prefs()["FirstTryStreak"], 0);
    EXPECT_EQ(Prefs()["BestStreak"], 5);

    // Twenty minutes on the wall clock later, the heart spent on stage 1 is back.
    Clock(kExtrasDay + 20 * 60);
    Step(0.5);
    EXPECT_EQ(Prefs()["CURRENT_HEART_AMOUNT"], 3);
    EXPECT_EQ(Prefs()["HeartDue"], 0);
}

}  // namespace
}  // namespace qd
