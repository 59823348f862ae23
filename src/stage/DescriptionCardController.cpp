/*
 * Shows a quiz's description and turns the presses on its panel into steps or a quit question.
 * Each press first makes the panel's buttons inert, then hands the step to the stage controller or
 * opens the question. The buttons come back when the panel is next shown or when the question is
 * cancelled.
 */
#include "stage/DescriptionCardController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "stage/GameCanvasController.h"

namespace qd {

void DescriptionCardController::ShowSubPanel(SubPanelType type) {
    if (!descriptionPanelController) {
        LogError("descriptionPanelController is required");
        return;
    }
    switch (type) {
        case SubPanelType::QUIZ:
            // The text is written before the panel is switched on, so the old description is not
            // seen. A quiz without a description shows an empty text.
            descriptionPanelController->SetDescription(quiz.description.value_or(""), currentQuizSequence,
                                                       maxQuizAmount);
            descriptionPanelController->Owner().SetActive(true);
            break;
        case SubPanelType::NONE:
            descriptionPanelController->Owner().SetActive(false);
            break;
        // There is no result side to turn to, so the panel stays as it is.
        case SubPanelType::NEXT:
            break;
    }
}

void DescriptionCardController::OnClickNextButton() {
    // A second press during the motion would ask for another step.
    if (descriptionPanelController) descriptionPanelController->SetInteractableButtons(false);
    if (gameCanvasController) gameCanvasController->NextQuiz();
}

void DescriptionCardController::OnClickPreviousButton() {
    if (descriptionPanelController) descriptionPanelController->SetInteractableButtons(false);
    if (gameCanvasController) gameCanvasController->PreviousQuiz();
}

void DescriptionCardController::OnClickExitButton() {
    if (descriptionPanelController) descriptionPanelController->SetInteractableButtons(false);
    // The callback holds the panel rather than the card, and checks it, because the question may
    // be answered after the panel is gone.
    Ref<DescriptionPanelController> panel = descriptionPanelController;
    AskToQuit([panel] {
        if (panel) panel->SetInteractableButtons(true);
    });
}

// One usable button is enough. While the question is open all of them are inert, so this is false
// and a second AskToQuitNow does nothing.
bool DescriptionCardController::CanAskToQuit() const {
    const DescriptionPanelController* panel = descriptionPanelController.Get();
    if (!panel || !panel->Owner().ActiveInHierarchy()) return false;
    for (const Ref<Button>& button : panel->buttons) {
        if (button && button->IsInteractable()) return true;
    }
    return false;
}

bool DescriptionCardController::AskToQuitNow() {
    if (!CanAskToQuit()) return false;
    OnClickExitButton();
    return true;
}

void DescriptionCardController::Reflect(TypeBuilder<DescriptionCardController>& type) {
    type.Base<CardController>();
    // The stage controller's key handling finds buttons by these method names, so a renamed entry
    // must be renamed there too.
    type.Field("descriptionPanelController", &DescriptionCardController::descriptionPanelController)
        .Method("OnClickNextButton", &DescriptionCardController::OnClickNextButton)
        .Method("OnClickPreviousButton", &DescriptionCardController::OnClickPreviousButton)
        .Method("OnClickExitButton", &DescriptionCardController::OnClickExitButton);
}

}  // namespace qd
