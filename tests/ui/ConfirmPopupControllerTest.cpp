// The one-shot confirm box: fades in over 0.2 s, and a press fades it out over 0.3 s, runs the one
// chosen callback and destroys the box. Built in code here; the authored template is loaded at
// the end.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/SupportedLanguages.h"
#include "content/WordIDs.h"
#include "engine/anim/Ease.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "engine/services/KeyHandlers.h"
#include "engine/services/Localization.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "support/WorldTest.h"
#include "ui/ConfirmPopupController.h"

namespace qd {
namespace {

using ConfirmType = ConfirmPopupController::ConfirmType;

// Drives the confirm box through its whole life: Show() with a message and callbacks, a press or a
// key, the fade, one callback, and destruction. The first fixture builds a bare box in code and
// calls the controller directly; the second loads the authored template and clicks its real
// buttons, so it also covers the wiring between them. Callbacks count into the fixture or the
// test, never into the box, because the counts are read after the box has gone. Timings are in
// frames: one for the start step, then 12 for the fade in or 18 for the fade out.
class ConfirmPopupControllerTest : public WorldTest {
protected:
    void SetUp() override {
        GameObject* stage = world.CreateObject("Game Canvas");
        // The batch stays open until SetUp() returns, so the message and cancel fields are already
        // set when it closes.
        CreationBatch batch(world);
        object = world.CreateObject("Confirm Popup", stage);
        object->AddComponent<LayoutRect>();
        group = object->AddComponent<OpacityGroup>();
        box = object->AddComponent<ConfirmPopupController>();
        GameObject* message = world.CreateObject("Message", object);
        label = message->AddComponent<TextLabel>();
        cancel = world.CreateObject("Cancel", object);
        box->messageText = label;
        box->cancelButton = cancel;
        ref = object;
    }

