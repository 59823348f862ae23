// The tween engine in simulated time: one frame is 1/60 s.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

// Runs the world's tween engine in simulated frames and checks the values it writes into a small
// component and the frames in which its callbacks fire. A dial sits on a world object, a tween
// reaches one of its fields through a property, and Frames or Step moves the world on, 30 frames
// for Step(0.5). An undelayed tween takes its start value in its first frame, so tests run 1 + n
// frames to see n frames of movement.
struct TweenDial : Component {
    float value = 0.0f;
    Vec2 pos;
    Color color = Color::FromRGBA8(0, 0, 0, 255);
};

// Pairs of a getter and a setter: the start value is read through the first function and each
// computed value is written through the second. They hold no state, so one constant serves every
// dial.
constexpr TweenProperty<TweenDial, float> kValue{[](const TweenDial& d) { return d.value; },
                                                 [](TweenDial& d, const float& v) { d.value = v; }};
constexpr TweenProperty<TweenDial, Vec2> kPos{[](const TweenDial& d) { return d.pos; },
                                              [](TweenDial& d, const Vec2& v) { d.pos = v; }};
constexpr TweenProperty<TweenDial, Color> kColor{[](const TweenDial& d) { return d.color; },
                                                 [](TweenDial& d, const Color& c) { d.color = c; }};

class TweenTest : public WorldTest {
protected:
    // The world owns what the reference points to. It stays readable after a Destroy until that
    // frame ends, and not beyond.
    TweenDial& MakeDial(const char* name = "dial") { return *world.CreateObject(name)->AddComponent<TweenDial>(); }

    TweenEngine& tweens = world.Tweens();
};

TEST_F(TweenTest, StartsInItsFirstFrameAdvancesFromTheNextAndLandsOnTime) {
    TweenDial& d = MakeDial();
    d.value = 10.0f;
    int completions = 0;
    tweens.To(d, kValue, 20.0f, 1.0f).OnComplete([&] { ++completions; });

    Frames(1);
    EXPECT_FLOAT_EQ(d.value, 10.0f) << "the first frame only takes the start value";
    d.value = 12.0f;  // too late: the start was taken already
    Step(0.5);
    // Half the time is 0.75 of the way on the default ease, so 10 + 10 * 0.75 = 17.5. The 12 is
    // overwritten, because values are worked out from the stored start and not from what the field
    // holds.
    EXPECT_NEAR(d.value, 10.0f + 10.0f * Evaluate(kDefaultEase, 0.5f), 1e-4);
    Frames(29);
    EXPECT_EQ(completions, 0);
    Frames(1);  // 60 frames after the start: one second
    EXPECT_FLOAT_EQ(d.value, 20.0f);
    EXPECT_EQ(completions, 1);
    Frames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, ZeroLengthTweenLandsInItsOwnFrameBeforeDrawing) {
    TweenDial& d = MakeDial();
    Frames(1);
    // Neither the start nor the target, so a render phase that never ran would fail the check.
    float drawn = -1.0f;
    bool completedBeforeDraw = false;
    bool completed = false;
    world.SetRenderPhase([&] {
        drawn = d.value;
        completedBeforeDraw = completed;
    });
    // A length of 0 needs no time to pass: start, final value and completion all fall in the
    // single frame run below.
    tweens.To(d, kValue, 5.0f, 0.0f).OnComplete([&] {
        completed = true;
        // A chained zero-length tween made by the completion lands in the same frame too.
        tweens.To(d, kPos, Vec2{1, 2}, 0.0f);
    });
    Frames(1);
    EXPECT_FLOAT_EQ(drawn, 5.0f);
    EXPECT_TRUE(completedBeforeDraw);
    EXPECT_EQ(d.pos, (Vec2{1, 2}));
}

