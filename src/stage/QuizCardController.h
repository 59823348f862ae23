#pragma once
// The card on which the player answers the quiz of the current stage. Its main content is the quiz
// panel (question, choices, countdown), its result content the result panel. It judges the
// pressed answer, handles the time-out, turns over to the result 3 s after the answer and back
// again, charges a heart to try again, and asks before the player quits.
//
// Template connections: each answer button calls OnClickExampleButton with its index, the
// countdown ring's finish event calls Timeout, and the result panel's next, continue and finish
// buttons call OnClickNextButton, OnClickContinueButton and OnClickFinishButton.

#include <cstdint>

#include "content/Quiz.h"
#include "engine/core/Object.h"
#include "stage/CardController.h"
#include "stage/NextPanelController.h"
#include "stage/QuizPanelController.h"

namespace qd {

class QuizCardController : public CardController {
    QD_COMPONENT(QuizCardController)
public:
    Ref<QuizPanelController> quizPanelController;
    Ref<NextPanelController> nextPanelController;
    Quiz quiz;
    std::int32_t currentQuizSequence = 0;
    std::int32_t maxQuizAmount = 0;

    void ShowSubPanel(SubPanelType type) override;
    void SetQuiz(const Quiz& quiz, int currentQuizSequence, int maxQuizAmount) override;

    /// An answer button was pressed; `buttonIndex` + 1 is the answer it stands for.
    void OnClickExampleButton(int buttonIndex);
    /// The countdown ran out.
    void Timeout();
    void OnClickNextButton();
    /// Try again for one heart, or the refusal when none is left.
    void OnClickContinueButton();
    /// The quit question.
    void OnClickFinishButton();

    static void Reflect(TypeBuilder<QuizCardController>& type);

protected:
    void OnCreate() override;

private:
    /// The panel colour, the result face, and 3 s later the turn to the result side.
    void Judge(bool isCorrect, QuizPanelController::ResultType result);
};

}  // namespace qd
