/*
 * Marks and switches the answer buttons of one choice area. The list holds plain buttons, and the
 * look to mark is fetched from the button's object on each call, so nothing is cached here.
 */
#include "stage/ButtonAreaPanelController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "stage/ExampleButton.h"

namespace qd {

void ButtonAreaPanelController::SetCorrectIncorrectButton(int index, bool isCorrect) {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. With four buttons, 0 to 3 pass, and -1 and 4 are logged and ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= buttons.size()) {
        LogError("no answer button " + std::to_string(index) + " (the area has " + std::to_string(buttons.size()) +
                 ")");
        return;
    }
    Button* button = buttons[static_cast<std::size_t>(index)].Get();
    ExampleButton* look = button ? button->Owner().GetComponent<ExampleButton>() : nullptr;
    if (!look) {
        LogError("answer button " + std::to_string(index) + " is gone or has no ExampleButton");
        return;
    }
    if (isCorrect) {
        look->SetCorrect();
    } else {
        look->SetIncorrect();
    }
}

// Empty entries are skipped without a log. Only the ability to be pressed changes here; a mark set
// earlier stays.
void ButtonAreaPanelController::SetInteractableButtons(bool isInteractable) {
    for (const Ref<Button>& button : buttons) {
        if (Button* b = button.Get()) b->interactable = isInteractable;
    }
}

void ButtonAreaPanelController::Reflect(TypeBuilder<ButtonAreaPanelController>& type) {
    type.Field("buttons", &ButtonAreaPanelController::buttons)
        .Method("SetInteractableButtons", &ButtonAreaPanelController::SetInteractableButtons);
}

}  // namespace qd
