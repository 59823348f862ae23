#pragma once
// The card on which the player answers the quiz of the current stage. Its main content is the quiz
// panel (question, choices, countdown), its result content the result panel with the hearts. A
// right answer is logged, a wrong one vibrates the device when the player allows it; continue
// charges a heart to try again, or shows the refusal when none is left; with no heart left the
// result panel's continue-after-ads opens the wrong-answer offer.

#include "engine/core/Object.h"
#include "stage/AnswerCardController.h"
#include "stage/NextPanelController.h"

namespace qd {

class QuizCardController : public AnswerCardController {
    QD_COMPONENT(QuizCardController)
public:
    Ref<NextPanelController> nextPanelController;

    /// Try again for one heart, or the refusal when none is left.
    void OnClickContinueButton() override;
    /// No heart left: opens the wrong-answer offer ("/Game Canvas/Wrong Answer Offer"); once its
    /// video has paid a heart, the result panel offers its continue again.
    void OnClickContinueAfterAdsButton();

    static void Reflect(TypeBuilder<QuizCardController>& type);

protected:
    ResultPanelController* ResultPanel() const override;
    void OnAnswered(bool isCorrect) override;
    /// The stage is no longer a first-try clear.
    void OnMissed() override;
};

}  // namespace qd
