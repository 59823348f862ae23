// The review card of a cleared stage from its template: the description with previous and next
// only where the stage has a quiz to step to, and the quit question.

#include <string>

#include "StageTestSupport.h"
#include "engine/widgets/Button.h"
#include "stage/DescriptionCardController.h"
#include "ui/ConfirmPopupController.h"

namespace qd::stagetest {
namespace {

using PositionType = CardController::PositionType;

// Exercises a review card made from its template, with the fixture's stage controller behind its
// buttons. Deal gives the card a quiz and brings it to the front, and the tests then read the
// panel or click its buttons by path. A click on next or previous goes through the controller,
// which moves the card held as its front card, while exit opens a popup on the panel. Frames must
// be stepped between these actions because cards and popup are animated.
class DescriptionCardControllerTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        object = Instantiate("templates/DescriptionCard", &Panel());
        card = object->GetComponent<DescriptionCardController>();
        ASSERT_NE(card, nullptr);
    }
    void Deal(int sequence, int amount) {
        Quiz quiz;
        quiz.description = "Jupiter is more than twice as massive as the rest.";
        card->SetQuiz(quiz, sequence, amount);
        card->SetNextPosition(PositionType::FIRST);
        // Growing into the front takes 0.2 s, which is 0.2 * 60 + 1 = 13 frames; the content is
        // not shown before that.
        Frames(13);
    }
    GameObject* At(const std::string& path) {
        GameObject* found = object->Find("Description Panel/" + path);
        EXPECT_NE(found, nullptr) << path;
        return found;
    }
    bool Usable(const std::string& path) { return At(path)->GetComponent<Button>()->IsInteractable(); }

    GameObject* object = nullptr;
    DescriptionCardController* card = nullptr;
};

TEST_F(DescriptionCardControllerTest, PreviousAndNextShowOnlyWhereThereIsAQuizToStepTo) {
    struct Case {
        int sequence, amount;
        bool previous, next;
    };
    // The sequence counts from 0. Previous needs a sequence above 0 and next needs sequence + 1
    // below the amount, so 1 of 3 has both and 2 of 3, where 2 + 1 = 3, has just previous.
    for (Case c :
         {Case{0, 1, false, false}, Case{0, 3, false, true}, Case{1, 3, true, true}, Case{2, 3, true, false}}) {
        SCOPED_TRACE(std::to_string(c.sequence) + " of " + std::to_string(c.amount));
        Deal(c.sequence, c.amount);
        EXPECT_EQ(At("Previous")->ActiveSelf(), c.previous);
        EXPECT_EQ(At("Next")->ActiveSelf(), c.next);
        EXPECT_TRUE(At("Exit")->ActiveInHierarchy());
        EXPECT_EQ(At("Description")->GetComponent<TextLabel>()->text,
                  "Jupiter is more than twice as massive as the rest.");
    }
}

TEST_F(DescriptionCardControllerTest, ContentIsHiddenUntilTheCardReachesTheFront) {
    Quiz quiz;
    card->SetQuiz(quiz, 0, 2);
    EXPECT_FALSE(At("Description")->ActiveInHierarchy());
    // Reaching the back is not enough: after the full 13 frames there the description is still
    // hidden.
    card->SetNextPosition(PositionType::SECOND);
    Frames(13);
    EXPECT_FALSE(At("Description")->ActiveInHierarchy());
}

TEST_F(DescriptionCardControllerTest, NextAndPreviousSwitchTheButtonsOffAndStepTheStage) {
    // The controller is wired by hand here, since no stage was started. Two quizzes give next a
    // place to go from sequence 0.
    controller->quizList.resize(2);
    controller->firstQuizCard = card;
    Deal(0, 2);
    At("Next")->GetComponent<Button>()->Click();
    EXPECT_FALSE(Usable("Exit"));
    EXPECT_EQ(card->currentPositionType, PositionType::NONE) << "NextQuiz sends the front card away";

    Deal(1, 2);
    // The controller keeps its own sequence apart from the card's, so it is set to match the
    // second quiz before stepping back.
    controller->currentQuizSequence = 1;
    At("Previous")->GetComponent<Button>()->Click();
    EXPECT_FALSE(Usable("Exit"));
    EXPECT_EQ(card->currentPositionType, PositionType::SECOND) << "PreviousQuiz moves the front card back";
}

TEST_F(DescriptionCardControllerTest, CancellingTheQuitQuestionGivesTheButtonsBack) {
    Deal(0, 1);
    At("Exit")->GetComponent<Button>()->Click();
    EXPECT_FALSE(Usable("Exit"));
    auto* popup = Panel().Find("Confirm Popup")->GetComponent<ConfirmPopupController>();
    EXPECT_EQ(popup->messageText->text, "Do you want to quit?");
    Frames(13);
    popup->OnClickCancel();
    // The buttons come back after the popup has had time to close, not in the call to cancel.
    Frames(19);
    EXPECT_TRUE(Usable("Exit"));
    EXPECT_EQ(card->currentPositionType, PositionType::FIRST);
}

}  // namespace
}  // namespace qd::stagetest
