/*
 * Fills the review card's result side. SetDescription has to come before SetPanel, which copies
 * the stored text into the label.
 */
#include "stage/NextDescriptionPanelController.h"

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace qd {

void NextDescriptionPanelController::SetDescription(const std::string& description, int currentQuizSequence,
                                                    int maxQuizAmount) {
    quizDescription = description;
    // The sequence is zero-based: of 3 quizzes, index 1 gives 2 != 3 and shows next, while index 2
    // gives 3 and hides it.
    if (nextButton) nextButton->SetActive(currentQuizSequence + 1 != maxQuizAmount);
}

void NextDescriptionPanelController::SetPanel(bool isCorrect) {
    SetInteractableButtons(true);
    if (correctArea) correctArea->SetActive(isCorrect);
    if (incorrectArea) incorrectArea->SetActive(!isCorrect);
    // A wrong answer leaves the label's text as it was.
    if (!isCorrect) return;
    if (descriptionText) {
        descriptionText->text = quizDescription;
    } else {
        LogError("no descriptionText");
    }
}

void NextDescriptionPanelController::Reflect(TypeBuilder<NextDescriptionPanelController>& type) {
    type.Base<ResultPanelController>()
        .Field("nextButton", &NextDescriptionPanelController::nextButton)
        .Field("descriptionText", &NextDescriptionPanelController::descriptionText);
}

}  // namespace qd
