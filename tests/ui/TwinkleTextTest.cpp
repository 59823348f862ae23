// The twinkling label: its text alpha swings to 0.5 and back, 1 s each way, with InOutBack.

#include <gtest/gtest.h>

#include "engine/anim/Tween.h"
#include "engine/core/World.h"
#include "support/WorldTest.h"
#include "ui/TwinkleText.h"

namespace qd {
namespace {

TEST(TwinkleTextTest, SwingsTheTextAlphaToHalfAndBackForeverFromItsFirstActiveFrame) {
    World world;
    GameObject* object = world.CreateObject("Hint");
    object->SetActive(false);
    auto* label = object->AddComponent<TextLabel>();
    auto* twinkle = object->AddComponent<TwinkleText>();
    EXPECT_EQ(twinkle->text.Get(), label);

    for (int i = 0; i < 30; ++i) world.Tick(kFrame);
    EXPECT_EQ(world.Tweens().ActiveCount(), 0u) << "nothing runs before the object is first active";
    EXPECT_EQ(label->color.a, 1.0f);

    object->SetActive(true);
    world.Tick(kFrame);  // the start step makes the tween; it takes its start value this frame
    int frame = 0;
    auto expectAt = [&](int at, float fraction) {
        for (; frame < at; ++frame) world.Tick(kFrame);
        EXPECT_NEAR(label->color.a, 1.0f - 0.5f * Evaluate(Ease::IN_OUT_BACK, fraction), 1e-4f) << "frame " << at;
    };
    expectAt(6, 0.1f);  // the back curve first swings above the start
    expectAt(30, 0.5f);
    expectAt(54, 0.9f);
    expectAt(60, 1.0f);
    expectAt(66, 0.9f);  // and back
    expectAt(90, 0.5f);
    expectAt(120, 0.0f);
    expectAt(120 * 50 + 30, 0.5f);
    EXPECT_GT(Evaluate(Ease::IN_OUT_BACK, 0.9f), 1.0f) << "the samples above would not tell the curve apart";
}

}  // namespace
}  // namespace qd
