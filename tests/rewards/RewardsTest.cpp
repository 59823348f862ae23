// Coins and the lucky spin: the coin display, the coin reward panel's showing and doubling, the
// spin panel's wait, prizes and free spin, and a spin whose process is killed at any moment,
// which is paid exactly once at the next start.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ads/AdsTestScene.h"
#include "content/Constants.h"
#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/services/Localization.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/WallClock.h"
#include "rewards/DailyBonus.h"
#include "rewards/curreny.h"
#include "rewards/givemoney.h"
#include "rewards/luckyspin.h"
#include "support/ChildProcess.h"
#include "ui/PopupController.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using adstest::AdsTest;

// Coin payouts and the lucky spin are checked through the preference store, where balance, wait
// and pending prize live, and through the labels that show them. Most tests build a panel in the
// ads test world, step simulated time and read both sides. A spin saves its prize when the wheel
// starts, pays it when the wheel stops and then clears it, so a prize still in the save at the
// next start is owed. The last test proves this with a real process that is killed while spinning.
TEST_F(AdsTest, TheCoinDisplayShowsTheSavedBalanceFromTheNextFrame) {
    GameObject* object = world.CreateObject("Coins");
    auto* label = object->AddComponent<TextLabel>();
    auto* display = object->AddComponent<curreny>();
    display->currenytext = label;
    // The label is set on the component before this first frame, which is when the empty save
    // appears as "0".
    Seconds(1.0 / 60.0);
    EXPECT_EQ(label->text, "0");
    Prefs::SetInt(PrefKeys::QUIZ_CASH, 75);
    Seconds(1.0 / 60.0);
    EXPECT_EQ(label->text, "75");
}

TEST_F(AdsTest, EachShowingOfTheCoinPanelPaysTenAndAsksForAnInterstitialAndTheVideoDoublesIt) {
    Start({});
    GameObject* panel = world.CreateObject("Coin Panel");
    // Inactive before the component is added, so that adding it does not count as a showing and
    // pay.
    panel->SetActive(false);
    GameObject* button = world.CreateObject("Watch", panel);
    auto* message = world.CreateObject("Message", panel)->AddComponent<TextLabel>();
    auto* badge = world.CreateObject("Badge", panel)->AddComponent<TextLabel>();
    auto* coins = panel->AddComponent<givemoney>();
    coins->doublectest = message;
    coins->amountText = badge;
    coins->watchvideobtn = button;
    // Connects payout 0 of the ads to GiveReward, so finishing a video leads to the second ten
    // coins.
    BindPayout(0, *panel, "givemoney", "GiveReward");
    // Each activation pays ten, so three showings give 30 with no video watched.
    for (int showing = 1; showing <= 3; ++showing) {
        panel->SetActive(true);
        Seconds(0.1);
        EXPECT_EQ(Showing(), "Alpha") << "showing " << showing;
        Seconds(3.0);
        overlay->Close();
        Seconds(1.5);  // the next interstitial loads
        panel->SetActive(false);
    }
    EXPECT_EQ(Prefs::GetInt(PrefKeys::QUIZ_CASH), 30) << "whether or not a video is watched";

    panel->SetActive(true);
    EXPECT_EQ(badge->text, "10");
    EXPECT_EQ(message->text, Localization::Text(static_cast<int>(WordIDs::won10)));
    Seconds(3.1);
    overlay->Close();
    coins->WatchVideo();
    Seconds(0.1);
    ASSERT_TRUE(overlay->IsShowing());
    WatchToTheEnd();
    // The 30 from before, ten for this showing and ten more for the video.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::QUIZ_CASH), 50) << "20 more than before that showing";
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_EQ(message->text, Localization::Text(static_cast<int>(WordIDs::won20))) << "from the word tables";
    EXPECT_EQ(badge->text, "20") << "the badge shows what was paid";
}

