#pragma once
// The card on which the player answers the quiz of the current stage. Its main content is the quiz
// panel (question, choices, countdown), its result content the result panel with the hearts. A
// right answer is logged, a wrong one vibrates the device when the player allows it; continue
// charges a heart to try again, or shows the refusal when none is left; with no heart left the
// result panel's continue-after-ads opens the wrong-answer offer.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"
#include "stage/AnswerCardController.h"
#include "stage/NextPanelController.h"

namespace qd {

class incorrectanswer;

/// The 50:50 lifeline's rule: of a four-choice quiz's three wrong choices (zero-based indexes,
/// `answer` is 1-4), the two to remove; `keep` (0-2, taken modulo 3) chooses the wrong one kept.
std::array<int, 2> LifelineRemovals(int answer, int keep);

class QuizCardController : public AnswerCardController {
    QD_COMPONENT(QuizCardController)
public:
    Ref<NextPanelController> nextPanelController;
    /// Optional: the 50:50 lifeline, shown on a four-choice quiz until it is used. Its price is
    /// the stage screen's lifelinePrice, shown in lifelinePriceText; lifelineNote (switched off
    /// at rest) says when the coins are not enough.
    Ref<Button> lifelineButton;
    Ref<TextLabel> lifelinePriceText;
    Ref<GameObject> lifelineNote;
    /// The stage screen's one wrong-answer offer for every card ("/Game Canvas/Wrong Answer
    /// Offer"), authored so that its absence fails the load rather than the press that needs it.
    Ref<incorrectanswer> wrongAnswerOffer;

    /// The lifeline: for its price, two wrong choices go; once per card. The countdown goes on.
    /// Without enough coins the note says so and nothing is charged.
    void OnClickLifeline();
    void ShowSubPanel(SubPanelType type) override;
    void SetQuiz(const Quiz& newQuiz, int sequence, int amount) override;

    /// Try again for one heart, or the refusal when none is left.
    void OnClickContinueButton() override;
    /// No heart left: opens wrongAnswerOffer; once its
    /// video has paid a heart, the result panel offers its continue again.
    void OnClickContinueAfterAdsButton();

    static void Reflect(TypeBuilder<QuizCardController>& type);

protected:
    ResultPanelController* ResultPanel() const override;
    void OnAnswered(bool isCorrect) override;
    /// The stage is no longer a first-try clear.
    void OnMissed() override;

private:
    void RefreshLifeline();
    /// Brings back removed choices, for a new quiz.
    void ResetLifeline();
    bool lifelineUsed = false;
    std::vector<Ref<GameObject>> removedChoices;
};

}  // namespace qd
