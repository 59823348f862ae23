#pragma once
// A choice area: the ordered answer buttons of one quiz type. Index i of `buttons` is answer
// number i + 1. It marks one button and switches the whole group on or off; judging is the card's.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/widgets/Button.h"

namespace qd {

class ButtonAreaPanelController : public Component {
    QD_COMPONENT(ButtonAreaPanelController)
public:
    /// Authored; every button object carries an ExampleButton of the area's variant.
    std::vector<Ref<Button>> buttons;

    /// Marks only the button at `index` correct or incorrect; an index outside the area is logged.
    void SetCorrectIncorrectButton(int index, bool isCorrect);
    void SetInteractableButtons(bool isInteractable);

    static void Reflect(TypeBuilder<ButtonAreaPanelController>& type);
};

}  // namespace qd