// Each case sets a saved day and a clock, asks whether the bonus is due and, if so, marks it
// shown. The saved day moves forward when the bonus is due and otherwise stays, so turning the
// clock back and then forward again earns nothing.
TEST(DailyBonusDayTest, OnlyALaterLocalDayIsNewAndAClockSetBackKeepsTheSavedDay) {
    ProcessState state;
    Prefs::Install(PreferenceStore::OpenInMemory());
    // Noon UTC: the same local day in every time zone within twelve hours of UTC.
    constexpr std::int64_t kJan2 = 1767355200;  // 2026-01-02 12:00 UTC
    constexpr std::int64_t kDay = 86400;
    struct Case {
        const char* saved;
        std::int64_t clock;
        bool due;
        const char* savedAfter;
    };
    // The cases cover the same day, the next day, a clock one day and 400 days back, a change of
    // year, a full year ahead, and a saved text that is no date, which counts as due.
    for (const Case& c :
         {Case{"2026-01-02", kJan2, false, "2026-01-02"}, Case{"2026-01-02", kJan2 + kDay, true, "2026-01-03"},
          Case{"2026-01-02", kJan2 - kDay, false, "2026-01-02"},
          Case{"2026-01-02", kJan2 - 400 * kDay, false, "2026-01-02"}, Case{"2025-12-31", kJan2, true, "2026-01-02"},
          Case{"2026-01-02", kJan2 + 365 * kDay, true, "2027-01-02"}, Case{"yesterday", kJan2, true, "2026-01-02"}}) {
        Prefs::SetString(PrefKeys::LAST_BONUS_DAY, c.saved);
        WallClock::Set(c.clock);
        const bool due = DailyBonus::IsDue();
        EXPECT_EQ(due, c.due) << c.saved << " on " << WallClock::Today();
        if (due) DailyBonus::MarkShown();  // as the menu does when it opens the bonus
        EXPECT_EQ(Prefs::GetString(PrefKeys::LAST_BONUS_DAY), c.savedAfter) << c.saved << " on " << c.clock;
    }
    // A failed EXPECT does not leave the loop, so the real clock comes back even when a case
    // fails.
    WallClock::UseSystem();
}

TEST(LuckySpinTimeTest, ShowsWholeMinutesAndSecondsWithTwoDigits) {
    struct Case {
        float seconds;
        const char* shown;
    };
    // Fractions are cut off, not rounded: 1799.4 becomes 1799 = 29 * 60 + 59. Negative times show
    // as zero.
    for (const Case& c : {Case{1800.0f, "30:00"}, Case{1799.4f, "29:59"}, Case{61.0f, "01:01"}, Case{0.0f, "00:00"},
                          Case{-3.0f, "00:00"}}) {
        EXPECT_EQ(luckyspin::FormatTime(c.seconds), c.shown) << c.seconds;
    }
    std::string label;
    int amount = 0;
    WheelPiece piece;
    piece.label = "UC";
    piece.amount = 50;
    // A prize is saved as its amount, a space and its label, so this piece becomes "50 UC" and
    // must come back unchanged.
    EXPECT_TRUE(luckyspin::DecodePrize(luckyspin::EncodePrize(piece), label, amount));
    EXPECT_EQ(label, "UC");
    EXPECT_EQ(amount, 50);
    // Each text breaks that form: empty, no amount, nothing before the space, letters stuck to the
    // number, or a word where the number belongs.
    for (const char* bad : {"", "UC", " 5", "5x heart", "x 5"})
        EXPECT_FALSE(luckyspin::DecodePrize(bad, label, amount)) << bad;
}

