// The menu popups' base: 0.4 s InOutQuint slides between the shown anchors (0,0)-(1,0.95) and the
// hidden ones (0,-0.98)-(1,0), and the close sound on every hide but the creation step's.

#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/Tween.h"
#include "engine/core/World.h"
#include "engine/services/AudioDevice.h"
#include "support/WorldTest.h"
#include "ui/PopupController.h"

namespace qd {
namespace {

// Follows a popup's anchors, alpha, active state and close sound through creation, Show() and
// Hide(). The fixture derives a counting popup and gives its rectangle and opacity values that
// creation must clear. Slides are sampled half way and at the end, and the sound is read from the
// audio history, which the process reset empties between tests. An animated slide takes 1 start
// frame + 24 frames, so the tests tick 40 when they just need it finished.
const Vec2 kShownMin{0.0f, 0.0f};
const Vec2 kShownMax{1.0f, 0.95f};
const Vec2 kHiddenMin{0.0f, -0.98f};
const Vec2 kHiddenMax{1.0f, 0.0f};

/// A popup kind as the levels or settings popup derives it, counting what reaches its slots.
class CountingPopup : public PopupController {
public:
    int hides = 0;
    // Counts the call, then hands it on, since the base does the actual hiding. The count shows
    // whether the base reaches Hide() through the virtual call.
    void Hide(bool animated) override {
        ++hides;
        PopupController::Hide(animated);
    }
};

void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

class PopupControllerTest : public WorldTest {
protected:
    void SetUp() override {
        GameObject* canvas = world.CreateObject("Main Canvas");
        canvas->AddComponent<LayoutRect>()->Stretch();
        CreationBatch batch(world);
        object = world.CreateObject("Settings Popup", canvas);
        rect = object->AddComponent<LayoutRect>();
        // Arbitrary values that differ from the hidden state, so the creation test can tell
        // cleared from never set. Leftover offsets would shift or stretch the popup away from its
        // anchors.
        rect->anchorMin = {0.2f, 0.3f};
        rect->anchoredPosition = {15.0f, -40.0f};
        rect->sizeDelta = {120.0f, 80.0f};
        group = object->AddComponent<OpacityGroup>();
        group->alpha = 0.25f;
        object->AddComponent<AudioPlayer>();
        popup = object->AddComponent<CountingPopup>();
        popup->closeFX = {"sounds/close"};
    }
    static std::size_t ClosesPlayed() {
        std::size_t n = 0;
        // Adds 1 for a one-shot play of the close clip and 0 for any other entry.
        for (const auto& p : AudioDevice::History()) n += p.clip == "sounds/close" && !p.loop;
        return n;
    }

    GameObject* object = nullptr;
    LayoutRect* rect = nullptr;
    OpacityGroup* group = nullptr;
    CountingPopup* popup = nullptr;
};

TEST_F(PopupControllerTest, CreationClearsTheOffsetsAndHidesThroughTheVirtualSlot) {
    EXPECT_EQ(popup->hides, 1);
    EXPECT_FALSE(object->ActiveSelf());
    ExpectNear(rect->anchorMin, kHiddenMin, "anchor min");
    ExpectNear(rect->anchorMax, kHiddenMax, "anchor max");
    EXPECT_EQ(rect->anchoredPosition, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(rect->sizeDelta, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(ClosesPlayed(), 0u) << "a game starting sounds no popup's close";
}

TEST_F(PopupControllerTest, ShowReturnsItselfAndSlidesUpInPointFourSeconds) {
    // Creation left the alpha at 1; lowering it shows that Show() fades up from the current value.
    group->alpha = 0.5f;
    EXPECT_EQ(popup->Show(), popup);
    EXPECT_TRUE(object->ActiveSelf());
    // 12 of 24 frames, where InOutQuint gives 0.5: anchor min y is -0.49, max y 0.475 and alpha
    // 0.75.
    Frames(1 + 12);
    float f = Evaluate(Ease::IN_OUT_QUINT, 0.5f);
    ExpectNear(rect->anchorMin, kHiddenMin + (kShownMin - kHiddenMin) * f, "half way, anchor min");
    ExpectNear(rect->anchorMax, kHiddenMax + (kShownMax - kHiddenMax) * f, "half way, anchor max");
    EXPECT_NEAR(group->alpha, 0.5f + 0.5f * f, 1e-4f);
    EXPECT_NEAR(13 + FramesUntil([&] { return !world.Tweens().IsTweening(*rect); }), 25, 1);
    ExpectNear(rect->anchorMin, kShownMin, "anchor min");
    ExpectNear(rect->anchorMax, kShownMax, "anchor max");
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(ClosesPlayed(), 0u) << "showing is silent";
}

TEST_F(PopupControllerTest, HideWithoutAnimationIsImmediateAndStillPlaysTheCloseSound) {
    popup->Show();
    Frames(40);
    // Lowered so that the check for 1 below shows Hide(false) restoring it.
    group->alpha = 0.6f;
    popup->Hide(false);
    EXPECT_FALSE(object->ActiveSelf());
    ExpectNear(rect->anchorMin, kHiddenMin, "anchor min");
    ExpectNear(rect->anchorMax, kHiddenMax, "anchor max");
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(ClosesPlayed(), 1u);
}

TEST_F(PopupControllerTest, AnimatedHideSlidesDownOpaqueAndSwitchesOffAtTheEnd) {
    popup->Show();
    Frames(40);
    popup->Hide(true);
    EXPECT_EQ(ClosesPlayed(), 1u) << "the sound plays at the press, not at the end";
    Frames(1 + 12);
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_EQ(group->alpha, 1.0f);
    // Half way down from 0.95 to 0, so 0.475.
    EXPECT_NEAR(rect->anchorMax.y, 0.95f * (1.0f - Evaluate(Ease::IN_OUT_QUINT, 0.5f)), 1e-4f);
    EXPECT_NEAR(13 + FramesUntil([&] { return !object->ActiveSelf(); }), 25, 1);
    ExpectNear(rect->anchorMin, kHiddenMin, "anchor min");
    ExpectNear(rect->anchorMax, kHiddenMax, "anchor max");
}

TEST_F(PopupControllerTest, ShowingAShownPopupChangesNothingVisible) {
    popup->Show();
    Frames(40);
    popup->Show();
    // Looks at each frame and not just the last, because a slide replayed from the hidden anchors
    // would also end in the right place.
    for (int i = 0; i < 40; ++i) {
        world.Tick(kFrame);
        ExpectNear(rect->anchorMin, kShownMin, "anchor min");
        ExpectNear(rect->anchorMax, kShownMax, "anchor max");
        EXPECT_EQ(group->alpha, 1.0f);
    }
    EXPECT_TRUE(object->ActiveSelf());
}

TEST_F(PopupControllerTest, ShowDuringTheHideSlideLeavesItShown) {
    popup->Show();
    Frames(40);
    popup->Hide(true);
    // One start frame and 9 of 24, so the hide is caught well before its end.
    Frames(10);
    popup->Show();
    // 60 frames outlast both the new slide and the 15 frames the hide had left, so a hide still
    // running would have switched the popup off by now.
    Step(1.0);
    EXPECT_TRUE(object->ActiveSelf()) << "the stopped hide must not switch it off later";
    ExpectNear(rect->anchorMin, kShownMin, "anchor min");
    ExpectNear(rect->anchorMax, kShownMax, "anchor max");
}

}  // namespace
}  // namespace qd
