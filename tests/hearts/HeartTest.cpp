// The heart counter from its template, in simulated time (one frame 1/60 s). A tween made between
// frames starts in the next frame, and each step of a chain starts one frame after the one before,
// so a time t after a call is reached t * 60 frames later plus a frame per chained step.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "content/Informations.h"
#include "engine/anim/Tween.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/Image.h"
#include "hearts/Heart.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

// Must match `pos` in the scene text that SetUp loads, since the counter takes its shown place
// from there.
constexpr Vec2 kShown{200.0f, -300.0f};

// Loads one counter into the test's world and keeps plain pointers to its parts. The world owns
// them, so they are good only as long as it is.
class HeartTest : public WorldTest {
protected:
    void SetUp() override {
        // The instance is placed the way a screen would place it; that becomes its shown position.
        std::string error;
        const std::string scene = R"({"objects": [{"name": "Counter", "template": "templates/HeartCounter",
            "rect": {"pos": [200, -300], "size": [135, 64]}}]})";
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs on the
        // null pointers below.
        ASSERT_TRUE(SceneLoader::LoadSceneText(world, scene, "heart.json", error)) << error;
        heart = world.Find("/Counter")->GetComponent<Heart>();
        ASSERT_NE(heart, nullptr);
        rect = heart->Owner().GetComponent<LayoutRect>();
        group = heart->Owner().GetComponent<OpacityGroup>();
        label = heart->heartText.Get();
        effect = heart->heartEffectImageObject.Get();
    }
    // One height of 64 above the shown place, y growing upwards: -300 + 64 = -236.
    Vec2 Hidden() const { return {kShown.x, kShown.y + 64.0f}; }

    Heart* heart = nullptr;
    LayoutRect* rect = nullptr;
    OpacityGroup* group = nullptr;
    TextLabel* label = nullptr;
    GameObject* effect = nullptr;
    int calls = 0;
    // Passed as the callback of a spend, a refusal or a top-up, so `calls` tells how often the
    // counter reported back.
    std::function<void()> count = [this] { ++calls; };
};

TEST_F(HeartTest, RestsHiddenAboveItsPlaceUntilShownAtOnce) {
    EXPECT_FALSE(heart->Owner().ActiveSelf());
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(rect->anchoredPosition, Hidden());
    EXPECT_FALSE(effect->ActiveSelf());

    // A duration of zero takes effect inside the call: the checks below run without a frame in
    // between.
    heart->Show(0.0f);
    EXPECT_TRUE(heart->Owner().ActiveSelf());
    EXPECT_EQ(rect->anchoredPosition, kShown);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(label->text, "3") << "nothing saved reads as 3";
}

TEST_F(HeartTest, FitsItsWidthToTheDigitsShown) {
    struct Case {
        int amount;
        float widget;
        float text;
    };
    // The widget is 100 wide plus 35 per character, and the text just the 35s: 100 gives 205 and
    // 105. The minus sign counts as a character, so -1 is as wide as 10.
    for (Case c : {Case{3, 135, 35}, Case{10, 170, 70}, Case{-1, 170, 70}, Case{100, 205, 105}}) {
        SCOPED_TRACE(c.amount);
        heart->SetHeartAmount(c.amount);
        EXPECT_EQ(label->text, std::to_string(c.amount));
        EXPECT_EQ(rect->sizeDelta, (Vec2{c.widget, 64}));
        EXPECT_EQ(label->Owner().GetComponent<LayoutRect>()->sizeDelta, (Vec2{c.text, 64}));
    }
    EXPECT_EQ(Informations::HeartAmount(), 3) << "the saved amount is not touched";
}

TEST_F(HeartTest, ShowDropsInWithABounceAndHideFadesBeforeParking) {
    heart->Show(0.5f);
    // The drop was made between frames, so this frame only starts it. The 30 frames of the loop
    // are then its 0.5 s.
    Frames(1);
    EXPECT_EQ(rect->anchoredPosition, Hidden()) << "starts one height above";
    float lowest = Hidden().y;
    bool cameBackUp = false;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        // `lowest` holds the smallest y so far, and a y above it by more than the tolerance means
        // the counter has turned back up.
        if (rect->anchoredPosition.y > lowest + 0.01f) cameBackUp = true;
        lowest = std::fmin(lowest, rect->anchoredPosition.y);
    }
    EXPECT_TRUE(cameBackUp) << "a bounce rises again on the way down";
    EXPECT_EQ(rect->anchoredPosition, kShown);
    EXPECT_EQ(group->alpha, 1.0f);

    heart->Hide(0.3f);
    Frames(10);
    EXPECT_EQ(rect->anchoredPosition, kShown) << "it stays while it fades";
    EXPECT_GT(group->alpha, 0.0f);
    EXPECT_TRUE(heart->Owner().ActiveSelf());
    // 0.3 s is 18 frames, plus one for the start, makes 19. The ten frames already run are added
    // to those still counted.
    EXPECT_NEAR(10 + FramesUntil([&] { return !heart->Owner().ActiveSelf(); }), 19, 1);
    EXPECT_EQ(rect->anchoredPosition, Hidden());
    EXPECT_EQ(group->alpha, 0.0f);
}

