// The card deck's motions on a stand-in card that records which content it was asked to show.
// A tween of d seconds made between frames completes d * 60 + 1 frames after the call.

#include <vector>

#include "StageTestSupport.h"
#include "stage/CardController.h"

namespace qd::stagetest {
namespace {

using PositionType = CardController::PositionType;
using SubPanelType = CardController::SubPanelType;

class RecordingCard : public CardController {
public:
    std::vector<SubPanelType> shown;
    void ShowSubPanel(SubPanelType type) override { shown.push_back(type); }
    // Leaves the quiz aside but still records a NONE, so handing over content also lengthens the
    // list.
    void SetQuiz(const Quiz&, int, int) override { ShowSubPanel(SubPanelType::NONE); }
};

class CardControllerTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // Made before the card, so that the card has a sibling to be placed beneath (index 0) or
        // above (index 1).
        world.CreateObject("Banner", &Panel());
        CreationBatch batch(world);
        object = world.CreateObject("Card", &Panel());
        rect = object->AddComponent<LayoutRect>();
        group = object->AddComponent<OpacityGroup>();
        card = object->AddComponent<RecordingCard>();
        // As the card templates hand it over.
        card->gameCanvasController = controller;
    }
    /// Runs a motion and gives the frame its callback came in (limit + 1 when it never came).
    int Move(const std::function<void(CardController::FinishedMove)>& motion, int limit = 120) {
        int calls = 0;
        motion([&calls] { ++calls; });
        int frame = FramesUntil([&] { return calls > 0; }, limit);
        // Keeps ticking after the first callback, so that a second one would be counted, and lets
        // what is left of the motion settle.
        Step(0.5);
        EXPECT_LE(calls, 1);
        return frame;
    }
    // An empty record reads as NONE as well; a test that must tell the two apart looks at the list
    // itself.
    SubPanelType LastShown() const { return card->shown.empty() ? SubPanelType::NONE : card->shown.back(); }

    GameObject* object = nullptr;
    LayoutRect* rect = nullptr;
    OpacityGroup* group = nullptr;
    RecordingCard* card = nullptr;
};

TEST_F(CardControllerTest, ANewCardIsTransparentInTheFrontBoxBeneathItsSiblingsAndAway) {
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(rect->anchorMin, (Vec2{0.1f, 0.1f}));
    EXPECT_EQ(rect->anchorMax, (Vec2{0.9f, 0.9f}));
    EXPECT_EQ(object->SiblingIndex(), 0u);
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_EQ(card->currentPositionType, PositionType::NONE);
    EXPECT_EQ(card->gameCanvasController.Get(), controller);
}

TEST_F(CardControllerTest, TheForwardCycleGoesToTheBackThenTheFrontThenFallsAway) {
    // 0.2 s gives 0.2 * 60 + 1 = 13 frames; the fall further down takes 0.4 s and so 25.
    EXPECT_NEAR(Move([&](auto cb) { card->MoveToNext(cb); }), 13, 1);
    EXPECT_EQ(card->currentPositionType, PositionType::SECOND);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_EQ(rect->scale, (Vec2{0.85f, 0.85f}));
    EXPECT_EQ(rect->anchorMin, (Vec2{0.1f, 0.19f}));
    EXPECT_EQ(LastShown(), SubPanelType::NONE);

    EXPECT_NEAR(Move([&](auto cb) {
                    card->MoveToNext([this, cb] {
                        EXPECT_EQ(LastShown(), SubPanelType::QUIZ) << "content shown before the callback";
                        cb();
                    });
                    // Checked right after the call and before a frame has passed: the quiz appears
                    // when the card has finished growing, not when it sets off.
                    EXPECT_EQ(LastShown(), SubPanelType::NONE);
                }),
                13, 1);
    EXPECT_EQ(card->currentPositionType, PositionType::FIRST);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(rect->scale, (Vec2{1.0f, 1.0f}));
    EXPECT_EQ(rect->anchorMax, (Vec2{0.9f, 0.9f}));
    EXPECT_EQ(object->SiblingIndex(), 1u) << "drawn above the banner";

    EXPECT_NEAR(Move([&](auto cb) { card->MoveToNext(cb); }), 25, 1);
    EXPECT_EQ(card->currentPositionType, PositionType::NONE);
    // The fall ends 500 units lower, transparent and switched off, but box and scale stay those of
    // the front.
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -500.0f);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_EQ(LastShown(), SubPanelType::NONE);
    EXPECT_EQ(rect->scale, (Vec2{1.0f, 1.0f})) << "a fallen card keeps its front box";
}

