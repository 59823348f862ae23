#pragma once
// The base of the two cards on which a quiz is answered: the stage's quiz card and the review quiz
// card. It holds the quiz panel, shows the quiz face or the result face, judges the
// pressed answer or the time-out, turns over to the result 3 s after it, steps on and asks before
// the player quits. The concrete cards bring their result panel, what a judged answer sets off
// and what continue does.
//
// Template connections: each answer button calls OnClickExampleButton with its index, the
// countdown ring's finish event calls Timeout, and the result panel's next, continue and finish
// buttons call OnClickNextButton, OnClickContinueButton and OnClickFinishButton.
//
// NOTE: AnswerCardController is registered as an abstract base, between CardController and the
// concrete cards, which inherit its fields and methods with Base<AnswerCardController>().

#include "engine/core/Object.h"
#include "engine/scene/AssetRefs.h"
#include "stage/CardController.h"
#include "stage/QuizPanelController.h"
#include "stage/ResultPanelController.h"

namespace qd {

class AnswerCardController : public CardController {
    QD_COMPONENT(AnswerCardController)
public:
    Ref<QuizPanelController> quizPanelController;
    /// Played on the card's audio player the moment an answer is pressed, before the result
    /// animation: the player hears right or wrong at once. None: silent.
    AudioClip rightSFX;
    AudioClip missSFX;

    /// QUIZ shows the quiz face, NEXT the result face, NONE neither.
    void ShowSubPanel(SubPanelType type) override;

    /// An answer button was pressed; `buttonIndex` + 1 is the answer it stands for.
    void OnClickExampleButton(int buttonIndex);
    /// The countdown ran out.
    void Timeout();
    void OnClickNextButton();
    virtual void OnClickContinueButton() = 0;
    /// The quit question.
    void OnClickFinishButton();
    /// The quit question over an unanswered quiz (back pressed during it): the answer buttons go
    /// inert and the countdown holds until the question is answered; a cancel gives the player
    /// the time they had. False when no quiz waits for an answer.
    bool AskToQuitOverQuestion();
    /// A quiz waits for its answer, or the result side is up with its buttons usable.
    bool CanAskToQuit() const override;
    /// Over a waiting quiz, AskToQuitOverQuestion; on the result side, what its finish button
    /// does, also on the right answer's side, which has no finish button of its own.
    bool AskToQuitNow() override;

    static void Reflect(TypeBuilder<AnswerCardController>& type);

protected:
    /// The concrete card's result panel, or null when it is not wired.
    virtual ResultPanelController* ResultPanel() const = 0;
    /// A pressed answer was judged; runs before the button is marked. Nothing by default.
    virtual void OnAnswered(bool isCorrect);
    /// A wrong answer or a time-out was judged. Nothing by default.
    virtual void OnMissed() {}

private:
    /// The result side is shown and one of its buttons would take a press.
    bool ResultSideOpen() const;
    /// The panel colour, the result face, and 3 s later the turn to the result side.
    void Judge(bool isCorrect, QuizPanelController::ResultType result);
};

}  // namespace qd
