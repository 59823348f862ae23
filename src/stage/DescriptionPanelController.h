#pragma once
// The content of the description card: the quiz's description with previous, next and exit
// buttons. Previous shows only after the stage's first quiz and next only before its last, so a
// review cannot step past either end. Every showing makes the buttons usable again.

#include <string>
#include <vector>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/TextLabel.h"
#include "platform/TypeRegistry.h"

namespace qd {

class DescriptionPanelController : public Component {
    QD_COMPONENT(DescriptionPanelController)
public:
    Ref<TextLabel> descriptionText;
    /// Switched together by SetInteractableButtons.
    std::vector<Ref<Button>> buttons;
    Ref<Button> nextButton;
    Ref<Button> previousButton;

    void SetDescription(const std::string& description, int currentQuizSequence, int maxQuizAmount);
    void SetInteractableButtons(bool isInteractable);

    static void Reflect(TypeBuilder<DescriptionPanelController>& type) {
        type.Field("descriptionText", &DescriptionPanelController::descriptionText)
            .Field("buttons", &DescriptionPanelController::buttons)
            .Field("nextButton", &DescriptionPanelController::nextButton)
            .Field("previousButton", &DescriptionPanelController::previousButton)
            .Method("SetInteractableButtons", &DescriptionPanelController::SetInteractableButtons);
    }

protected:
    void OnActivate() override;
};

}  // namespace qd
