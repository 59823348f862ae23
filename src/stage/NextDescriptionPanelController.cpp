#include "stage/NextDescriptionPanelController.h"

#include "engine/core/Log.h"

namespace qd {

void NextDescriptionPanelController::OnActivate() {
    if (correctArea) correctArea->SetActive(false);
    if (incorrectArea) incorrectArea->SetActive(false);
}

void NextDescriptionPanelController::SetDescription(const std::string& description, int currentQuizSequence,
                                                    int maxQuizAmount) {
    quizDescription = description;
    if (nextButton) nextButton->SetActive(currentQuizSequence + 1 != maxQuizAmount);
}

void NextDescriptionPanelController::SetPanel(bool isCorrect) {
    SetInteractableButtons(true);
    if (correctArea) correctArea->SetActive(isCorrect);
    if (incorrectArea) incorrectArea->SetActive(!isCorrect);
    if (!isCorrect) return;
    if (descriptionText) {
        descriptionText->text = quizDescription;
    } else {
        Log::Error("NextDescriptionPanelController on \"" + Owner().Path() + "\": no descriptionText");
    }
}

void NextDescriptionPanelController::SetInteractableButtons(bool isInteractable) {
    for (const Ref<Button>& button : buttons) {
        if (button) button->interactable = isInteractable;
    }
}

}  // namespace qd