TEST_F(TweenTest, EasesAreTheStandardCurves) {
    EXPECT_EQ(kDefaultEase, Ease::OUT_QUAD);
    EXPECT_FLOAT_EQ(Evaluate(Ease::OUT_QUAD, 0.5f), 0.75f);
    // Back curves with the standard overshoot s = 1.70158: t^2 ((s + 1) t - s).
    const float s = 1.70158f;
    // This is 0.25 * (1.35079 - 1.70158), about -0.0877: the curve dips below 0 before it rises.
    // OUT_BACK is the same curve mirrored, so it gives about 1.0877 here.
    EXPECT_NEAR(Evaluate(Ease::IN_BACK, 0.5f), 0.25f * ((s + 1) * 0.5f - s), 1e-5);
    EXPECT_NEAR(Evaluate(Ease::OUT_BACK, 0.5f), 1.0f - Evaluate(Ease::IN_BACK, 0.5f), 1e-5);
    float peak = 0.0f;
    // The top lies near t = 0.58, so a single look at the middle would miss it.
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, Evaluate(Ease::OUT_BACK, static_cast<float>(i) / 1000));
    EXPECT_NEAR(peak, 1.1f, 0.005f) << "OutBack overshoots by about ten percent";
    // Curves that overshoot or bounce in between must still hit 0 and 1 at the ends, or a tween
    // would jump as it starts and miss its target.
    for (Ease e : {Ease::LINEAR, Ease::IN_BACK, Ease::OUT_BACK, Ease::IN_OUT_BACK, Ease::IN_OUT_QUINT, Ease::OUT_BOUNCE,
                   Ease::OUT_ELASTIC}) {
        EXPECT_FLOAT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(Evaluate(e, 1.0f), 1.0f);
    }
    Ease parsed{};
    EXPECT_TRUE(ParseEase("InOutQuint", parsed));
    EXPECT_EQ(parsed, Ease::IN_OUT_QUINT);
    EXPECT_FALSE(ParseEase("Wobbly", parsed));
}

TEST_F(TweenTest, LoopsRestartYoyoAndEndless) {
    TweenDial& restart = MakeDial("restart");
    TweenDial& yoyo = MakeDial("yoyo");
    TweenDial& endless = MakeDial("endless");
    int done = 0;
    tweens.To(restart, kValue, 1.0f, 0.5f).SetEase(Ease::LINEAR).SetLoops(3).OnComplete([&] { ++done; });
    tweens.To(yoyo, kValue, 1.0f, 0.5f).SetEase(Ease::LINEAR).SetLoops(2, LoopType::YOYO).OnComplete([&] { ++done; });
    tweens.To(endless, kValue, 1.0f, 0.5f).SetEase(Ease::LINEAR).SetLoops(-1).OnComplete([&] { ++done; });

    Frames(1 + 45);  // 0.75 s: restart is half into its second loop, yoyo half way back
    // Equal values for different reasons: 0.25 s into its second loop one is half way up from 0,
    // the other half way down from 1.
    EXPECT_NEAR(restart.value, 0.5f, 1e-4);
    EXPECT_NEAR(yoyo.value, 0.5f, 1e-4);
    Step(0.25);  // 1.0 s
    EXPECT_FLOAT_EQ(yoyo.value, 0.0f) << "an even number of yoyo loops ends where it began";
    EXPECT_EQ(done, 1);
    Step(0.5);  // 1.5 s
    EXPECT_FLOAT_EQ(restart.value, 1.0f);
    EXPECT_EQ(done, 2);
    Step(10.0);
    EXPECT_EQ(done, 2) << "an endless tween never completes";
    EXPECT_TRUE(tweens.IsTweening(endless));
}

TEST_F(TweenTest, ScaledTimeStopsWithTheTimeScaleUnscaledGoesOn) {
    TweenDial& scaled = MakeDial("scaled");
    TweenDial& unscaled = MakeDial("unscaled");
    bool called = false;
    tweens.To(scaled, kValue, 1.0f, 1.0f);
    tweens.To(unscaled, kValue, 1.0f, 1.0f).SetTimeMode(TimeMode::UNSCALED);
    tweens.DelayedCall(0.5f, [&] { called = true; }).SetTimeMode(TimeMode::UNSCALED);
    world.SetTimeScale(0.0f);
    // One frame to start and 60 for the full unscaled second. The scaled tween takes its start
    // here too, but gains no time.
    Frames(61);
    EXPECT_FLOAT_EQ(scaled.value, 0.0f);
    EXPECT_FLOAT_EQ(unscaled.value, 1.0f);
    EXPECT_TRUE(called);
    world.SetTimeScale(2.0f);
    // 30 frames at double speed give 30 * 2 / 60 = 1 s, the whole tween. It lands only because its
    // start was already taken while time stood still.
    Step(0.5);
    EXPECT_FLOAT_EQ(scaled.value, 1.0f);
}