    GameObject* object = nullptr;
    OpacityGroup* group = nullptr;
    ConfirmPopupController* box = nullptr;
    TextLabel* label = nullptr;
    GameObject* cancel = nullptr;
    // Turns false once the box is destroyed. The raw pointers above do not, so after an answer the
    // tests ask this one and leave the others alone.
    Ref<GameObject> ref;
    int confirmed = 0;
    int cancelled = 0;
    ConfirmPopupController::Callback onConfirm = [this] { ++confirmed; };
    ConfirmPopupController::Callback onCancel = [this] { ++cancelled; };
};

TEST_F(ConfirmPopupControllerTest, IsTransparentAfterCreationAndFadesInWithTheMessage) {
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_TRUE(object->ActiveSelf());
    box->Show("Do you want to quit?", ConfirmType::NORMAL, true, onConfirm, onCancel);
    EXPECT_EQ(label->text, "Do you want to quit?");
    EXPECT_TRUE(cancel->ActiveSelf());
    // 1 start frame + 0.2 s * 60 = 13. If the alpha never reached 1, FramesUntil would return 601
    // and the check would fail.
    EXPECT_NEAR(FramesUntil([&] { return group->alpha == 1.0f; }), 13, 1);
}

TEST_F(ConfirmPopupControllerTest, WithoutAnimationItIsFullyVisibleAtOnce) {
    box->Show("All clear", ConfirmType::NORMAL, false, onConfirm);
    EXPECT_EQ(group->alpha, 1.0f);
}

TEST_F(ConfirmPopupControllerTest, NoCancelCallbackMeansNoCancelButton) {
    box->Show("All clear", ConfirmType::NORMAL, true, onConfirm, nullptr);
    EXPECT_FALSE(cancel->ActiveSelf());
    EXPECT_TRUE(object->ActiveSelf());
}

TEST_F(ConfirmPopupControllerTest, ConfirmRunsItsCallbackAfterTheFadeThenDestroysTheBox) {
    box->Show(
        "Do you want to quit?", ConfirmType::NORMAL, false,
        [&] {
            // Checked inside the callback because the order matters here: the box must be faded to
            // 0 yet still exist, and by the end of this same tick it is gone.
            EXPECT_TRUE(ref) << "the callback runs before the box goes";
            EXPECT_EQ(group->alpha, 0.0f);
            ++confirmed;
        },
        onCancel);
    box->OnClickConfirm();
    EXPECT_NEAR(FramesUntil([&] { return confirmed > 0; }), 19, 1);
    EXPECT_FALSE(ref) << "destroyed in the frame of the callback";
    EXPECT_EQ(cancelled, 0);
    // 30 more frames, well past the fade, to show that the callback does not run a second time.
    Step(0.5);
    EXPECT_EQ(confirmed, 1);
}

TEST_F(ConfirmPopupControllerTest, CancelRunsOnlyTheCancelCallback) {
    box->Show("Do you want to quit?", ConfirmType::NORMAL, true, onConfirm, onCancel);
    // The fade in takes about 13 frames, so the box is fully shown before the press.
    Frames(20);
    box->OnClickCancel();
    Frames(1 + 18);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(confirmed, 0);
    EXPECT_FALSE(ref);
}

TEST_F(ConfirmPopupControllerTest, PressesDuringTheFadeAreIgnoredOneCallbackPerBox) {
    box->Show("Do you want to quit?", ConfirmType::NORMAL, true, onConfirm, onCancel);
    Frames(20);
    box->OnClickConfirm();
    Frames(5);
    box->OnClickConfirm();
    box->OnClickCancel();
    Frames(5);
    // Ten frames since the first press: one start frame and 9 of the 18 fade frames, so the fade
    // is at its midpoint. A fade begun again by the later presses would be only about 4 frames in.
    EXPECT_NEAR(group->alpha, 1.0f - Evaluate(kDefaultEase, 9.0f / 18.0f), 1e-4f) << "no second fade";
    // The 10 frames already ticked count too, so about 9 more are due; timing from the second
    // press would give about 24 in all.
    EXPECT_NEAR(10 + FramesUntil([&] { return confirmed > 0; }), 19, 1) << "timed from the first press";
    Step(1.0);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(ConfirmPopupControllerTest, EnterConfirmsAndBackCancelsOrConfirmsABoxWithoutCancel) {
    struct Case {
        const char* key;
        bool withCancel;
        int confirmed, cancelled;
    };
    // One row for each pairing of key and cancel button. Back without a cancel callback expects 1
    // confirm and 0 cancels: the box's one remaining answer is taken.
    for (Case c :
         {Case{"enter", true, 1, 0}, Case{"back", true, 0, 1}, Case{"back", false, 1, 0}, Case{"enter", false, 1, 0}}) {
        SCOPED_TRACE(std::string(c.key) + (c.withCancel ? " with cancel" : " without cancel"));
        // Builds a new canvas and box for this row and points the members, ref included, at them.
        // In the first row the box from the fixture's own SetUp() still exists but was never
        // shown, so it must let the keys through as well.
        SetUp();
        confirmed = cancelled = 0;
        EXPECT_FALSE(KeyHandlers::Dispatch(c.key)) << "nothing asked yet: the key goes on";
        // An empty callback in place of onCancel is what makes this a box without a cancel button.
        box->Show("Quit?", ConfirmType::NORMAL, false, onConfirm, c.withCancel ? onCancel : nullptr);
        EXPECT_TRUE(KeyHandlers::Dispatch(c.key));
        EXPECT_TRUE(KeyHandlers::Dispatch(c.key)) << "swallowed while it fades out";
        // 21 frames, two more than the 19 that the fade and its start frame need.
        Step(0.35);
        EXPECT_EQ(confirmed, c.confirmed);
        EXPECT_EQ(cancelled, c.cancelled);
        EXPECT_FALSE(ref) << "gone after its one answer";
        EXPECT_FALSE(KeyHandlers::Dispatch("1")) << "other keys are not the box's";
    }
}

TEST_F(ConfirmPopupControllerTest, ACallbackThatTearsDownTheParentIsSafe) {
    box->Show("Do you want to quit?", ConfirmType::NORMAL, false, [&] {
        // Destroys the box's parent, and so the box, from inside the box's own callback. The count
        // goes up after that, so it also proves that the callback ran on to its end.
        world.Destroy(world.Find("/Game Canvas"));
        ++confirmed;
    });
    box->OnClickConfirm();
    Step(0.5);
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(ref);
}

// The authored box, as the stage screen makes it from its template.
class ConfirmPopupTemplateTest : public WorldTest {
protected:
    void SetUp() override {
        // The button labels are compared with English words below, so the language is set before
        // the template is made.
        Localization::SetLanguage(static_cast<int>(SupportedLanguages::English));
        canvas = world.CreateObject("Game Canvas");
        canvas->AddComponent<LayoutRect>()->Stretch();
    }
    GameObject* Make() {
        std::string error;
        GameObject* made = SceneLoader::Instantiate(world, "templates/ConfirmPopup", canvas, error);
        // Googletest's ASSERT macros need a function that returns void, so a failed load is only
        // reported here and null is returned; callers assert on the result before they use it.
        EXPECT_NE(made, nullptr) << error;
        return made;
    }

    GameObject* canvas = nullptr;
};

TEST_F(ConfirmPopupTemplateTest, TheAuthoredBoxIsWiredToItsController) {
    GameObject* made = Make();
    ASSERT_NE(made, nullptr);
    // Taken while the box exists, to ask later whether it is gone; by then the raw pointer is
    // stale.
    Ref<GameObject> popup = made;
    auto* box = made->GetComponent<ConfirmPopupController>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(made->GetComponent<OpacityGroup>()->alpha, 0.0f);

    int confirmed = 0;
    int cancelled = 0;
    box->Show(
        "Do you want to quit?", ConfirmType::NORMAL, true, [&] { ++confirmed; }, [&] { ++cancelled; });
    world.Tick(kFrame);
    ASSERT_TRUE(box->messageText);
    EXPECT_EQ(box->messageText->text, "Do you want to quit?");
    EXPECT_GE(box->messageText->fontSize, 48.0f);
    EXPECT_EQ(made->Find("Box/Confirm/Label")->GetComponent<TextLabel>()->text, "OK");
    EXPECT_EQ(made->Find("Box/Cancel/Label")->GetComponent<TextLabel>()->text, "Cancel");
    ASSERT_TRUE(box->cancelButton);
    EXPECT_TRUE(box->cancelButton->ActiveSelf());

    // The backdrop covers the whole canvas and takes presses, so nothing behind the box reacts.
    GameObject* backdrop = made->Find("Backdrop");
    ASSERT_NE(backdrop, nullptr);
    Rect bounds = LayoutRect::CanvasBounds(*backdrop);
    EXPECT_NEAR(bounds.w, kCanvasWidth, 0.5f);
    EXPECT_NEAR(bounds.h, kCanvasHeight, 0.5f);
    EXPECT_TRUE(backdrop->GetComponent<Image>()->raycastTarget);

    // Pressed one frame after Show(), while the fade in is still running; the answer is still due
    // within the usual 19 frames.
    made->Find("Box/Cancel")->GetComponent<Button>()->Click();
    for (int i = 0; i < 19; ++i) world.Tick(kFrame);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(confirmed, 0);
    EXPECT_FALSE(popup);
}

TEST_F(ConfirmPopupTemplateTest, TheConfirmButtonAloneWithoutACancelCallback) {
    GameObject* made = Make();
    ASSERT_NE(made, nullptr);
    Ref<GameObject> popup = made;
    int confirmed = 0;
    made->GetComponent<ConfirmPopupController>()->Show("All clear", ConfirmType::NORMAL, false, [&] { ++confirmed; });
    EXPECT_FALSE(made->Find("Box/Cancel")->ActiveSelf());
    // Goes through the authored button instead of OnClickConfirm(), so a template whose button is
    // not connected to the controller fails here.
    made->Find("Box/Confirm")->GetComponent<Button>()->Click();
    for (int i = 0; i < 19; ++i) world.Tick(kFrame);
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(popup);
}

}  // namespace
}  // namespace qd
