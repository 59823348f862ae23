#include "stage/NextDescriptionPanelController.h"

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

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
        LogError("no descriptionText");
    }
}

void NextDescriptionPanelController::SetInteractableButtons(bool isInteractable) {
    for (const Ref<Button>& button : buttons) {
        if (button) button->interactable = isInteractable;
    }
}

void NextDescriptionPanelController::Reflect(TypeBuilder<NextDescriptionPanelController>& type) {
    type.Field("correctArea", &NextDescriptionPanelController::correctArea)
        .Field("incorrectArea", &NextDescriptionPanelController::incorrectArea)
        .Field("buttons", &NextDescriptionPanelController::buttons)
        .Field("nextButton", &NextDescriptionPanelController::nextButton)
        .Field("descriptionText", &NextDescriptionPanelController::descriptionText)
        .Method("SetPanel", &NextDescriptionPanelController::SetPanel)
        .Method("SetInteractableButtons", &NextDescriptionPanelController::SetInteractableButtons);
}

}  // namespace qd