/// The spin panel from its template, with one piece, a heart counter and the facade's world.
class LuckySpinTest : public AdsTest {
protected:
    // Takes the wheel's pieces as JSON text, one or several parted by commas, and splices them
    // into the template's overrides. An empty override path means the template's root object.
    void Load(const std::string& piece) {
        Start({});
        std::string error;
        const std::string scene = R"({"objects": [
            {"name": "Counter", "template": "templates/HeartCounter"},
            {"name": "Spin", "template": "templates/LuckySpinPopup", "overrides": [
                {"path": "", "component": "luckyspin", "fields": {"heartCounter": "/Counter"}},
                {"path": "Wheel", "component": "PrizeWheel", "fields": {"pieces": [)" +
                                  piece + "]}}]}]}";
        ASSERT_TRUE(SceneLoader::LoadSceneText(world, scene, "spin.json", error)) << error;
        spin = world.Find("/Spin")->GetComponent<luckyspin>();
        // The panel is opened through its popup controller, since the wait runs only while it is
        // open.
        world.Find("/Spin")->GetComponent<PopupController>()->Show();
    }
    bool SpinShown() { return spin->spinbtn->Owner().ActiveSelf(); }
    static std::string Ready() { return Localization::Text(static_cast<int>(WordIDs::spinready)); }
    bool WatchShown() { return spin->watchvideobtn->Owner().ActiveSelf(); }
    // Owned by the world and set by Load, which each test has to call first.
    luckyspin* spin = nullptr;
};

// Follows one spin from ready, through saving, turning and paying, to waiting and the free spin
// that ends the wait.
TEST_F(LuckySpinTest, AHeartPiecePaysAtTheStopAndTheWaitCountsOnlyWhileOpen) {
    Load(R"({"label": "heart", "amount": 2})");
    Seconds(0.1);
    EXPECT_EQ(spin->spintime->text, Ready()) << "a spin is ready, not a wait of 00:00";
    EXPECT_TRUE(SpinShown()) << "as authored before the first spin";
    EXPECT_FALSE(WatchShown());
    Informations::SetHeartAmount(3);
    spin->spinthewheel();
    // Saved before the wheel has turned at all, so that closing the game mid-turn cannot lose or
    // change the prize.
    EXPECT_EQ(Prefs::GetString(PrefKeys::SPIN_PRIZE), "2 heart") << "saved when the wheel starts";
    // The panel may have no exit button; if it has one, it is hidden while the wheel turns.
    EXPECT_FALSE(spin->exitbtn ? spin->exitbtn->ActiveSelf() : false);
    Seconds(0.5);
    EXPECT_EQ(spin->spintime->text, "29:59");
    EXPECT_FALSE(SpinShown());
    EXPECT_EQ(Informations::HeartAmount(), 3);
    // About 4.1 s after the start the wheel has stopped, and the two hearts take the count from 3
    // to 5.
    Seconds(3.6);
    EXPECT_EQ(Informations::HeartAmount(), 5);
    EXPECT_EQ(world.Find("/Counter/Amount")->GetComponent<TextLabel>()->text, "5") << "the counter's number at once";
    EXPECT_EQ(Prefs::GetString(PrefKeys::SPIN_PRIZE), "");
    EXPECT_TRUE(WatchShown());

    // Around 1800 - 4.1 = 1795.9 s are left here, far enough from a whole second that the one
    // frame after reopening does not change the text.
    const std::string left = spin->spintime->text;
    spin->Owner().SetActive(false);
    Seconds(600);
    spin->Owner().SetActive(true);
    Seconds(1.0 / 60.0);
    EXPECT_EQ(spin->spintime->text, left) << "the wait does not run while the panel is closed";
    EXPECT_TRUE(WatchShown());
    EXPECT_FALSE(SpinShown());

    // Ends the wait at once and brings the spin button back, usable, in place of the video button.
    spin->givefreespin();
    Seconds(1.0 / 60.0);
    EXPECT_EQ(spin->spintime->text, Ready());
    EXPECT_TRUE(SpinShown());
    EXPECT_TRUE(spin->spinbtn->interactable);
    EXPECT_FALSE(WatchShown());
}

TEST_F(LuckySpinTest, CoinPiecesPayCoinsOtherLabelsNothingAndTheWaitEndsAtZero) {
    // Both pieces are alike, so the result does not depend on which one wins.
    Load(R"({"label": "UC", "amount": 50, "weight": 1}, {"label": "UC", "amount": 50, "weight": 1})");
    spin->spinthewheel();
    Seconds(4.2);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::QUIZ_CASH), 50);
    // Written while the panel is open, which cuts the half hour short: the panel carries on from
    // the saved value and must stop at 0 after half of the next second.
    Prefs::SetFloat(PrefKeys::SPIN_TIME, 0.5f);
    Seconds(1.0);
    EXPECT_EQ(Prefs::GetFloat(PrefKeys::SPIN_TIME), 0.0f) << "never below 0";
    EXPECT_EQ(spin->spintime->text, Ready());
    EXPECT_TRUE(SpinShown());
}

TEST_F(LuckySpinTest, TheFreeSpinIsTheVideosPayout) {
    // A piece that pays nothing, so that the video's effect is seen alone.
    Load(R"({"label": "none", "amount": 0})");
    // Payout 2 is bound to givefreespin, so the wait ends through the ad's payout and not through
    // a direct call.
    BindPayout(2, spin->Owner(), "luckyspin", "givefreespin");
    spin->spinthewheel();
    Seconds(4.2);
    EXPECT_TRUE(WatchShown());
    spin->Watchad();
    Seconds(0.1);
    ASSERT_TRUE(overlay->IsShowing());
    WatchToTheEnd();
    EXPECT_EQ(Prefs::GetFloat(PrefKeys::SPIN_TIME), 0.0f);
    EXPECT_TRUE(SpinShown());
    EXPECT_EQ(Prefs::GetInt(PrefKeys::REWARD), 0);
}

TEST_F(LuckySpinTest, TheWaitReachesTheSaveWhenItsShownSecondChangesAndWholeWhenThePanelCloses) {
    Load(R"({"label": "none", "amount": 0})");
    // Together with the next line this puts the panel into its wait without a spin.
    Prefs::SetInt(PrefKeys::FIRST_TIME_SPIN, 1);
    Prefs::SetFloat(PrefKeys::SPIN_TIME, 100.5f);
    std::set<float> saved;
    // Three seconds take the wait from 100.5 to 97.5. The shown second changes at three points, so
    // with the first value about four distinct values reach the save, under the bound of five.
    for (int frame = 0; frame < 180; ++frame) {
        Seconds(1.0 / 60.0);
        saved.insert(Prefs::GetFloat(PrefKeys::SPIN_TIME));
        ASSERT_EQ(luckyspin::FormatTime(Prefs::GetFloat(PrefKeys::SPIN_TIME)), spin->spintime->text)
            << "a kill at frame " << frame << " restarts on the second shown";
    }
    EXPECT_LE(saved.size(), 5u) << "a write a second, not one a frame";
    Seconds(0.5);
    spin->Owner().SetActive(false);
    // The extra half second brings 97.5 down to 97.0. Closing must write this exact value, not the
    // last one saved at a change of second.
    EXPECT_NEAR(Prefs::GetFloat(PrefKeys::SPIN_TIME), 97.0f, 0.05f) << "closing saves the wait as it stands";
}

TEST_F(LuckySpinTest, ADamagedSavedWaitReadsWithinItsRange) {
    Load(R"({"label": "none", "amount": 0})");
    struct Case {
        float saved;
        std::string shown;
    };
    // Values beyond the half hour read as 30:00 and those at or below zero as ready. The huge ones
    // matter because a float that large does not fit an integer, and converting it would be
    // undefined.
    for (const Case& c : {Case{1e30f, "30:00"}, Case{3.4e38f, "30:00"}, Case{1799.4f, "29:59"}, Case{-5.0f, Ready()},
                          Case{0.0f, Ready()}}) {
        // Closed before the value is written, because closing saves the running wait and would
        // overwrite it. Reopening then has to read it, with no frame stepped in between.
        spin->Owner().SetActive(false);
        Prefs::SetInt(PrefKeys::FIRST_TIME_SPIN, 1);
        Prefs::SetFloat(PrefKeys::SPIN_TIME, c.saved);
        spin->Owner().SetActive(true);
        EXPECT_EQ(spin->spintime->text, c.shown) << c.saved;
        EXPECT_EQ(spin->waitCaption->ActiveSelf(), c.shown != Ready()) << c.saved;
    }
}

// Checks that three things agree: the prize in the save, the piece the wheel picks and the coins
// paid. Even rounds let the wheel stop, odd ones start the panel again mid-turn.
TEST_F(LuckySpinTest, TheSavedPieceIsTheWinnerWhetherTheSpinEndsOrIsCutShort) {
    // Eight pieces of distinct coin amounts, so the coins paid name the piece.
    std::string pieces;
    // The amounts are 1, 2, 4 up to 128.
    for (int i = 0; i < 8; ++i)
        pieces += std::string(i ? ", " : "") + R"({"label": "UC", "amount": )" + std::to_string(1 << i) + "}";
    Load(pieces);
    PrizeWheel* wheel = spin->prizeWheel.Get();
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        // A fixed seed per round gives varied winners that are the same on each run.
        Random::Seed(static_cast<std::uint32_t>(round) * 7919u + 1u);
        // Clears the wait left by the previous round, so that the next spin can start.
        spin->givefreespin();
        Seconds(1.0 / 60.0);
        const int coins = Informations::Coins();
        spin->spinthewheel();
        std::string label;
        int saved = 0;
        ASSERT_TRUE(luckyspin::DecodePrize(Prefs::GetString(PrefKeys::SPIN_PRIZE), label, saved));
        if (round % 2 == 0) {
            Seconds(4.2);
            EXPECT_EQ(saved, wheel->pieces[static_cast<std::size_t>(wheel->PieceAtPointer())].amount)
                << "the piece under the pointer when the wheel stops";
            EXPECT_EQ(Informations::Coins(), coins + saved);
            continue;
        }
        // Cut short: the game ends mid-turn; the next start pays the saved piece.
        const int winner = wheel->pieces[static_cast<std::size_t>(wheel->WinnerIndex())].amount;
        Seconds(1.0);
        std::string error;
        // Loading a second copy of the panel stands for the restart: it finds the pending prize
        // and pays it as it starts.
        ASSERT_TRUE(SceneLoader::LoadSceneText(
            world, R"({"objects": [{"name": "Next Start", "template": "templates/LuckySpinPopup"}]})", "next.json",
            error))
            << error;
        EXPECT_EQ(saved, winner);
        EXPECT_EQ(Informations::Coins(), coins + winner) << "paid once, at the next start";
        world.Destroy(world.Find("/Next Start"));
        // With the second above, this makes 4.5 s, past the old wheel's stop. The prize is already
        // gone from the save, so that stop must add nothing.
        Seconds(3.5);
        EXPECT_EQ(Informations::Coins(), coins + winner) << "and not again when the old wheel stops";
    }
}

TEST_F(AdsTest, RunWheelLogsWhereAWheelStopsUntilSomethingElseTakesTheHandler) {
    std::string error;
    ASSERT_TRUE(SceneLoader::LoadSceneText(world, R"({"objects": [{"name": "Wheel", "components": [
        {"type": "PrizeWheel", "duration": 1, "pieces": [{"label": "UC", "amount": 7}]},
        {"type": "RunWheel", "pkw": "."}]}]})",
                                           "runwheel.json", error))
        << error;
    auto* wheel = world.Find("/Wheel")->GetComponent<PrizeWheel>();
    LogCapture log;
    Seconds(1.0 / 60.0);  // its start step sets the handler
    wheel->Spin();
    Seconds(1.2);
    // The log line joins its parts with no space between them, hence "UCWheel" and "Amount7".
    EXPECT_TRUE(log.HasError("Wheel Label UCWheel Amount7"));
    log.Clear();
    // The handler serves one spin, so a second one has nothing left to call.
    wheel->Spin();
    Seconds(1.2);
    EXPECT_FALSE(log.HasError("Wheel Label")) << "the wheel emptied the handler after its spin";
}