TEST_F(HeartTest, SubtractHeartBurstsRollsDownAtSevenTenthsAndCallsBackAtOnePointNine) {
    heart->Show(0.0f);
    heart->SubtractHeart(count);
    EXPECT_TRUE(effect->ActiveSelf());
    int changed = FramesUntil([] { return Informations::HeartAmount() != 3; });
    // 0.7 s at 60 frames a second is 42. The tolerance leaves room for the frames that chained
    // steps add.
    EXPECT_NEAR(changed, 42, 2);
    EXPECT_EQ(Informations::HeartAmount(), 2);
    EXPECT_EQ(label->text, "2");
    // Counted from the call, not from the change: 60 frames for the second and one for the start.
    EXPECT_NEAR(changed + FramesUntil([&] { return !effect->ActiveSelf(); }), 61, 2) << "burst over after 1 s";
    // The burst must leave its image at full size and opacity, ready for the next spend.
    EXPECT_EQ(effect->GetComponent<LayoutRect>()->scale, (Vec2{1, 1}));
    EXPECT_EQ(effect->GetComponent<Image>()->color.a, 1.0f);
    int called = FramesUntil([&] { return calls > 0; });
    // 1.9 s is 114 frames. The burst's nominal end of 61 stands in for the measured one, hence the
    // wider tolerance.
    EXPECT_NEAR(61 + called, 114, 3);
    // Two more seconds show that the callback does not come a second time and that the label has
    // settled back in place.
    Step(2.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Informations::HeartAmount(), 2);
    EXPECT_EQ(label->Owner().GetComponent<LayoutRect>()->anchoredPosition.y, 0.0f);
    EXPECT_EQ(label->color.a, 1.0f);
}