TEST_F(CardControllerTest, TheBackwardCycleParksTheBackCardAtOnceAndRaisesItIntoTheFront) {
    // Puts the card straight into the back; 20 frames outlast the 13 its entry needs.
    card->SetNextPosition(PositionType::SECOND);
    Frames(20);
    // Going back from SECOND hides the card at once, and the callback follows in the next frame.
    EXPECT_EQ(Move([&](auto cb) { card->MoveToPrevious(cb); }), 1) << "no visible animation";
    EXPECT_FALSE(object->ActiveSelf());
    // The parked card already has the front box and full scale, so raising it later changes just
    // its offset and opacity.
    EXPECT_EQ(rect->anchoredPosition, (Vec2{0, -500}));
    EXPECT_EQ(rect->anchorMin, (Vec2{0.1f, 0.1f}));
    EXPECT_EQ(rect->scale, (Vec2{1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);

    int calls = 0;
    card->MoveToPrevious([&] { ++calls; });
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_EQ(LastShown(), SubPanelType::QUIZ) << "content shown before the card is visible";
    EXPECT_EQ(card->currentPositionType, PositionType::FIRST);
    Frames(13);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(calls, 0) << "the rise takes 0.4 s although the fade ends after 0.2 s";
    // The 13 frames ticked above are added, so the total counts from the call: 0.4 * 60 + 1 = 25.
    EXPECT_NEAR(13 + FramesUntil([&] { return calls > 0; }), 25, 1);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 0.0f);

    EXPECT_NEAR(Move([&](auto cb) { card->MoveToPrevious(cb); }), 13, 1);
    EXPECT_EQ(card->currentPositionType, PositionType::SECOND);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_EQ(rect->scale, (Vec2{0.85f, 0.85f}));
    EXPECT_EQ(LastShown(), SubPanelType::NONE);
}

TEST_F(CardControllerTest, EnteringTheBackJumpsToTransparentFirstAndResetsTheOffset) {
    // Leaves the card as if it had been visible and fallen, so both resets have something to undo.
    group->alpha = 1.0f;
    rect->anchoredPosition = {0, -500};
    card->SetNextPosition(PositionType::SECOND);
    // No frame has passed yet, so the jump belongs to the call and not to the tween.
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(rect->anchoredPosition, (Vec2{0, 0}));
    // About half of the 0.2 s fade, so the opacity must lie strictly between its ends.
    Frames(7);
    EXPECT_GT(group->alpha, 0.0f);
    EXPECT_LT(group->alpha, 0.5f);
}

TEST_F(CardControllerTest, GrowingIntoTheFrontLeavesTheVerticalOffsetAlone) {
    // Entering the back resets the offset, but growing into the front must not touch it.
    rect->anchoredPosition = {0, 30};
    card->SetNextPosition(PositionType::FIRST);
    Frames(20);
    EXPECT_EQ(rect->anchoredPosition, (Vec2{0, 30}));
}

TEST_F(CardControllerTest, APositionOutsideTheEnumerationDoesNothingAndNeverCallsBack) {
    auto bad = static_cast<PositionType>(7);
    // 61 is the limit of 60 plus one, which means that the callback did not come.
    EXPECT_EQ(Move([&](auto cb) { card->SetNextPosition(bad, cb); }, 60), 61);
    EXPECT_EQ(Move([&](auto cb) { card->SetPreviousPosition(bad, cb); }, 60), 61);
    EXPECT_EQ(card->currentPositionType, PositionType::NONE);
    card->currentPositionType = bad;
    // With an unknown current position both steps still return the card, so chained calls keep
    // working.
    EXPECT_EQ(card->MoveToNext(), card);
    EXPECT_EQ(card->MoveToPrevious(), card);
    Step(0.5);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_TRUE(card->shown.empty());
}

TEST_F(CardControllerTest, AMotionOfADestroyedCardIsDroppedWithItsCallback) {
    int calls = 0;
    card->SetNextPosition(PositionType::FIRST, [&] { ++calls; });
    // 5 of the 13 frames are done, so the tween and its callback are still pending when the card
    // goes.
    Frames(5);
    world.Destroy(object);
    Step(0.5);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace qd::stagetest
