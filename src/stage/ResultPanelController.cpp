/*
 * Holds what the concrete result panels share: both faces are hidden on activation and the listed
 * buttons are switched together, which leaves a derived panel to fill and show a face.
 */
#include "stage/ResultPanelController.h"

#include "engine/scene/TypeRegistry.h"

namespace qd {

void ResultPanelController::OnActivate() {
    // SetPanel has to come after activation, because this hides whichever face was showing.
    if (correctArea) correctArea->SetActive(false);
    if (incorrectArea) incorrectArea->SetActive(false);
}

void ResultPanelController::SetInteractableButtons(bool isInteractable) {
    for (const Ref<Button>& button : buttons) {
        if (Button* b = button.Get()) b->interactable = isInteractable;
    }
}

void ResultPanelController::Reflect(TypeBuilder<ResultPanelController>& type) {
    type.Field("correctArea", &ResultPanelController::correctArea)
        .Field("incorrectArea", &ResultPanelController::incorrectArea)
        .Field("buttons", &ResultPanelController::buttons)
        .Method("SetPanel", &ResultPanelController::SetPanel)
        .Method("SetInteractableButtons", &ResultPanelController::SetInteractableButtons);
}

}  // namespace qd
