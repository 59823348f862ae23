#pragma once
// The review quiz card of a cleared stage: the quiz asked again with the quiz card's panel and
// countdown, with nothing at stake: no heart is read or spent, the device never vibrates, and
// continue turns straight back to the quiz. Its result side shows the description after a right
// answer and no next button on the stage's last quiz.

#include <cstdint>

#include "content/Quiz.h"
#include "engine/core/Object.h"
#include "stage/CardController.h"
#include "stage/NextDescriptionPanelController.h"
#include "stage/QuizPanelController.h"

namespace qd {

class QuizDescriptionCardController : public CardController {
    QD_COMPONENT(QuizDescriptionCardController)
public:
    Ref<QuizPanelController> quizPanelController;
    Ref<NextDescriptionPanelController> nextPanelController;
    Quiz quiz;
    std::int32_t currentQuizSequence = 0;
    std::int32_t maxQuizAmount = 0;

    void ShowSubPanel(SubPanelType type) override;
    void SetQuiz(const Quiz& quiz, int currentQuizSequence, int maxQuizAmount) override;

    void OnClickExampleButton(int buttonIndex);
    void Timeout();
    void OnClickNextButton();
    /// Back to the quiz at once, free.
    void OnClickContinueButton();
    /// The quit question.
    void OnClickFinishButton();

    static void Reflect(TypeBuilder<QuizDescriptionCardController>& type);

protected:
    void OnCreate() override;

private:
    void Judge(bool isCorrect, QuizPanelController::ResultType result);
};

}  // namespace qd