TEST_F(TweenTest, KillStopsTheTargetsTweensWithoutCompleting) {
    TweenDial& a = MakeDial("a");
    TweenDial& b = MakeDial("b");
    bool aDone = false;
    bool bDone = false;
    tweens.To(a, kValue, 1.0f, 1.0f).OnComplete([&] { aDone = true; });
    tweens.To(a, kPos, Vec2{5, 5}, 1.0f);
    tweens.To(b, kValue, 1.0f, 1.0f).OnComplete([&] { bDone = true; });
    Frames(31);
    float frozen = a.value;
    // Killing by target takes the tweens on both of a's properties and returns how many went. The
    // one on b is left running.
    EXPECT_EQ(tweens.Kill(a), 2);
    // b needs only half of this second to finish. a keeps the value it had when killed, neither
    // sent to its end nor put back.
    Step(1.0);
    EXPECT_FLOAT_EQ(a.value, frozen);
    EXPECT_FALSE(aDone);
    EXPECT_TRUE(bDone);
    EXPECT_EQ(tweens.Kill(a), 0);
}

TEST_F(TweenTest, NothingRunsAgainstADestroyedTargetOrLink) {
    TweenDial& d = MakeDial("target");
    TweenDial& owner = MakeDial("owner");
    int calls = 0;
    tweens.To(d, kValue, 1.0f, 0.5f).OnComplete([&] { ++calls; });
    // A delayed call moves nothing that could tie it to an object's life, so the link does that.
    // The sequence below uses its target for the same purpose.
    tweens.DelayedCall(0.5f, [&] { ++calls; }).SetLink(owner);
    Sequence& seq = tweens.NewSequence();
    seq.SetTarget(owner).AppendInterval(0.25f).AppendCallback([&] { ++calls; });
    // Nine frames of running time are 0.15 s, so none of the three is due before its object goes.
    Frames(10);
    world.Destroy(&d.Owner());
    world.Destroy(&owner.Owner());
    Step(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    // A tween made for an object destroyed in the same frame never starts.
    TweenDial& late = MakeDial("late");
    tweens.To(late, kValue, 1.0f, 0.0f).OnComplete([&] { ++calls; });
    // With a length of 0 it would complete in the next frame, so one frame is enough to show that
    // it was dropped.
    world.Destroy(&late.Owner());
    Frames(1);
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, CompletionsKillAndStartTweensInTheFrameTheyRun) {
    TweenDial& a = MakeDial("a");
    TweenDial& b = MakeDial("b");
    TweenDial& c = MakeDial("c");
    TweenId later = 0;
    bool laterDone = false;
    tweens.To(a, kValue, 1.0f, 0.5f).OnComplete([&] {
        EXPECT_TRUE(tweens.KillTween(later));
        EXPECT_EQ(tweens.Kill(c), 1);
        tweens.To(a, kPos, Vec2{3, 4}, 0.0f);
    });
    // Both started after the first, so they come after it in the frame it completes.
    later = tweens.To(b, kValue, 1.0f, 1.0f).SetEase(Ease::LINEAR).OnComplete([&] { laterDone = true; }).Id();
    tweens.To(c, kValue, 1.0f, 1.0f).SetEase(Ease::LINEAR);
    // In frame 31 the tween on a completes and stops the other two before they are stepped. Their
    // last step was in frame 30, 29 frames after the start, hence 29 / 60.
    Frames(1 + 30);
    EXPECT_EQ(a.pos, (Vec2{3, 4})) << "a tween made by a completion starts in the same frame";
    EXPECT_NEAR(b.value, 29.0f / 60, 1e-4) << "killed before its turn in that frame";
    EXPECT_NEAR(c.value, 29.0f / 60, 1e-4);
    Step(1.0);
    EXPECT_NEAR(b.value, 29.0f / 60, 1e-4);
    EXPECT_FALSE(laterDone);
    EXPECT_FALSE(tweens.KillTween(later));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, TheLaterOfTwoTweensOnAPropertyWinsAfterOthersEnd) {
    TweenDial& other = MakeDial("other");
    TweenDial& d = MakeDial();
    tweens.To(other, kValue, 1.0f, 0.1f);  // ends first, ahead of both in the list
    tweens.To(d, kValue, 10.0f, 1.0f).SetEase(Ease::LINEAR);
    tweens.To(d, kValue, -10.0f, 1.0f).SetEase(Ease::LINEAR);
    // The tween made last writes last, giving -10 * 0.5 = -5. Removing the finished tween must
    // keep the order of the rest: filling its gap with the last tween would let the other one
    // write last and give 5.
    Frames(1 + 30);
    EXPECT_NEAR(d.value, -5.0f, 1e-4);
}

TEST_F(TweenTest, ATweenForATargetDestroyedBeforeItWasMadeNeverStarts) {
    TweenDial& d = MakeDial();
    // Memory lasts until the frame ends, so the dial can still be handed to the engine although
    // its object counts as destroyed.
    world.Destroy(&d.Owner());
    bool done = false;
    tweens.To(d, kValue, 1.0f, 0.0f).OnComplete([&] { done = true; });
    tweens.Punch(d, kPos, Vec2{1, 0}, 0.5f);
    Frames(2);
    EXPECT_FALSE(done);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayedCallsAndDelaysCountFramesExactly) {
    TweenDial& d = MakeDial();
    std::vector<std::uint64_t> firedAt;
    // Made before frame 1 and counted from it: 3 s are 180 frames, so it fires in frame 181. The
    // call without delay fires in frame 1 itself.
    tweens.DelayedCall(3.0f, [&] { firedAt.push_back(world.Time().frameCount); });
    tweens.DelayedCall(0.0f, [&] { firedAt.push_back(world.Time().frameCount); });
    tweens.To(d, kValue, 1.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::LINEAR);
    Frames(1);
    EXPECT_EQ(firedAt, (std::vector<std::uint64_t>{1}));
    d.value = 0.25f;  // taken as the start when the delay ends
    // 30 frames use up the delay and 30 more carry the tween half way from 0.25 to 1, to 0.625.
    Frames(30 + 30);
    EXPECT_NEAR(d.value, 0.25f + 0.75f * 0.5f, 1e-4);
    Frames(120);
    EXPECT_EQ(firedAt, (std::vector<std::uint64_t>{1, 181})) << "3 s after the frame it was made in";
}

TEST_F(TweenTest, NextDueTellsWhenATweenNeedsAFrameAgain) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // NextDue gives the real seconds until a frame is needed at the time scale passed in: 0 asks
    // for the next frame, infinity for none.
    EXPECT_EQ(tweens.NextDue(1.0f), kInf) << "nothing to wait for";
    tweens.DelayedCall(2.0f, [] {});
    EXPECT_EQ(tweens.NextDue(1.0f), 0.0) << "made this frame: it starts in the next one";
    Frames(1);
    EXPECT_NEAR(tweens.NextDue(1.0f), 2.0, 1e-6);
    Step(0.5);
    EXPECT_NEAR(tweens.NextDue(1.0f), 1.5, 1e-6);
    EXPECT_NEAR(tweens.NextDue(0.5f), 3.0, 1e-6) << "scaled time runs at half speed";
    EXPECT_EQ(tweens.NextDue(0.0f), kInf) << "scaled time stands still";
    Component& owner = *world.CreateObject("owner")->AddComponent<TweenDial>();
    owner.After(0.25f, [] {});  // unscaled
    Frames(1);
    EXPECT_NEAR(tweens.NextDue(0.0f), 0.25, 1e-6);

    TweenDial& d = MakeDial();
    tweens.To(d, kValue, 1.0f, 1.0f).SetDelay(1.0f);
    Frames(1);
    EXPECT_NEAR(tweens.NextDue(1.0f), 0.25 - 1.0 / 60, 1e-6) << "the nearest is the unscaled call";
    // The unscaled call fires within these 15 frames. The first delayed call still has more than a
    // second left, so the tween's delay is now the nearest.
    Step(0.25);
    EXPECT_NEAR(tweens.NextDue(1.0f), 1.0 - 0.25, 1e-6) << "the delay's end, counted from its first frame";
    Step(0.75);
    EXPECT_EQ(tweens.NextDue(1.0f), 0.0) << "animating: every frame";
}

