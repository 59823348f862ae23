/*
 * Fills the description and decides which step buttons exist for the quiz's place in the stage.
 * Visibility is set with each description, while usability is restored on each activation.
 */
#include "stage/DescriptionPanelController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {

void DescriptionPanelController::OnActivate() { SetInteractableButtons(true); }

void DescriptionPanelController::SetDescription(const std::string& description, int currentQuizSequence,
                                                int maxQuizAmount) {
    if (descriptionText) {
        descriptionText->text = description;
    } else {
        LogError("no descriptionText");
    }
    // The sequence counts from zero. Of 3 quizzes, number 0 hides previous and number 2 hides
    // next, as 2 + 1 = 3; a stage with a single quiz hides both.
    if (previousButton) previousButton->Owner().SetActive(currentQuizSequence != 0);
    if (nextButton) nextButton->Owner().SetActive(currentQuizSequence + 1 != maxQuizAmount);
}

void DescriptionPanelController::SetInteractableButtons(bool isInteractable) {
    // Reaches only the buttons in this list: next and previous are switched only if they are
    // listed here too.
    for (const Ref<Button>& button : buttons) {
        if (button) button->interactable = isInteractable;
    }
}

void DescriptionPanelController::Reflect(TypeBuilder<DescriptionPanelController>& type) {
    type.Field("descriptionText", &DescriptionPanelController::descriptionText)
        .Field("buttons", &DescriptionPanelController::buttons)
        .Field("nextButton", &DescriptionPanelController::nextButton)
        .Field("previousButton", &DescriptionPanelController::previousButton)
        .Method("SetInteractableButtons", &DescriptionPanelController::SetInteractableButtons);
}

}  // namespace qd
