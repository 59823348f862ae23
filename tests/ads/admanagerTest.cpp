// The advertising facade over the two simulated networks: which network serves each request by
// the priority flags and what is ready, the "no video" notice, and payment only for a video
// watched to its end, once, with "Reward" cleared in the same step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsTestScene.h"
#include "content/Constants.h"
#include "content/Informations.h"

namespace qd::adstest {
namespace {

// Gives the four priority flags as JSON fields. The text starts with a comma because the scene
// appends it straight after the facade's payout list.
std::string Flags(bool firstInter, bool secondInter, bool firstRewarded, bool secondRewarded) {
    auto b = [](bool v) { return v ? std::string("true") : std::string("false"); };
    return ", \"FirstPriorityInter\": " + b(firstInter) + ", \"SecondPriorityInter\": " + b(secondInter) +
           ", \"FirstPriorityRewarded\": " + b(firstRewarded) + ", \"SecondPriorityRewarded\": " + b(secondRewarded);
}

// One row of a routing table. The first network shows as "Alpha" and the second as "Beta"; a fill
// of 1 gives a network something to show, and 0 leaves it empty.
struct Route {
    const char* name;
    std::string flags;
    float firstFill, secondFill;
    const char* shown;  // "" for nothing on screen
};

// GoogleTest finds this by argument lookup and prints the row's name; without it, a failure would
// print the struct as raw bytes.
void PrintTo(const Route& r, std::ostream* out) { *out << r.name; }

class RouteTest : public AdsTest, public testing::WithParamInterface<Route> {};

TEST_P(RouteTest, ARewardedVideoGoesToTheNetworkTheFlagsAndReadinessChoose) {
    const Route& r = GetParam();
    Start({r.flags, r.firstFill, r.secondFill});
    ads->ShowRewardedVideAdGeneric(2);
    // Six frames of 1/60 s, far less than the 10 s video, so whatever was chosen is still on
    // screen.
    Seconds(0.1);
    EXPECT_EQ(Showing(), r.shown);
    EXPECT_EQ(NoticeShown(), std::string(r.shown).empty()) << "the notice says when nothing could be shown";
    EXPECT_EQ(Prefs::GetInt(PrefKeys::REWARD), 2) << "the kind is saved whatever happens";
}

// A flag sets which network is asked first, and the other one stands in. With only the second
// rewarded flag on, fills 1 and 1 give "Beta", while 1 and 0 fall back to "Alpha". With neither
// flag, nothing shows although both are filled.
INSTANTIATE_TEST_SUITE_P(Rewarded, RouteTest,
                         testing::Values(Route{"SecondFirstWhenReady", Flags(true, false, false, true), 1, 1, "Beta"},
                                         Route{"FirstWhenSecondIsEmpty", Flags(true, false, false, true), 1, 0,
                                               "Alpha"},
                                         Route{"NoticeWhenBothAreEmpty", Flags(true, false, false, true), 0, 0, ""},
                                         Route{"FirstAloneWhenReady", Flags(true, false, true, false), 1, 1, "Alpha"},
                                         Route{"SecondWhenFirstIsEmpty", Flags(true, false, true, false), 0, 1, "Beta"},
                                         Route{"NoticeWithoutFlags", Flags(true, false, false, false), 1, 1, ""}),
                         [](const testing::TestParamInfo<Route>& p) { return std::string(p.param.name); });

// Needs its own fixture: GoogleTest runs a table against each TEST_P of its fixture, so sharing
// RouteTest would send these rows through the rewarded test too.
class InterRouteTest : public AdsTest, public testing::WithParamInterface<Route> {};

TEST_P(InterRouteTest, AnInterstitialGoesToTheNetworkTheFlagsAndReadinessChoose) {
    const Route& r = GetParam();
    Start({r.flags, r.firstFill, r.secondFill});
    ads->ShowGenericVideoAd();
    Seconds(0.1);
    EXPECT_EQ(Showing(), r.shown);
    EXPECT_FALSE(NoticeShown()) << "an interstitial the game asked for itself is no loss when missing";
}

// The second rewarded flag is on in each row, so the last one also shows that a rewarded flag
// alone does not let an interstitial through.
INSTANTIATE_TEST_SUITE_P(Interstitial, InterRouteTest,
                         testing::Values(Route{"FirstFirstWhenReady", Flags(true, false, false, true), 1, 1, "Alpha"},
                                         Route{"SecondWhenFirstIsEmpty", Flags(true, false, false, true), 0, 1, "Beta"},
                                         Route{"SecondAloneWhenReady", Flags(false, true, false, true), 1, 1, "Beta"},
                                         Route{"FirstWhenSecondIsEmpty", Flags(false, true, false, true), 1, 0,
                                               "Alpha"},
                                         Route{"NothingWithoutFlags", Flags(false, false, false, true), 1, 1, ""}),
                         [](const testing::TestParamInfo<Route>& p) { return std::string(p.param.name); });

class PayoutTest : public AdsTest, public testing::WithParamInterface<bool> {
protected:
    // true: the second network serves rewarded videos, false: the first.
    std::string FlagsFor() { return GetParam() ? Flags(true, false, false, true) : Flags(true, false, true, false); }
};

// Kind 3 is distinct from 0, the value left after payment, so the clearing can be seen.
TEST_P(PayoutTest, AWatchedVideoPaysItsKindOnceAndClearsTheKind) {
    Start({FlagsFor()});
    const int hearts = Informations::HeartAmount();
    ads->ShowRewardedVideAdGeneric(3);
    // The scene's videos last 10 s, so this stops just short of the end.
    Seconds(9.0);
    EXPECT_EQ(Paid(), "") << "nothing before the end";
    WatchToTheEnd();
    EXPECT_EQ(Paid(), "3");
    EXPECT_EQ(Informations::HeartAmount(), hearts + 1);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::REWARD), 0);
    // Longer than a whole video, so a late second payment would show up; it also gives the used
    // video its 1 s to load again.
    Seconds(20.0);
    EXPECT_EQ(Informations::HeartAmount(), hearts + 1) << "paid once";

