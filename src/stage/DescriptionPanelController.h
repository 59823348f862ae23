#pragma once
// The content of the description card: the quiz's description with previous, next and exit
// buttons. Previous shows only after the stage's first quiz and next only before its last, so a
// review cannot step past either end. Every showing makes the buttons usable again.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"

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

    static void Reflect(TypeBuilder<DescriptionPanelController>& type);

protected:
    void OnActivate() override;
};

}  // namespace qd
