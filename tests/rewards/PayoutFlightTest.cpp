// Payout flights from the templates the menu uses, in simulated time (one frame 1/60 s): icons
// fly from a badge to their counter and are destroyed there, and the counter holds the old
// amount, then counts up to the saved one.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "content/Constants.h"
#include "content/Informations.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/services/PreferenceStore.h"
#include "engine/widgets/LayoutRect.h"
#include "hearts/Heart.h"
#include "support/WorldTest.h"
#include "ui/PayoutFlight.h"

namespace qd {
namespace {

// Payouts are played in a small scene built from JSON, with the times below copied from its
// PayoutFlight fields; change both together. Each test saves the new amount, starts a flight from
// a badge and steps frames, watching two things: the icons, which are children of the flight
// object, and the numbers in the counters' labels. The saved amount is final from the start, so
// what is under test is how the display catches up with it.
constexpr float kFlight = 0.5f;
constexpr float kStagger = 0.1f;
constexpr float kCountUp = 0.8f;

// One payout and the icon count it should produce. The friend PrintTo is found by GoogleTest,
// which then names the case in messages instead of dumping its bytes.
struct FlightCase {
    friend void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    PayoutKind kind;
    int before;
    int after;
    int icons;  // at most the authored number, at most one per unit paid
};

// Holds the scene and plays payouts in it. The two pointers are set in SetUp and belong to the
// world.
class PayoutFlightTest : public WorldTest, public testing::WithParamInterface<FlightCase> {
protected:
    void SetUp() override {
        std::string error;
        // Counter paths such as "../Coins" are relative to the Flight object. Linear easing keeps
        // an icon's position proportional to time, which the distance checks rely on.
        const std::string scene = R"({"objects": [{"name": "Canvas", "children": [
            {"name": "Badge", "rect": {"pos": [0, -500], "size": [100, 100]}},
            {"name": "Hearts", "template": "templates/HeartCounter",
             "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pos": [180, -110], "size": [135, 64]}},
            {"name": "Coins", "template": "templates/CoinCounter",
             "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pos": [482, -110], "size": [185, 64]}},
            {"name": "Flight", "components": [{"type": "PayoutFlight",
                "coinCounter": "../Coins", "heartCounter": "../Hearts",
                "coinIcon": "templates/PayoutCoin", "heartIcon": "templates/PayoutHeart",
                "coinIcons": 6, "heartIcons": 3, "flightSeconds": 0.5, "staggerSeconds": 0.1,
                "ease": "Linear", "countUpSeconds": 0.8}]}]}]})";
        ASSERT_TRUE(SceneLoader::LoadSceneText(world, scene, "flight.json", error)) << error;
        flight = world.Find("/Canvas/Flight");
        badge = world.Find("/Canvas/Badge");
        world.Find("/Canvas/Hearts")->GetComponent<Heart>()->Show(0.0f);
    }
    static void Save(PayoutKind kind, int amount) {
        if (kind == PayoutKind::COINS) {
            Informations::SetCoins(amount);
        } else {
            Informations::SetHeartAmount(amount);
        }
    }
    /// Pays as a payout site does: the saved amount first, then the flight.
    void Pay(const FlightCase& c) {
        Save(c.kind, c.before);
        // Lets the counter show the old balance before the new one is saved.
        Frames(1);
        Save(c.kind, c.after);
        PayoutFlight::Play(c.kind, c.before, badge);
    }
    GameObject* Counter(PayoutKind kind) {
        return world.Find(kind == PayoutKind::COINS ? "/Canvas/Coins" : "/Canvas/Hearts");
    }
    // Reads the label the player sees, not the saved amount. The text must start with a number, or
    // stoi throws.
    int Shown(PayoutKind kind) {
        return std::stoi(world.Find(kind == PayoutKind::COINS ? "/Canvas/Coins/Amount" : "/Canvas/Hearts/Amount")
                             ->GetComponent<TextLabel>()
                             ->text);
    }
    // Counts all children of the flight object, so nothing else may be parented there.
    int Icons() {
        int count = 0;
        flight->ForEachChild([&count](GameObject&) { ++count; });
        return count;
    }
    static float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

    GameObject* flight = nullptr;
    GameObject* badge = nullptr;
};

// Walks the flight frame by frame. For six icons the first lands at frame 30 and the last, leaving
// 5 * 0.1 s later, at frame 60.
TEST_P(PayoutFlightTest, IconsLandOnTheCounterAfterTheAuthoredTimeAndAreDestroyed) {
    const FlightCase& c = GetParam();
    Pay(c);
    ASSERT_EQ(Icons(), c.icons);
    const Vec2 target = LayoutRect::CanvasBounds(*Counter(c.kind)).Center();
    const Vec2 from = LayoutRect::CanvasBounds(*badge).Center();
    // This reference turns empty when its object is destroyed, which is how the landing is
    // detected below.
    Ref<GameObject> first;
    flight->ForEachChild([&first](GameObject& icon) {
        if (!first) first = &icon;
    });
    EXPECT_LT(Distance(LayoutRect::CanvasBounds(*first).Center(), from), 40.0f) << "leaves from the badge";
    Frames(FramesIn(kFlight) - 1);  // one frame short of the first landing
    ASSERT_TRUE(first);
    const float left = Distance(LayoutRect::CanvasBounds(*first).Center(), target);
    // After 29 of 30 frames a linear flight has 1/30 of the way left, about 3.3%, so 5% is a close
    // bound.
    EXPECT_LT(left, Distance(from, target) * 0.05f) << "ends at the counter";
    EXPECT_GT(left, 1.0f) << "not there before its time";
    Frames(1);
    EXPECT_FALSE(first) << "destroyed where it landed";
    // The last one leaves its stagger later; once it lands nothing of the flight is left.
    if (c.icons > 1) {
        // With six icons this steps 29 frames from frame 30 to frame 59, one short of the last
        // landing.
        Frames(FramesIn(kStagger * (c.icons - 1)) - 1);
        EXPECT_GE(Icons(), 1) << "the last icon is still on its way";
    }
    Frames(2);
    EXPECT_EQ(Icons(), 0);
}

