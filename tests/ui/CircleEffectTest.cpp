// The pulse ring: grows to 1.5 and fades out every 2 s, restarting from scale 1 and opaque white.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/widgets/TweenProperties.h"
#include "support/WorldTest.h"
#include "ui/CircleEffect.h"

namespace qd {
namespace {

// Checks the pulse by ticking a world in whole frames and comparing the ring's scale and colour
// with values worked out from the default ease. The fixture hangs a hidden ring under the button
// that carries the effect, with scale and colour both off, so a test can see Play() set its own
// starting values. Counts written as 1 + n give one frame to the start step and n to the pulse.
class CircleEffectTest : public WorldTest {
protected:
    void SetUp() override {
        GameObject* button = world.CreateObject("Play");
        ringObject = world.CreateObject("Ring", button);
        ring = ringObject->AddComponent<LayoutRect>();
        image = ringObject->AddComponent<Image>();
        ringObject->SetActive(false);
        ring->scale = {3.0f, 3.0f};
        image->color = Color::FromRGBA8(242, 68, 149, 40);
        effect = button->AddComponent<CircleEffect>();
        effect->circleEffect = ringObject;
    }
    /// The ring `seconds` into a pulse.
    void ExpectPulseAt(float seconds) {
        // Eased progress f drives both values. A pulse that has just wrapped is asked for as 0,
        // since 2.0 would give f = 1: scale 1.5 and alpha 0.
        float f = Evaluate(kDefaultEase, seconds / 2.0f);
        EXPECT_NEAR(ring->scale.x, 1.0f + 0.5f * f, 1e-4f);
        EXPECT_EQ(ring->scale.y, ring->scale.x);
        EXPECT_NEAR(image->color.a, 1.0f - f, 1e-4f);
        EXPECT_EQ(image->color.r, 1.0f);
    }

    GameObject* ringObject = nullptr;
    LayoutRect* ring = nullptr;
    Image* image = nullptr;
    CircleEffect* effect = nullptr;
};

TEST_F(CircleEffectTest, PulsesFromScaleOneAndOpaqueWhiteEveryTwoSeconds) {
    effect->Play();
    EXPECT_TRUE(effect->isPlay);
    EXPECT_TRUE(ringObject->ActiveSelf());
    EXPECT_EQ(ring->scale, (Vec2{1.0f, 1.0f}));
    EXPECT_EQ(image->color, Color::FromRGBA8(255, 255, 255, 255));

    Frames(1 + 60);
    ExpectPulseAt(1.0f);
    // Now 119 frames into the pulse, 119 / 60 = 1.9833 s; one more frame makes 120, the full 2 s.
    Frames(59);
    ExpectPulseAt(1.9833333f);
    Frames(1);
    ExpectPulseAt(0.0f);  // the second pulse starts over
    Step(0.5);
    ExpectPulseAt(0.5f);
    Frames(120 * 10);
    ExpectPulseAt(0.5f);  // and so on, forever
}

TEST_F(CircleEffectTest, PlayTwiceRunsOnePulse) {
    effect->Play();
    Frames(31);
    effect->Play();
    // The first pulse goes on: 30 frames before the second Play() and 30 after it make 1.0 s,
    // where a restart would stand near 0.5 s.
    EXPECT_EQ(world.Tweens().ActiveCount(), 2u);
    Step(0.5);
    ExpectPulseAt(1.0f);
}

TEST_F(CircleEffectTest, StopFreezesAndHidesTheRingAndPlayRestartsIt) {
    effect->Play();
    Frames(1 + 45);
    float scale = ring->scale.x;
    float alpha = image->color.a;
    effect->Stop();
    EXPECT_FALSE(effect->isPlay);
    EXPECT_FALSE(ringObject->ActiveSelf());
    EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
    Step(1.0);
    EXPECT_EQ(ring->scale.x, scale) << "stopped where it was, not completed";
    EXPECT_EQ(image->color.a, alpha);

    effect->Stop();  // stopping an idle effect is harmless
    effect->Play();
    EXPECT_EQ(ring->scale, (Vec2{1.0f, 1.0f}));
    EXPECT_EQ(image->color, Color::FromRGBA8(255, 255, 255, 255));
    Frames(1 + 30);
    ExpectPulseAt(0.5f);
}

TEST_F(CircleEffectTest, WithoutARingPlayIsAnErrorAndStaysIdle) {
    effect->circleEffect = nullptr;
    LogCapture log;
    effect->Play();
    EXPECT_FALSE(effect->isPlay);
    EXPECT_TRUE(log.HasError("CircleEffect::Play"));
}

}  // namespace
}  // namespace qd
