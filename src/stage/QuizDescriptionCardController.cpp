/*
 * Gives the base card its result panel and answers continue by turning the card back to the quiz
 * face.
 */
#include "stage/QuizDescriptionCardController.h"

#include "engine/scene/TypeRegistry.h"

namespace qd {

ResultPanelController* QuizDescriptionCardController::ResultPanel() const { return nextPanelController.Get(); }

void QuizDescriptionCardController::OnClickContinueButton() {
    // The buttons go inert before the turn begins. A missing panel skips only this step, and the
    // card still turns.
    if (nextPanelController) nextPanelController->SetInteractableButtons(false);
    TurnOver([this] { ShowSubPanel(SubPanelType::QUIZ); });
}

void QuizDescriptionCardController::Reflect(TypeBuilder<QuizDescriptionCardController>& type) {
    type.Base<AnswerCardController>().Field("nextPanelController", &QuizDescriptionCardController::nextPanelController);
}

}  // namespace qd
