// The fade-in/fade-out element in simulated time: one frame is 1/60 s. A tween made between frames
// takes its start value in the next frame and advances from the one after, so a fade of d seconds
// ends d * 60 + 1 frames after the call.

#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/Tween.h"
#include "engine/core/World.h"
#include "support/WorldTest.h"
#include "ui/Element.h"

namespace qd {
namespace {

// Fades one object in and out and checks its opacity, its active flag and how often the callback
// ran. MakeElement builds the object and points `group` at its opacity. A test then calls Show or
// Hide with `count` or its own lambda, steps the world frame by frame and reads `group->alpha` and
// `calls`, which keeps adding up across the calls of one test.
class ElementTest : public WorldTest {
protected:
    // The active flag is set before the components are added, so the element meets the authored
    // state when it is made. A second call moves `group` to the new object, and the earlier one is
    // no longer watched.
    Element& MakeElement(bool authoredActive = true, GameObject* parent = nullptr) {
        GameObject* object = world.CreateObject("element", parent);
        object->SetActive(authoredActive);
        object->AddComponent<LayoutRect>();
        group = object->AddComponent<OpacityGroup>();
        return *object->AddComponent<Element>();
    }
    OpacityGroup* group = nullptr;
    int calls = 0;
    Element::DidFinishedAction count = [this] { ++calls; };
};

TEST_F(ElementTest, StartsHiddenAndTransparentWhetherAuthoredOnOrOff) {
    for (bool authoredActive : {true, false}) {
        SCOPED_TRACE(authoredActive);
        Element& e = MakeElement(authoredActive);
        EXPECT_FALSE(e.Owner().ActiveSelf());
        EXPECT_EQ(group->alpha, 0.0f);
    }
}

TEST_F(ElementTest, ZeroDurationShowsAndHidesBeforeReturning) {
    Element& e = MakeElement();
    e.Show(0.0f, Ease::LINEAR, count);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(e.Owner().ActiveSelf());
    EXPECT_EQ(group->alpha, 1.0f);

    e.Hide(0.0f, [&] {
        EXPECT_FALSE(e.Owner().ActiveSelf()) << "switched off before the callback";
        ++calls;
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(group->alpha, 0.0f);
    // A tween left behind by either call would move the alpha or call back again in these frames.
    Frames(5);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(world.Tweens().IsTweening(*group));
}

TEST_F(ElementTest, FadesInWithTheGivenEaseAndCallsBackWhenTheFadeEnds) {
    Element& e = MakeElement();
    e.Show(0.5f, Ease::LINEAR, count);
    EXPECT_TRUE(e.Owner().ActiveSelf());
    Frames(16);  // the start frame and a quarter second
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    EXPECT_EQ(calls, 0);
    // FramesUntil counts only its own frames, so the 16 already run are added: 0.5 * 60 + 1 = 31.
    EXPECT_NEAR(16 + FramesUntil([&] { return calls > 0; }), 31, 1);
    EXPECT_EQ(group->alpha, 1.0f);
    Step(1.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(ElementTest, FadesOutWithTheDefaultEaseThenSwitchesOffAndCallsBack) {
    Element& e = MakeElement();
    e.Show(0.0f, Ease::LINEAR);
    bool offAtCallback = false;
    e.Hide(1.0f, [&] {
        // The flag is sampled inside the callback, because a check after the frame could not tell
        // which came first.
        offAtCallback = !e.Owner().ActiveSelf();
        ++calls;
    });
    Frames(31);
    EXPECT_NEAR(group->alpha, 1.0f - Evaluate(kDefaultEase, 0.5f), 1e-4f);
    EXPECT_TRUE(e.Owner().ActiveSelf()) << "still active while it fades";
    EXPECT_NEAR(31 + FramesUntil([&] { return calls > 0; }), 61, 1);
    EXPECT_TRUE(offAtCallback);
    EXPECT_EQ(group->alpha, 0.0f);
}

TEST_F(ElementTest, ShowOfAShownAndHideOfAHiddenElementDoNothing) {
    Element& e = MakeElement();
    // A new element is already hidden, so both hides are ignored. An ignored call drops its
    // callback too, which is why `calls` stays 0 to the end.
    e.Hide(0.5f, count);
    e.Hide(0.0f, count);
    e.Show(0.0f, Ease::LINEAR);
    group->alpha = 0.7f;  // so that a restarted fade would show
    e.Show(0.5f, Ease::LINEAR, count);
    e.Show(0.0f, Ease::LINEAR, count);
    EXPECT_EQ(group->alpha, 0.7f);
    EXPECT_FALSE(world.Tweens().IsTweening(*group));
    Step(1.0);
    EXPECT_EQ(calls, 0);
}

TEST_F(ElementTest, ShowDuringAHideFadeIsIgnoredAndTheElementEndsHidden) {
    Element& e = MakeElement();
    e.Show(0.0f, Ease::LINEAR);
    int hidden = 0;
    e.Hide(0.4f, [&] { ++hidden; });
    // The fade takes 0.4 * 60 + 1 = 25 frames, so after 10 the object is still active and the Show
    // below counts as a repeat.
    Frames(10);
    e.Show(0.4f, Ease::IN_OUT_BACK, count);
    Step(1.0);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(e.Owner().ActiveSelf());
    EXPECT_EQ(group->alpha, 0.0f);
}

TEST_F(ElementTest, OnlyItsOwnFlagCountsNotItsParents) {
    GameObject* screen = world.CreateObject("screen");
    Element& e = MakeElement(true, screen);
    screen->SetActive(false);
    e.Show(0.2f, Ease::LINEAR, count);
    EXPECT_TRUE(e.Owner().ActiveSelf());
    EXPECT_NEAR(FramesUntil([&] { return calls > 0; }), 13, 1) << "it fades even while its screen is off";
    e.Show(0.2f, Ease::LINEAR, count);
    // A repeated fade would end after 13 frames, so 20 are enough to catch a second callback.
    Frames(20);
    EXPECT_EQ(calls, 1) << "shown under an inactive parent is still shown";
}

}  // namespace
}  // namespace qd