TEST_F(HeartTest, OverlappingSpendsTakeTwoHeartsAndAnEmptyCallbackIsFine) {
    heart->Show(0.0f);
    heart->SubtractHeart(nullptr);
    Step(0.1);
    // The second spend starts 0.1 s after the first, well before the first one's change at 0.7 s.
    // Both must count: 3 - 2 = 1.
    heart->SubtractHeart(count);
    Step(2.5);
    EXPECT_EQ(Informations::HeartAmount(), 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(HeartTest, SpendsRacingForTheLastHeartLeaveZeroNotLess) {
    Informations::SetHeartAmount(1);
    heart->Show(0.0f);
    // All three start in the same frame while one heart is saved, so the amount has to be held at
    // zero when each roll lands, not just when the spend is made.
    for (int i = 0; i < 3; ++i) heart->SubtractHeart(count);
    Step(2.5);
    EXPECT_EQ(Informations::HeartAmount(), 0);
    EXPECT_EQ(label->text, "0");
    EXPECT_EQ(calls, 3) << "every caller still hears back";
}

TEST_F(HeartTest, SpendWhileTimeIsFrozenWaitsOnlyOnTheRoll) {
    heart->Show(0.0f);
    world.SetTimeScale(0.0f);
    heart->SubtractHeart(count);
    // 0.5 s is 30 frames, and two more let the chained step begin.
    Frames(32);
    EXPECT_TRUE(world.Tweens().IsTweening(*label)) << "the 0.5 s delay ran on real time";
    // Far longer than the whole spend takes, so anything else running on real time would have
    // finished and shown up in the checks below.
    Step(5.0);
    EXPECT_EQ(effect->GetComponent<LayoutRect>()->scale, (Vec2{1, 1})) << "the burst is frozen at its start";
    EXPECT_EQ(Informations::HeartAmount(), 3);
    EXPECT_EQ(calls, 0);
    world.SetTimeScale(1.0f);
    Step(2.5);
    EXPECT_EQ(Informations::HeartAmount(), 2);
    EXPECT_EQ(calls, 1);
}

TEST_F(HeartTest, NotEnoughBuzzesAndShakesInPlaceThenCallsBack) {
    Informations::SetHeartAmount(0);
    heart->Show(0.0f);
    heart->NotEnough(count);
    // Fatal, because the next line reads the first entry.
    ASSERT_EQ(AudioDevice::History().size(), 1u);
    EXPECT_EQ(AudioDevice::History()[0].clip, "sounds/wrong");
    Frames(10);
    EXPECT_NE(rect->anchoredPosition.x, kShown.x) << "shaking";
    EXPECT_EQ(rect->anchoredPosition.y, kShown.y) << "only sideways";
    // The shake lasts one second: 60 frames and one for the start.
    EXPECT_NEAR(10 + FramesUntil([&] { return calls > 0; }), 61, 1);
    EXPECT_EQ(rect->anchoredPosition, kShown);
    EXPECT_EQ(Informations::HeartAmount(), 0);
    EXPECT_EQ(AudioDevice::History().size(), 1u);
}

TEST_F(HeartTest, AtRestItShowsTheSavedAmountFromTheFrameAnotherWriterChangesIt) {
    Informations::SetHeartAmount(3);
    heart->Show(0.0f);
    for (int hearts : {9, 0, 12}) {
        Informations::SetHeartAmount(hearts);  // a purchase or a video under a popup
        // A single frame is all the counter gets to pick up the amount, with no call made on it.
        world.Tick(kFrame);
        EXPECT_EQ(label->text, std::to_string(hearts));
    }
    EXPECT_EQ(rect->sizeDelta.x, 170.0f) << "fitted to the digits";
}

// The whole amount is saved at the call, so a game killed during the count keeps every heart;
// only the number counts up.
TEST_F(HeartTest, AddHeartSavesTheNewAmountAtOnceAndCountsTheNumberUpToIt) {
    // `shown` lists the texts in the order they appear, one for each roll.
    struct Case {
        int added;
        int writtenAtOnce;
        std::vector<std::string> shown;
    };
    // The three rolls end on the total, so they show total - 2, total - 1 and total. From 2,
    // adding 5 jumps to 5 and goes on to 7, while adding 1 first drops to 1 and then climbs to 3.
    for (const Case& c : {Case{3, 5, {"3", "4", "5"}}, Case{5, 7, {"5", "6", "7"}}, Case{1, 3, {"1", "2", "3"}}}) {
        SCOPED_TRACE(c.added);
        Informations::SetHeartAmount(2);
        heart->Show(0.0f);
        calls = 0;
        heart->AddHeart(c.added, count);
        EXPECT_EQ(Informations::HeartAmount(), c.writtenAtOnce);
        EXPECT_EQ(label->text, "2") << "the display waits for the first roll";
        std::vector<std::string> seen;
        std::vector<int> at;
        std::string last = label->text;
        int frame = 0;
        int calledAt = 0;
        // 2.5 s, past the callback at 1.5 s, so a late extra roll or a second callback would be
        // caught.
        while (frame < 150) {
            world.Tick(kFrame);
            ++frame;
            // Notes the frame of each change of text, which gives both the order and the timing of
            // the rolls.
            if (last != label->text) {
                last = label->text;
                seen.push_back(last);
                at.push_back(frame);
            }
            if (calls > 0 && calledAt == 0) calledAt = frame;
        }
        EXPECT_EQ(seen, c.shown);
        // Fatal, as the three entries are read by index next.
        ASSERT_EQ(at.size(), 3u);
        // The first roll lands at 0.2 s, the others 0.5 s apart, and the callback follows 0.3 s
        // after the last: frames 12, 42, 72 and 90.
        EXPECT_NEAR(at[0], 12, 2);
        EXPECT_NEAR(at[1], 42, 2);
        EXPECT_NEAR(at[2], 72, 2);
        EXPECT_NEAR(calledAt, 90, 2);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(Informations::HeartAmount(), 2 + c.added);
    }
}

TEST_F(HeartTest, AddHeartKeepsTheAmountInRangeWhateverItIsGiven) {
    struct Case {
        int added;
        int saved;
    };
    // 2 plus the largest int would overflow if added plainly; the amount must stop at the cap
    // instead. Zero and negative additions leave the 2 as it was, yet still call back once.
    for (const Case& c : {Case{std::numeric_limits<int>::max(), Informations::kMaxHearts}, Case{0, 2}, Case{-5, 2},
                          Case{std::numeric_limits<int>::min(), 2}}) {
        SCOPED_TRACE(c.added);
        Informations::SetHeartAmount(2);
        heart->Show(0.0f);
        calls = 0;
        heart->AddHeart(c.added, count);
        EXPECT_EQ(Informations::HeartAmount(), c.saved);
        TickFrames(world, 120);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(label->text, std::to_string(c.saved));
    }
}

}  // namespace
}  // namespace qd