// Unseen: what running tweens move has not shown for a while. They are then due at their ends
// alone, while a sequence keeps every frame for the callbacks inside it.
TEST_F(TweenTest, NextDueUnseenWaitsForRunningTweensEndsOnly) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    TweenDial& pulse = MakeDial("pulse");
    tweens.To(pulse, kValue, 1.0f, 0.5f).SetLoops(-1, LoopType::YOYO);
    Frames(2);
    EXPECT_EQ(tweens.NextDue(1.0f), 0.0) << "in view: every frame";
    EXPECT_EQ(tweens.NextDue(1.0f, true), kInf) << "an endless tween has no end to wake for";

    TweenDial& slide = MakeDial("slide");
    tweens.To(slide, kValue, 1.0f, 1.0f).SetLoops(2);
    Frames(1);
    Step(0.5);
    // Both loops count towards the end: 2 * 1 s less 0.5 s. The endless tween does not hold the
    // answer at 0.
    EXPECT_NEAR(tweens.NextDue(1.0f, true), 1.5, 1e-6) << "two loops of a second, half a second in";
    EXPECT_NEAR(tweens.NextDue(0.5f, true), 3.0, 1e-6) << "scaled time at half speed";

    Sequence& seq = tweens.NewSequence();
    // The callback is 2 s away, yet the answer below is 0 and not 2.
    seq.AppendInterval(2.0f).AppendCallback([] {});
    Frames(1);
    EXPECT_EQ(tweens.NextDue(1.0f, true), 0.0) << "a sequence's callbacks have times of their own";
}

