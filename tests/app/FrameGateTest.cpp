// When the window's and the page's loops run their next frame: at once while the screen changes or
// an event came, else when a tween is next due (at most the idle gap), and a running tween whose
// motion has shown nothing for a while keeps no frames but its end.

#include <gtest/gtest.h>

#include <limits>

#include "app/FrameGate.h"
#include "engine/anim/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace qd {
namespace {

struct Gauge : Component {
    float value = 0.0f;
};
constexpr TweenProperty<Gauge, float> kGaugeValue{[](const Gauge& g) { return g.value; },
                                                  [](Gauge& g, const float& v) { g.value = v; }};

constexpr double kFrame = 1.0 / 60.0;

class FrameGateTest : public testing::Test {
protected:
    // Frames from `from` for `seconds`, none of them changing the screen.
    double QuietFrames(double from, double seconds) {
        double t = from;
        for (; t < from + seconds; t += kFrame) {
            world.Tick(kFrame);
            gate.Framed(false, t);
        }
        return t;
    }
    double Gap() { return gate.Gap(world.Tweens(), 1.0f, kFrame); }

    World world;
    FrameGate gate;
};

TEST_F(FrameGateTest, AStillScreenWaitsTheIdleGapAndAnEventWakesIt) {
    EXPECT_EQ(Gap(), kFrame) << "the first frame at once";
    gate.Framed(true, 0.0);
    EXPECT_EQ(Gap(), kFrame) << "after a frame that drew, the next may draw too";
    gate.Framed(false, kFrame);
    EXPECT_EQ(Gap(), FrameGate::kIdleSeconds);
    gate.Woken();
    EXPECT_EQ(Gap(), kFrame);
}

TEST_F(FrameGateTest, ACoveredPulseStopsKeepingFramesButATweensEndStillCounts) {
    Gauge& pulse = *world.CreateObject("pulse")->AddComponent<Gauge>();
    world.Tweens().To(pulse, kGaugeValue, 1.0f, 0.5f).SetLoops(-1, LoopType::YOYO);
    gate.Framed(true, 0.0);
    double t = QuietFrames(kFrame, FrameGate::kUnseenSeconds - 0.1);
    EXPECT_EQ(Gap(), kFrame) << "not long enough unseen: a fade starting from nothing is still waited for";
    t = QuietFrames(t, 0.2);
    EXPECT_EQ(Gap(), FrameGate::kIdleSeconds) << "covered for a while: the idle gap";

    Gauge& slide = *world.CreateObject("slide")->AddComponent<Gauge>();
    world.Tweens().To(slide, kGaugeValue, 1.0f, 0.05f);  // as a delayed call starts one: no event
    EXPECT_EQ(Gap(), kFrame) << "made this frame: it starts in the next";
    t = QuietFrames(t, kFrame);
    EXPECT_NEAR(Gap(), 0.05, 1e-6) << "unseen too, it is waited for at its end";

    gate.Woken();
    EXPECT_EQ(Gap(), kFrame);
    t = QuietFrames(t, 0.1);
    EXPECT_EQ(Gap(), kFrame) << "an event starts the quiet again";
}

}  // namespace
}  // namespace qd