// The child: spins a wheel of one "UC 1" piece again and again (the free spin after each), and
// reports each spin once spinthewheel has returned.
[[noreturn]] void SpinUntilKilled(const fs::path& file, int reportFd) {
    Log::SetEchoInfo(false);
    Prefs::Install(PreferenceStore::Open(file));
    World world;
    std::string error;
    const std::string scene = R"({"objects": [{"name": "Spin", "template": "templates/LuckySpinPopup", "overrides": [
        {"path": "Wheel", "component": "PrizeWheel", "fields": {"pieces": [{"label": "UC", "amount": 1}]}}]}]})";
    if (!SceneLoader::LoadSceneText(world, scene, "spin.json", error)) _exit(2);
    auto* spin = world.Find("/Spin")->GetComponent<luckyspin>();
    world.Find("/Spin")->GetComponent<PopupController>()->Show();
    // Bounds the child's life in real time, in case the parent fails before killing it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
        spin->givefreespin();
        spin->spinthewheel();
        const char started = 1;
        // Sent after spinthewheel has returned, so each byte stands for a prize that is already in
        // the save.
        if (write(reportFd, &started, 1) != 1) _exit(3);
        // 260 frames are about 4.3 simulated seconds, enough for the wheel to stop and pay before
        // the next spin. They run as fast as the machine allows, so many spins fit into a short
        // real time.
        for (int i = 0; i < 260; ++i) world.Tick(1.0 / 60.0);
    }
    _exit(4);
}