TEST_F(TweenTest, SequencePlaysStepsInOrder) {
    TweenDial& d = MakeDial();
    std::vector<std::string> events;
    Sequence& seq = tweens.NewSequence();
    // Frame 1 only starts the sequence, so a callback at its very beginning runs in frame 2, with
    // the first step forward.
    seq.AppendCallback([&] { events.push_back("first@" + std::to_string(world.Time().frameCount)); })
        .Append(tweens.To(d, kValue, 1.0f, 0.5f).SetEase(Ease::LINEAR).OnComplete([&] { events.push_back("tween"); }))
        .AppendInterval(0.5f)
        .AppendCallback([&] { events.push_back("last@" + std::to_string(world.Time().frameCount)); });
    seq.OnComplete([&] { events.push_back("done"); });
    EXPECT_EQ(tweens.ActiveCount(), 1u) << "the appended tween belongs to the sequence";
    Frames(16);  // 0.25 s into the sequence
    EXPECT_NEAR(d.value, 0.5f, 1e-4);
    Step(1.0);
    // 0.5 s of tween and 0.5 s of interval make 60 frames, counted from frame 1: the last callback
    // falls in frame 61.
    EXPECT_EQ(events, (std::vector<std::string>{"first@2", "tween", "last@61", "done"}));
}

TEST_F(TweenTest, PunchOscillatesAndEndsWhereItBegan) {
    TweenDial& springy = MakeDial("springy");
    TweenDial& stiff = MakeDial("stiff");
    springy.pos = stiff.pos = {100, 50};
    tweens.Punch(springy, kPos, Vec2{20, 0}, 1.0f, 7, 1.0f);
    tweens.Punch(stiff, kPos, Vec2{20, 0}, 1.0f, 7, 0.0f);
    float minX = 1e9f, maxX = -1e9f, stiffMin = 1e9f;
    // Looked at after every frame, since the swings are over by the end: 1 frame to start and 60
    // for the full second.
    for (int i = 0; i < 61; ++i) {
        Frames(1);
        minX = std::min(minX, springy.pos.x);
        maxX = std::max(maxX, springy.pos.x);
        stiffMin = std::min(stiffMin, stiff.pos.x);
    }
    EXPECT_EQ(springy.pos, (Vec2{100, 50}));
    EXPECT_EQ(stiff.pos, (Vec2{100, 50}));
    EXPECT_GT(maxX, 110.0f);
    EXPECT_LT(minX, 90.0f) << "elasticity 1 swings back past the start";
    EXPECT_GE(stiffMin, 100.0f) << "elasticity 0 never swings back past the start";
}

TEST_F(TweenTest, BlendableTweensAddUp) {
    TweenDial& d = MakeDial();
    d.color = {0, 0, 0, 1};
    // Each tween adds its own change to what the field holds, +1 in red here and +1 in green
    // below.
    tweens.BlendTo(d, kColor, Color{1, 0, 0, 1}, 0.2f).SetEase(Ease::LINEAR);
    tweens.BlendTo(d, kColor, Color{0, 1, 0, 1}, 0.2f).SetEase(Ease::LINEAR);
    Frames(1 + 12);
    EXPECT_NEAR(d.color.r, 1.0f, 1e-4);
    EXPECT_NEAR(d.color.g, 1.0f, 1e-4) << "both changes land, neither overrides the other";
    // Both targets have the alpha the dial started with, so each change in alpha is 0 and the sum
    // stays 1.
    EXPECT_NEAR(d.color.a, 1.0f, 1e-4);

    // A plain tween would have thrown away the change made beside it; a blendable one keeps it.
    d.value = 0.0f;
    tweens.BlendTo(d, kValue, 1.0f, 0.5f);
    Frames(10);
    // The tween adds 1 in all and this adds 100 beside it, so 0 + 1 + 100 = 101.
    d.value += 100.0f;
    Step(0.5);
    EXPECT_NEAR(d.value, 101.0f, 1e-3);
}

}  // namespace
}  // namespace qd
