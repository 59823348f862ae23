// The title logo from its template: hidden and closed after creation; Show(2) fades in over 1.4 s
// and then splits the top and bottom pieces 15 units apart by 2.0 s; Hide closes, then fades out.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loader/SceneLoader.h"
#include "engine/scene/Resources.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"
#include "screens/QuizLogo.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

// Drives a QuizLogo built from its template and checks its timing by counting frames, 60 to the
// second. SetUp places the logo under a stretched canvas and keeps pointers to the opacity group
// and the three pieces. The tests then call Show or Hide and step the world with FramesUntil until
// Open, Closed or an alpha value is reached. Every test starts from the closed, inactive logo, so
// those about hiding first have to show it.
class QuizLogoTest : public WorldTest {
protected:
    void SetUp() override {
        GameObject* menu = world.CreateObject("Main Canvas");
        menu->AddComponent<LayoutRect>()->Stretch();
        std::string error;
        GameObject* object = SceneLoader::Instantiate(world, "templates/QuizLogo", menu, error);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on null
        // pointers.
        ASSERT_NE(object, nullptr) << error;
        logo = object->GetComponent<QuizLogo>();
        group = object->GetComponent<OpacityGroup>();
        top = logo->topLogo->GetComponent<LayoutRect>();
        middle = logo->middleLogo->GetComponent<LayoutRect>();
        bottom = logo->bottomLogo->GetComponent<LayoutRect>();
        // Taken from the template before any Show, so the middle piece is compared with its
        // authored place and need not rest at zero.
        middleRest = middle->anchoredPosition;
    }
    bool Open() const {
        // Both pieces must have arrived, each within 1e-4 of its 15 units, so a tween that ends a
        // rounding error short still counts.
        return top->anchoredPosition.y >= 15.0f - 1e-4f && bottom->anchoredPosition.y <= -15.0f + 1e-4f;
    }
    bool Closed() const { return top->anchoredPosition == Vec2{0, 0} && bottom->anchoredPosition == Vec2{0, 0}; }

    QuizLogo* logo = nullptr;
    OpacityGroup* group = nullptr;
    LayoutRect* top = nullptr;
    LayoutRect* middle = nullptr;
    LayoutRect* bottom = nullptr;
    Vec2 middleRest;
};

TEST_F(QuizLogoTest, CreatedOffTransparentAndClosed) {
    EXPECT_FALSE(logo->Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_TRUE(Closed());
}

TEST_F(QuizLogoTest, ShowFadesInThenSplitsThePiecesWhileTheMiddleStays) {
    logo->Show(2.0f);
    EXPECT_TRUE(logo->Owner().ActiveSelf());
    bool middleMoved = false;
    bool openedDuringFade = false;
    // The predicate also samples every frame. The |= latches keep a movement that is later undone,
    // and the frame that reaches full alpha is still checked for an early split.
    const int opaque = FramesUntil([&] {
        middleMoved |= middle->anchoredPosition != middleRest;
        openedDuringFade |= top->anchoredPosition.y > 0.0f;
        return group->alpha >= 1.0f;
    });
    EXPECT_NEAR(opaque, 84, 1);  // 1.4 s
    EXPECT_FALSE(openedDuringFade);
    // This second count starts from zero, so the fade's frames are added: about 84 + 36 = 120.
    const int open = opaque + FramesUntil([&] {
                         middleMoved |= middle->anchoredPosition != middleRest;
                         return Open();
                     });
    EXPECT_NEAR(open, 120, 2);  // 2.0 s: the split starts from the fade's completion
    EXPECT_NEAR(top->anchoredPosition.y, 15.0f, 1e-4f);
    EXPECT_NEAR(bottom->anchoredPosition.y, -15.0f, 1e-4f);
    EXPECT_FLOAT_EQ(top->anchoredPosition.x, 0.0f);
    EXPECT_FALSE(middleMoved);
}

TEST_F(QuizLogoTest, HideAtOnceClosesAndSwitchesOffInTheSameStep) {
    logo->Show(2.0f);
    FramesUntil([&] { return Open(); });
    // No frame is stepped between this call and the checks, so a zero duration has to finish
    // everything inside Hide itself.
    logo->Hide(0.0f);
    EXPECT_TRUE(Closed());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(logo->Owner().ActiveSelf());
}

TEST_F(QuizLogoTest, HideAtOnceDuringTheFadeIsNotUndoneByThePendingSplit) {
    logo->Show(2.0f);
    FramesUntil([&] { return group->alpha > 0.5f; });
    logo->Hide(0.0f);
    logo->Owner().SetActive(true);  // visible again only so that a stray tween would show
    // The predicate is never true, so all 150 frames run. That is 2.5 s, longer than the 2.0 s a
    // full opening takes, so a leftover split would have shown.
    FramesUntil([] { return false; }, 150);
    EXPECT_TRUE(Closed());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

TEST_F(QuizLogoTest, HideClosesOverAThirdThenFadesOutAndSwitchesOff) {
    logo->Show(2.0f);
    FramesUntil([&] { return Open(); });
    logo->Hide(1.0f);
    const int closed = FramesUntil([&] { return Closed(); });
    EXPECT_NEAR(closed, 18, 1);  // 0.3 s
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(logo->Owner().ActiveSelf());
    // The fade's 0.7 s is 42 frames, which added to the 18 of closing gives 60.
    const int off = closed + FramesUntil([&] { return !logo->Owner().ActiveSelf(); });
    EXPECT_NEAR(off, 60, 2);  // then 0.7 s of fading
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

}  // namespace
}  // namespace qd
