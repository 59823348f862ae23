/*
 * Writes a quiz's four answer texts onto the area's buttons in order, so button 0 shows e01 and
 * button 3 shows e04.
 */
#include "stage/ExampleButtonAreaPanelController.h"

#include <array>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

void ExampleButtonAreaPanelController::SetExamples(const Quiz& quiz) {
    const std::array<const std::optional<std::string>*, 4> examples{&quiz.e01, &quiz.e02, &quiz.e03, &quiz.e04};
    // A wrong count is logged, but the pairs that exist are still filled: with 3 buttons e04 is
    // not shown, with 5 the last label keeps its text.
    if (buttons.size() != examples.size()) {
        LogError(std::to_string(buttons.size()) + " buttons, expected 4");
    }
    for (std::size_t i = 0; i < examples.size() && i < buttons.size(); ++i) {
        Button* button = buttons[i].Get();
        TextLabel* label = button ? button->Owner().GetComponentInChildren<TextLabel>() : nullptr;
        if (!label) {
            LogError("answer button " + std::to_string(i) + " has no text label");
            continue;
        }
        // An absent answer clears the label, so no earlier quiz's text remains.
        label->text = examples[i]->value_or("");
    }
}

void ExampleButtonAreaPanelController::Reflect(TypeBuilder<ExampleButtonAreaPanelController>& type) {
    type.Base<ButtonAreaPanelController>();
}

}  // namespace qd