// Records the shown number after each frame for flight, count-up and half a second of rest, 1.8 s
// in all, then checks the whole record.
TEST_P(PayoutFlightTest, TheCounterHoldsTheOldAmountThenCountsUpToTheSavedOneNeverDownNorPast) {
    const FlightCase& c = GetParam();
    Pay(c);
    std::vector<int> seen;
    for (int frame = 0; frame < FramesIn(kFlight + kCountUp + 0.5); ++frame) {
        Frames(1);
        seen.push_back(Shown(c.kind));
    }
    EXPECT_EQ(seen.front(), c.before) << "the old amount while the icons fly";
    // Entry i is the number after frame i + 1, so with a landing at frame 30 this reads entry 28,
    // which is frame 29.
    EXPECT_EQ(seen[static_cast<std::size_t>(FramesIn(kFlight)) - 2], c.before) << "held until the first lands";
    EXPECT_EQ(seen.back(), c.after);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], seen[i - 1]) << "down at frame " << i;
        EXPECT_LE(seen[i], c.after) << "past the saved amount at frame " << i;
    }
    // At rest it follows the saved amount again from the frame it changes.
    Save(c.kind, c.after + 1);
    Frames(1);
    EXPECT_EQ(Shown(c.kind), c.after + 1);
}

// GRAPHICS at 0 turns the icons off. No flight time is waited for, so the count-up has to start by
// itself and finish within 0.8 s plus the margin.
TEST_P(PayoutFlightTest, WithReducedEffectsNoIconIsMadeAndTheCountUpStillRuns) {
    const FlightCase& c = GetParam();
    Prefs::SetInt(PrefKeys::GRAPHICS, 0);
    Pay(c);
    EXPECT_EQ(Icons(), 0);
    Frames(1);
    EXPECT_EQ(Shown(c.kind), c.before);
    bool between = c.after - c.before < 2;  // a one-unit count has no number between
    for (int frame = 0; frame < FramesIn(kCountUp + 0.5); ++frame) {
        Frames(1);
        between = between || (Shown(c.kind) > c.before && Shown(c.kind) < c.after);
    }
    EXPECT_TRUE(between) << "counted rather than jumped";
    EXPECT_EQ(Shown(c.kind), c.after);
    EXPECT_EQ(Icons(), 0);
}

// A popup with its own coin pill: the coins fly to the pill nearest the win, and the menu's
// counter counts along, so the two never disagree.
TEST_F(PayoutFlightTest, IconsGoToTheNearestCounterAndEveryCounterOnScreenCountsAlike) {
    std::string error;
    ASSERT_TRUE(SceneLoader::LoadSceneText(world, R"({"objects": [{"name": "Popup", "children": [
        {"name": "Pill", "template": "templates/CoinCounter", "rect": {"pos": [0, 300], "size": [185, 64]}},
        {"name": "Badge", "rect": {"pos": [0, -200], "size": [100, 100]}}]}]})",
                                           "popup.json", error))
        << error;
    GameObject* pill = world.Find("/Popup/Pill");
    Informations::SetCoins(40);
    Frames(1);
    Informations::SetCoins(50);
    PayoutFlight::Play(PayoutKind::COINS, 40, world.Find("/Popup/Badge"));
    Ref<GameObject> first = flight->Child(0);
    ASSERT_TRUE(first);
    Frames(FramesIn(kFlight) - 1);
    ASSERT_TRUE(first);
    // Badge and pill are 500 units apart; one frame before landing about 500 / 30 = 17 are left,
    // within the 40 allowed.
    EXPECT_LT(Distance(LayoutRect::CanvasBounds(*first).Center(), LayoutRect::CanvasBounds(*pill).Center()), 40.0f);
    const auto pillShows = [&] { return world.Find("/Popup/Pill/Amount")->GetComponent<TextLabel>()->text; };
    EXPECT_EQ(pillShows(), "40");
    EXPECT_EQ(Shown(PayoutKind::COINS), 40);
    Step(kCountUp + 0.5);
    EXPECT_EQ(pillShows(), "50");
    EXPECT_EQ(Shown(PayoutKind::COINS), 50);
}

// TenCoins meets the cap of six icons, while the others get one icon per unit. The names become
// part of the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, PayoutFlightTest,
                         testing::Values(FlightCase{"TenCoins", PayoutKind::COINS, 5, 15, 6},
                                         FlightCase{"TwoCoins", PayoutKind::COINS, 0, 2, 2},
                                         FlightCase{"ThreeHearts", PayoutKind::HEARTS, 2, 5, 3},
                                         FlightCase{"OneHeart", PayoutKind::HEARTS, 0, 1, 1}),
                         [](const testing::TestParamInfo<FlightCase>& param) { return param.param.name; });

}  // namespace
}  // namespace qd