// Each spin is worth one coin, so the balance counts the spins paid and can be compared with the
// spins reported. Six rounds share one save file, each going on from the balance the last one
// left.
TEST(LuckySpinKillTest, ASpinCutShortByAKillIsPaidOnceAtTheNextStart) {
    ProcessState state;
    std::string pattern = (fs::path(testing::TempDir()) / "qd-spin-kill-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so afterwards pattern names the new folder.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path file = fs::path(pattern) / "prefs.sqlite3";
    // A fixed seed repeats the same delays, though where the kill lands still depends on the
    // machine's speed.
    std::mt19937 random(7);
    int started = 0;
    for (int round = 0; round < 6; ++round) {
        // The child's game needs the save to itself.
        Prefs::Install(PreferenceStore::OpenInMemory());
        ChildProcess child([&](int reportFd) { SpinUntilKilled(file, reportFd); });
        ASSERT_TRUE(child.Started());
        char report = 0;
        ASSERT_TRUE(child.Read(report)) << "the child never spun";
        ++started;
        // The delay is real time, so the kill can fall while the wheel turns, as it pays or
        // between two spins.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 400)(random)));
        child.Kill();
        // Every spin reported before the kill, and perhaps one more started just before it.
        while (child.Read(report)) ++started;
        child.CloseReports();

        // The first start pays what the kill left pending; the second must find nothing more to
        // pay.
        for (int restart = 0; restart < 2; ++restart) {
            // The last start holds the save's lock: it goes first, as a quitting game does.
            Prefs::Install(PreferenceStore::OpenInMemory());
            Prefs::Install(PreferenceStore::Open(file));
            World world;
            std::string error;
            ASSERT_TRUE(SceneLoader::LoadSceneText(
                world, R"({"objects": [{"name": "Spin", "template": "templates/LuckySpinPopup"}]})", "spin.json",
                error))
                << error;
            const int coins = Prefs::GetInt(PrefKeys::QUIZ_CASH);
            EXPECT_EQ(Prefs::GetString(PrefKeys::SPIN_PRIZE), "") << "round " << round;
            // With 12 spins reported, 12 or 13 coins are right, 13 when one more spin was saved
            // but not yet reported. Eleven would mean a lost prize and 14 one paid twice.
            EXPECT_GE(coins, started) << "round " << round << ": a prize was lost";
            EXPECT_LE(coins, started + 1) << "round " << round << ": a prize was paid twice";
            started = coins;  // a spin started unreported in this round is now counted
        }
    }
    fs::remove_all(pattern);
}

}  // namespace
}  // namespace qd
