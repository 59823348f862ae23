// The review quiz card from its template: the quiz asked again with nothing at stake. No heart is
// read or spent, the device never vibrates, the description shows only after a right answer, and
// the stage's last quiz has no next button.

#include <string>

#include "StageTestSupport.h"
#include "content/Informations.h"
#include "engine/services/Device.h"
#include "engine/widgets/Button.h"
#include "stage/QuizDescriptionCardController.h"
#include "ui/ConfirmPopupController.h"

namespace qd::stagetest {
namespace {

using PositionType = CardController::PositionType;

// Unlike a fixture that deals in SetUp, this one leaves dealing to each test, because the place
// and the number of quizzes decide whether the next button is shown.
class QuizDescriptionCardControllerTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        object = Instantiate("templates/QuizDescriptionCard", &Panel());
        card = object->GetComponent<QuizDescriptionCardController>();
        ASSERT_NE(card, nullptr);
    }
    // Sequence counts from 0 and amount is the size of the stage: (0, 2) is the first of two
    // quizzes, (1, 2) the last. Type 2 selects the four choice buttons. Answer 2 counts from 1, so
    // button 1 (Jupiter) is right and 0, 2 and 3 are wrong. The 13 frames are the 0.2 s until the
    // card is usable.
    void Deal(int sequence, int amount) {
        Quiz quiz;
        quiz.type = 2;
        quiz.question = "Which planet is the largest?";
        quiz.description = "Jupiter.";
        quiz.answer = 2;
        quiz.e01 = "Saturn";
        quiz.e02 = "Jupiter";
        quiz.e03 = "Neptune";
        quiz.e04 = "Earth";
        card->SetQuiz(quiz, sequence, amount);
        card->SetNextPosition(PositionType::FIRST);
        Frames(13);
    }
    void AnswerAndTurn(int buttonIndex) {
        card->OnClickExampleButton(buttonIndex);
        // 206 frames: 3 s of result and 0.4 s of turning end at frame 205, and one is spare.
        Frames(3 * 60 + 26);
    }
    GameObject* At(const std::string& path) {
        GameObject* found = object->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found;
    }
    bool Shown(const std::string& path) { return At(path)->ActiveInHierarchy(); }
    bool Usable(const std::string& path) { return At(path)->GetComponent<Button>()->IsInteractable(); }

    GameObject* object = nullptr;
    QuizDescriptionCardController* card = nullptr;
};

TEST_F(QuizDescriptionCardControllerTest, ARightAnswerShowsTheDescriptionWithoutALogLine) {
    Deal(0, 2);
    // Installed before the answer is given, so a line written at the moment of judging would be
    // caught.
    LogCapture log;
    AnswerAndTurn(1);
    EXPECT_FALSE(log.HasError("Answer is Correct"));
    EXPECT_TRUE(Shown("Next Panel/Correct Area"));
    EXPECT_FALSE(Shown("Next Panel/Incorrect Area"));
    EXPECT_EQ(At("Next Panel/Correct Area/Description")->GetComponent<TextLabel>()->text, "Jupiter.");
    EXPECT_TRUE(Shown("Next Panel/Correct Area/Next")) << "another quiz follows";
}

TEST_F(QuizDescriptionCardControllerTest, TheLastQuizOfTheStageHasNoNextButton) {
    // 1 + 1 = 2 reaches the amount, so no quiz follows. The answer is right again, which leaves
    // the place as the only difference from the test above.
    Deal(1, 2);
    AnswerAndTurn(1);
    EXPECT_TRUE(Shown("Next Panel/Correct Area"));
    EXPECT_FALSE(Shown("Next Panel/Correct Area/Next"));
}

TEST_F(QuizDescriptionCardControllerTest, AWrongAnswerShowsOnlyTheIncorrectFaceAndNeverVibrates) {
    // Switched on so that the zero count shows the card ignores the setting, not that the setting
    // was off.
    Prefs::SetInt("Vibration", 1);
    Deal(0, 1);
    AnswerAndTurn(0);
    EXPECT_EQ(Device::VibrationCount(), 0);
    EXPECT_TRUE(Shown("Next Panel/Incorrect Area"));
    EXPECT_FALSE(Shown("Next Panel/Correct Area"));
}

TEST_F(QuizDescriptionCardControllerTest, ContinuingWithNoHeartsAsksAgainAtOnceForFree) {
    // With no hearts a card that asked for one would refuse. Here continuing must work, and the
    // amount must still be 0 afterwards.
    Informations::SetHeartAmount(0);
    Deal(0, 1);
    AnswerAndTurn(3);
    card->OnClickContinueButton();
    EXPECT_FALSE(Usable("Next Panel/Incorrect Area/Finish"));
    // 13 frames are only the first half of a turn, 0.2 s * 60 + 1, so no heart animation can have
    // come before it.
    Frames(13);
    EXPECT_TRUE(Shown("Quiz Panel/Quiz Area")) << "turned back at 0.2 s";
    EXPECT_FALSE(Shown("Next Panel"));
    EXPECT_TRUE(Usable("Quiz Panel/Quiz Area/Choice Buttons/Choice 1"));
    // The last label is checked to show that the choices are filled in again, not just made
    // visible.
    EXPECT_EQ(At("Quiz Panel/Quiz Area/Choice Buttons/Choice 4/Label")->GetComponent<TextLabel>()->text, "Earth");
    EXPECT_EQ(Informations::HeartAmount(), 0);
}

TEST_F(QuizDescriptionCardControllerTest, CancellingTheQuitQuestionGivesTheResultSideItsButtonsBack) {
    Deal(0, 1);
    AnswerAndTurn(0);
    card->OnClickFinishButton();
    EXPECT_FALSE(Usable("Next Panel/Incorrect Area/Continue"));
    // The popup hangs under the card's parent, not under the card, so it is looked up from the
    // stage panel.
    auto* popup = Panel().Find("Confirm Popup")->GetComponent<ConfirmPopupController>();
    Frames(13);
    popup->OnClickCancel();
    // The buttons are expected back 19 frames (0.3 s) after the cancel press, not at once.
    Frames(19);
    EXPECT_TRUE(Usable("Next Panel/Incorrect Area/Continue"));
}

}  // namespace
}  // namespace qd::stagetest