    // The used video loads again, and the next one pays its own kind, even when a press for
    // another kind came while it showed.
    ads->ShowRewardedVideAdGeneric(1);
    Seconds(0.1);
    // Pressed while the video for kind 1 is on screen; it must not change what that video pays.
    ads->ShowRewardedVideAdGeneric(0);
    Seconds(0.1);
    ASSERT_TRUE(overlay->IsShowing());
    WatchToTheEnd();
    // Paid lists the switched-off watch buttons in kind order, not in payment order: 3 from the
    // first round and 1 from this one give "13". A payment for kind 0 would give "013".
    EXPECT_EQ(Paid(), "13");
}

TEST_P(PayoutTest, ALeftVideoPaysNothingAndKeepsTheKind) {
    Start({FlagsFor()});
    ads->ShowRewardedVideAdGeneric(2);
    // Between the scene's 3 s closing limit and the 10 s end: the video can be left but has not
    // been earned.
    Seconds(5.0);
    overlay->Close();
    overlay->Skip();
    Seconds(0.5);
    EXPECT_FALSE(overlay->IsShowing());
    EXPECT_EQ(Paid(), "");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::REWARD), 2);
    // Game time must run at normal speed again after a video is abandoned.
    EXPECT_EQ(world.Time().timeScale, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Networks, PayoutTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Second" : "First"; });

TEST_F(AdsTest, AnUndeterminedShowPaysNothing) {
    // The last value makes the second network's undetermined rate 1, and the flags send the
    // request to that network.
    Start({Flags(true, false, false, true), 1, 1, 1.0f});
    ads->ShowRewardedVideAdGeneric(0);
    Seconds(0.1);
    ASSERT_EQ(Showing(), "Beta");
    WatchToTheEnd();
    EXPECT_EQ(Paid(), "");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::REWARD), 0 + 0) << "kind 0 was asked for; it stays as it was";
}

TEST_F(AdsTest, ASecondFacadeGoesAndTheFirstStays) {
    Start({});
    GameObject* extra = world.CreateObject("More Ads");
    extra->AddComponent<admanager>();
    // The world steps before the lookup, so the extra object has frames in which to go.
    Seconds(0.1);
    EXPECT_EQ(world.Find("/More Ads"), nullptr);
    EXPECT_EQ(admanager::instance.Get(), ads);
}

}  // namespace
}  // namespace qd::adstest
